#pragma once
// The user variables of one scope (an instance, the globals, or one
// execution's locals): values by variable id, each with array elements in up
// to two dimensions. Index 0 is the plain variable; index k addresses row
// k div ARRAY_INDEX_LIMIT, column k mod ARRAY_INDEX_LIMIT.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "values/Value.h"

namespace tarvo {

class CSTREAM;

// Each array index of the language lies below this limit; an element's
// one-number index is first * ARRAY_INDEX_LIMIT + second.
inline constexpr int32_t ARRAY_INDEX_LIMIT = 32000;

// A value that is a plain number: a real with an empty string part (what
// an array of numbers holds, and what a dense row keeps as a double alone).
inline bool VALUE_PLAIN(const RVALUE& value) {
    static_assert(VALUE_REAL == 0);
    return (static_cast<size_t>(static_cast<uint32_t>(value.kind)) | value.str.size()) == 0;
}

// One row of an array. While every element is a plain number the row is
// dense: the numbers side by side, 8 bytes each. The first element stored
// that is not (a string, a real with a string part) and the first request
// for an element as a value make it general for good: each element a value.
// Either way the row holds its elements 0 to size() - 1, those never stored
// real 0.
struct RARRAYROW {
    std::vector<double> numbers;  // while dense
    std::vector<RVALUE> values;   // once general
    bool general = false;

    size_t size() const { return general ? values.size() : numbers.size(); }
    bool empty() const { return size() == 0; }
    // Makes a dense row general: its numbers become values (element
    // pointers into the row are taken only once it is).
    void GENERALISE();
};

struct RVARIABLE {
    int32_t id = 0;
    RVALUE value;
    std::vector<RARRAYROW> rows;
};

// Where an element is stored: a plain number of a dense row, or a value of
// a general row (or the plain value, for index 0); neither where it was
// never stored.
struct RELEMENT {
    double* number = nullptr;
    RVALUE* value = nullptr;
};

class CVARIABLELIST {
public:
    static constexpr int32_t VERSION = 440;

    CVARIABLELIST() : generation_(NewGeneration()) {}
    CVARIABLELIST(const CVARIABLELIST& other)
        : entries_(other.entries_),
          generation_(NewGeneration()),
          layout_(other.layout_),
          repeatedIds_(other.repeatedIds_) {}
    CVARIABLELIST(CVARIABLELIST&& other) noexcept
        : entries_(std::move(other.entries_)),
          generation_(NewGeneration()),
          layout_(other.layout_),
          repeatedIds_(other.repeatedIds_) {
        other.generation_ = NewGeneration();
        other.layout_ = EMPTY_LAYOUT;
        other.repeatedIds_ = false;
    }
    CVARIABLELIST& operator=(const CVARIABLELIST& other) {
        ASSIGN(other);
        return *this;
    }
    CVARIABLELIST& operator=(CVARIABLELIST&& other) noexcept {
        entries_ = std::move(other.entries_);
        generation_ = NewGeneration();
        layout_ = other.layout_;
        repeatedIds_ = other.repeatedIds_;
        other.generation_ = NewGeneration();
        other.layout_ = EMPTY_LAYOUT;
        other.repeatedIds_ = false;
        return *this;
    }

    void CLEAR();
    void ASSIGN(const CVARIABLELIST& source);
    void INIT(int32_t id);
    void SETVAR(int32_t id, int32_t index, const RVALUE& value);
    // A miss gives false and leaves `value` alone (the language's readers,
    // VARIABLE_GLOBAL_GETVAR and VARIABLE_GETVALUE_DIRECT, give real 0 instead
    // when the game option for unset variables is on).
    bool GETVAR(int32_t id, int32_t index, RVALUE& value) const;

    // The stored value of element `index` of variable `id`, or none when it
    // has never been stored (nothing is created, no game option applies).
    // The pointer is valid until the next store of a new variable or element.
    RVALUE* PEEK(int32_t id, int32_t index) {
        RVARIABLE* v = find(id);
        if (!v) return nullptr;
        if (index == 0) return &v->value;
        return ELEMENT(*v, index);
    }
    // Where element `index` of variable `id` is stored (see PLACE below),
    // without changing the row's form.
    RELEMENT PLACE(int32_t id, int32_t index) {
        RVARIABLE* v = find(id);
        return v ? PLACE(*v, index) : RELEMENT {};
    }
    // PEEK for a caller that remembers where it found the variable last, in
    // this list or in another whose variables were made in the same order
    // (as those of the instances of one object mostly are): `at` is that
    // position (any number for none) and gets the position found. It gives
    // what PEEK gives: the remembered position is taken only where it holds
    // the variable and no other entry can have its id.
    RVALUE* PEEK_AT(int32_t id, int32_t index, uint32_t& at) {
        RVARIABLE* v = FIND_AT(id, at);
        if (!v) return nullptr;
        if (index == 0) return &v->value;
        return ELEMENT(*v, index);
    }
    // The newest variable with this id, or none.
    RVARIABLE* FIND(int32_t id) { return find(id); }
    // The variable PEEK_AT finds, or none.
    RVARIABLE* FIND_AT(int32_t id, uint32_t& at) {
        RVARIABLE* v = entries_.data();
        // (In bytes: the count of entries would need a division.)
        const size_t bytes = static_cast<size_t>(reinterpret_cast<const char*>(entries_.data() + entries_.size()) -
                                                 reinterpret_cast<const char*>(v));
        if (static_cast<size_t>(at) * sizeof(RVARIABLE) < bytes && v[at].id == id && !repeatedIds_) [[likely]]
            return v + at;
        v = find(id);
        if (v) at = static_cast<uint32_t>(v - entries_.data());
        return v;
    }

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }

    // The order in which the list's variables were made, as a number: every
    // list whose variables were made in one order of the same ids has the
    // same layout, so a variable found at a position of one list is at that
    // position in every list of its layout (the instances of one object
    // mostly share one). EMPTY_LAYOUT for no variables, NO_LAYOUT for a list
    // in which two entries share an id (only a loaded one) or once the run
    // has made more layouts than it keeps; no list has layout 0.
    static constexpr uint32_t EMPTY_LAYOUT = 1;
    static constexpr uint32_t NO_LAYOUT = UINT32_MAX;
    uint32_t LAYOUT() const { return layout_; }
    // The variable at `position`, for a caller that found it there in a
    // list of the same layout.
    [[gnu::returns_nonnull]] RVARIABLE* AT(uint32_t position) { return entries_.data() + position; }

    // Element `index` of one variable (0: its plain value) as a value, or
    // none outside what was stored: what PEEK gives once the variable is
    // found. A dense row it is in becomes general (see RARRAYROW); PLACE
    // and NUMBER leave it as it is.
    static RVALUE* ELEMENT(RVARIABLE& v, int32_t index) {
        const RELEMENT at = PLACE(v, index);
        if (at.number) [[unlikely]]
            return generalElement(v, index);
        return at.value;
    }
    // Where element `index` of one variable is stored (0: its plain value),
    // without changing the row's form.
    [[gnu::always_inline]] static RELEMENT PLACE(RVARIABLE& v, int32_t index) {
        RELEMENT at;
        if (index <= 0) {
            if (index == 0) at.value = &v.value;
            return at;
        }
        RARRAYROW* row = nullptr;
        size_t column = 0;
        if (index < ARRAY_INDEX_LIMIT) {  // the first row: one index
            if (v.rows.empty()) return at;
            row = &v.rows.front();
            column = static_cast<size_t>(index);
        } else {
            const size_t r = static_cast<size_t>(index / ARRAY_INDEX_LIMIT);
            if (r >= v.rows.size()) return at;
            row = &v.rows[r];
            column = static_cast<size_t>(index % ARRAY_INDEX_LIMIT);
        }
        if (!row->general) [[likely]] {
            if (column < row->numbers.size()) at.number = &row->numbers[column];
        } else if (column < row->values.size()) {
            at.value = &row->values[column];
        }
        return at;
    }
    // Element `index` of one variable as a plain number: false where it was
    // never stored or is not one.
    [[gnu::always_inline]] static bool NUMBER(RVARIABLE& v, int32_t index, double& out) {
        const RELEMENT at = PLACE(v, index);
        if (at.number) [[likely]] {
            out = *at.number;
            return true;
        }
        if (!at.value || !VALUE_PLAIN(*at.value)) return false;
        out = at.value->real;
        return true;
    }
    // A copy of element `index` of one variable (false where it was never
    // stored), without changing the row's form.
    static bool COPYELEMENT(RVARIABLE& v, int32_t index, RVALUE& out) {
        const RELEMENT at = PLACE(v, index);
        if (at.number) {
            out.SetReal(*at.number);
            return true;
        }
        if (!at.value) return false;
        out = *at.value;
        return true;
    }
    // Stores element `index` of one variable as SETVAR does once the variable
    // is found (a negative index stores nothing). True when the storage of an
    // element moved, leaving earlier ELEMENT pointers invalid.
    static bool SETELEMENT(RVARIABLE& v, int32_t index, const RVALUE& value);

    // Changes whenever a stored value may have moved (a variable or element
    // added, a row made general, the list cleared, assigned or loaded; a row
    // made general by ELEMENT moves its elements alone, never a plain
    // value, without a change here), and never returns to an
    // earlier number: a PEEK pointer taken at one generation stays valid as
    // long as the generation is the same.
    uint64_t GENERATION() const { return generation_; }
    const std::vector<RVARIABLE>& entries() const { return entries_; }

    // The stream format of saved games (little-endian int32, IEEE doubles,
    // strings as int32 count + bytes).
    void SAVETOBYTES(std::string& out) const;
    // Replaces the contents with the list at `data`. Returns false for a list
    // that does not fit in `size` bytes (the list is then left empty);
    // `consumed` gets the bytes read. Another version leaves the list empty
    // after reading only the version.
    bool LOADFROMBYTES(const uint8_t* data, size_t size, size_t& consumed);

    // The same on the runner's stream, at its position. A list that does not
    // fit in the rest of the stream throws StreamReadError, leaving the list
    // empty and the position where it was.
    void SAVETOSTREAM(CSTREAM& stream) const;
    void LOADFROMSTREAM(CSTREAM& stream);

private:
    [[gnu::noinline]] static RVALUE* generalElement(RVARIABLE& v, int32_t index);
    // The newest entry with this id (lists are short: a backward scan).
    RVARIABLE* find(int32_t id) {
        for (size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].id == id) return &entries_[i];
        return nullptr;
    }
    const RVARIABLE* find(int32_t id) const { return const_cast<CVARIABLELIST*>(this)->find(id); }

    // The layout of a list of layout `layout` with variable `id` made next.
    static uint32_t NextLayout(uint32_t layout, int32_t id);
    void relayout();  // from the entries

    static uint64_t NewGeneration() {
        static uint64_t counter = 0;
        return ++counter;
    }
    void moved() { generation_ = NewGeneration(); }

    std::vector<RVARIABLE> entries_;
    uint64_t generation_;
    uint32_t layout_ = EMPTY_LAYOUT;
    // Whether two entries may share an id (only a loaded list can have
    // that; PEEK then gives the newest).
    bool repeatedIds_ = false;
};

}  // namespace tarvo
