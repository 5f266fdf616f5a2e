#pragma once
// The runner's data structures: stack, queue, list, map, priority queue and
// grid of runner values, the one order of values behind every search and sort
// (COMPAREVAL), the grid cell operations (DOOPERATION) and the hexadecimal
// text every structure writes and reads back.
//
// Sections: value order and operations; byte form and text; stack; queue;
// list; map; priority queue; grid.
//
// Methods show nothing and raise nothing for positions out of range or empty
// structures: they ignore, clip, or give the real 0. Storage grows 16 slots at
// a time and is not shrunk by removals; slots past the values in use keep what
// they last held (a queue's text lists them).
//
// Reading a text (READFROMSTRING): a text of another kind gives false and
// changes nothing. A text that is not hexadecimal, ends early, or whose header
// does not agree with the bytes after it (a negative count or size, a count
// larger than the values that follow, a queue whose head lies after its tail)
// throws DsTextError, and the structure keeps its contents: the text is read
// into a fresh structure that replaces the old one only when complete. Bytes
// after the last value are ignored.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "lang/Value.h"
#include "support/DsStorage.h"

namespace tarvo {

class CSTREAM;

class DsTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- Value order and operations --------------------------------------------

// The precision within which two reals count as equal (1e-8 at start).
// Stored as the absolute value of what is set.
void DS_SETPRECISION(double precision);
double DS_GETPRECISION();

// Negative when a comes first, 0 when equal, positive when b comes first.
// Reals equal within the precision (the bound included); strings byte by
// byte as unsigned bytes, a prefix first; every real before every string.
int32_t COMPAREVAL(const RVALUE& a, const RVALUE& b);

inline constexpr int32_t DS_OPERATION_SET = 1;
inline constexpr int32_t DS_OPERATION_ADD = 2;
inline constexpr int32_t DS_OPERATION_MULTIPLY = 3;

// Set copies the value's field of its kind and takes its kind; add of two
// reals adds, of two strings appends, of mixed kinds sets; multiply acts only
// on two reals. Other codes change nothing.
void DOOPERATION(int32_t operation, RVALUE& target, const RVALUE& value);

// ---- Byte form and text -------------------------------------------------------

// kind (int32), real (double), string length (int32) and its bytes.
void WRITEVALUE(CSTREAM& stream, const RVALUE& value);
// Throws StreamReadError when the bytes run out. A stored kind other than 1
// reads as a real (only 0 and 1 are ever written).
RVALUE READVALUE(CSTREAM& stream);

inline constexpr int32_t DS_TYPE_STACK = 101;
inline constexpr int32_t DS_TYPE_QUEUE = 201;
inline constexpr int32_t DS_TYPE_LIST = 301;
inline constexpr int32_t DS_TYPE_MAP = 401;
inline constexpr int32_t DS_TYPE_PRIORITY = 501;
inline constexpr int32_t DS_TYPE_GRID = 601;

// The most cells a grid may hold; a larger size is refused as a failed
// allocation (std::bad_alloc) before anything changes.
inline constexpr int64_t DS_GRID_MAX_CELLS = int64_t(1) << 26;

// ---- Stack ----------------------------------------------------------------

// A count of values in slots 0 to count - 1: what stacks and lists share,
// with their text (the type identifier, the count, the values).
template <int32_t TypeId> class DsSequence {
public:
    void CLEAR();
    bool EMPTY() const { return count_ == 0; }
    int32_t COUNT() const { return count_; }
    std::string WRITETOSTRING() const;
    bool READFROMSTRING(const std::string& text);

protected:
    int32_t count_ = 0;
    DsValues storage_;
};

class CDS_STACK : public DsSequence<DS_TYPE_STACK> {
public:
    void ASSIGN(const CDS_STACK* source);
    void PUSH(const RVALUE& value);
    RVALUE POP();
    RVALUE TOP() const;
};

// ---- Queue ----------------------------------------------------------------

class CDS_QUEUE {
public:
    void CLEAR();
    void ASSIGN(const CDS_QUEUE* source);
    int32_t GETSIZE() const { return tail_ - head_; }
    void ENQUEUE(const RVALUE& value);
    RVALUE DEQUEUE();
    RVALUE HEAD() const;
    RVALUE TAIL() const;
    bool EMPTY() const { return head_ == tail_; }
    std::string WRITETOSTRING() const;
    bool READFROMSTRING(const std::string& text);

    int32_t HEADPOS() const { return head_; }
    int32_t TAILPOS() const { return tail_; }
    int32_t SLOTCOUNT() const { return static_cast<int32_t>(storage_.size()); }

private:
    int32_t tail_ = 0;
    int32_t head_ = 0;
    DsValues storage_;
};

// ---- List -----------------------------------------------------------------

class CDS_LIST : public DsSequence<DS_TYPE_LIST> {
public:
    void ASSIGN(const CDS_LIST* source);
    void ADD(const RVALUE& value);
    void INSERT(int32_t position, const RVALUE& value);
    void REPLACE(int32_t position, const RVALUE& value);
    void DELETE(int32_t position);
    int32_t FIND(const RVALUE& value) const;
    RVALUE GETVALUE(int32_t position) const;
    // Insertion sort by exchanges of neighbours: ascending keeps equal values
    // in order, descending reverses them.
    void SORT(bool ascending);
    // 8 x count exchanges of two slots drawn from the runner's generator.
    void SHUFFLE();

private:
    void grow();
};

// ---- Map ------------------------------------------------------------------

// Keys in ascending COMPAREVAL order, equal keys allowed (the newest after
// the others); found by halving the range down to at most eight keys.
class CDS_MAP {
public:
    void CLEAR();
    void ASSIGN(const CDS_MAP* source);
    void ADD(const RVALUE& key, const RVALUE& value);
    void REPLACE(const RVALUE& key, const RVALUE& value);
    void DELETE(const RVALUE& key);
    bool EXISTS(const RVALUE& key) const;
    RVALUE FIND(const RVALUE& key) const;
    // The key before the first key not below `key`; the real 0 when every
    // key is below it (not the largest key) or none is.
    RVALUE FINDPREVIOUS(const RVALUE& key) const;
    RVALUE FINDNEXT(const RVALUE& key) const;
    RVALUE FINDFIRST() const;
    RVALUE FINDLAST() const;
    bool EMPTY() const { return count_ == 0; }
    int32_t COUNT() const { return count_; }
    std::string WRITETOSTRING() const;
    bool READFROMSTRING(const std::string& text);

    int32_t FINDFIRSTINDEX(const RVALUE& key, int32_t low, int32_t high) const;
    int32_t FINDLASTINDEX(const RVALUE& key, int32_t low, int32_t high) const;

private:
    int32_t findEqual(const RVALUE& key) const;
    int32_t count_ = 0;
    DsValues keys_;
    DsValues values_;
};

// ---- Priority queue ---------------------------------------------------------

// Unsorted; minimum and maximum by a linear scan (the earliest of equals);
// a removed entry's slots receive the last entry.
class CDS_PRIORITY {
public:
    void CLEAR();
    void ASSIGN(const CDS_PRIORITY* source);
    void ADD(const RVALUE& value, const RVALUE& priority);
    void CHANGE(const RVALUE& value, const RVALUE& priority);
    RVALUE FIND(const RVALUE& value) const;
    void DELETE(const RVALUE& value);
    RVALUE FINDMIN() const;
    RVALUE DELETEMIN();
    RVALUE FINDMAX() const;
    RVALUE DELETEMAX();
    bool EMPTY() const { return count_ == 0; }
    int32_t COUNT() const { return count_; }
    std::string WRITETOSTRING() const;
    bool READFROMSTRING(const std::string& text);

private:
    int32_t indexOf(const RVALUE& value) const;
    int32_t extreme(int32_t sign) const;
    void removeAt(int32_t index);
    int32_t count_ = 0;
    DsValues values_;
    DsValues priorities_;
};

// ---- Grid -----------------------------------------------------------------

// Column-major: cell (x, y) is cell y of column x. Negative sizes count as 0.
// Regions take their corners in any order and are clipped to the grid; a
// disk holds the cells (x, y) with (x - xm)^2 + (y - ym)^2 <= r^2.
// Statistics count only real cells; maximum starts at -100000000 and minimum
// at 100000000.
class CDS_GRID {
public:
    CDS_GRID(int32_t width = 0, int32_t height = 0);
    void RESIZE(int32_t width, int32_t height);
    void ASSIGN(const CDS_GRID* source);
    void CLEAR(const RVALUE& value);
    int32_t WIDTH() const { return width_; }
    int32_t HEIGHT() const { return height_; }
    RVALUE GET_CELL(int32_t x, int32_t y) const;
    void CELL_OPERATION(int32_t operation, int32_t x, int32_t y, const RVALUE& value);
    void REGION_OPERATION(int32_t operation, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RVALUE& value);
    void DISK_OPERATION(int32_t operation, double xm, double ym, double r, const RVALUE& value);
    // The source may be this grid; overlapping regions act as if the source
    // region were copied first.
    void GRID_OPERATION(int32_t operation, const CDS_GRID& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t xpos, int32_t ypos);
    RVALUE GET_SUM(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    RVALUE GET_MAX(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    RVALUE GET_MIN(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    RVALUE GET_MEAN(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    RVALUE GET_DISK_SUM(double xm, double ym, double r) const;
    RVALUE GET_DISK_MAX(double xm, double ym, double r) const;
    RVALUE GET_DISK_MIN(double xm, double ym, double r) const;
    RVALUE GET_DISK_MEAN(double xm, double ym, double r) const;
    RVALUE VALUE_EXISTS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RVALUE& value) const;
    RVALUE VALUE_X(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RVALUE& value) const;
    RVALUE VALUE_Y(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RVALUE& value) const;
    RVALUE VALUE_DISK_EXISTS(double xm, double ym, double r, const RVALUE& value) const;
    RVALUE VALUE_DISK_X(double xm, double ym, double r, const RVALUE& value) const;
    RVALUE VALUE_DISK_Y(double xm, double ym, double r, const RVALUE& value) const;
    void SHUFFLE();
    std::string WRITETOSTRING() const;
    bool READFROMSTRING(const std::string& text);

    // The cells a shape covers: columns x0..x1, rows y0..y1 (empty when
    // x0 > x1 or y0 > y1), with an optional disk test.
    struct Area {
        int32_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        bool disk = false;
        double xm = 0, ym = 0, r = 0;
        bool contains(int32_t x, int32_t y) const;
    };
    Area rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    Area circle(double xm, double ym, double r) const;

private:
    struct Stats {
        double sum = 0, max = -100000000.0, min = 100000000.0;
        int64_t reals = 0;
    };
    RVALUE& cell(int32_t x, int32_t y) { return cells_[static_cast<size_t>(x) * height_ + y]; }
    const RVALUE& cell(int32_t x, int32_t y) const { return cells_[static_cast<size_t>(x) * height_ + y]; }
    template <class F> void visit(const Area& area, F&& f) const;
    void operate(const Area& area, int32_t operation, const RVALUE& value);
    Stats stats(const Area& area) const;
    // The first matching cell in scan order; false when there is none.
    bool search(const Area& area, const RVALUE& value, int32_t& x, int32_t& y) const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    DsValues cells_;
};

}  // namespace tarvo
