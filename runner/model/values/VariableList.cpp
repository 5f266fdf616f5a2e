/*
 * Stores variable values, turns a list into bytes and back, and keeps up the two numbers that let
 * callers reuse a lookup: the layout for positions, the generation for pointers. A store goes from
 * SETVAR through INIT, when the id is new, to SETELEMENT, which reports whether element storage
 * moved so that SETVAR can take a new generation. Loading parses into a separate vector through a
 * bounded reader, and only a fully read list becomes the entries; the repeated-id flag and then
 * the layout are worked out from them. The table of layout steps is shared between lists under a
 * mutex.
 */
#include "values/VariableList.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/Stream.h"

namespace tarvo {

namespace {

constexpr int32_t kRowLength = ARRAY_INDEX_LIMIT;

// Shifting the unsigned value gives little-endian bytes whatever the host's order: 440 is written
// as B8 01 00 00.
void putInt(std::string& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The bits are copied, not converted, so NaN payloads and negative zero survive a save and load.
void putReal(std::string& out, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Takes 16 bytes plus the string, which is where kMinValueBytes comes from; Reader::getValue must
// read the same fields in the same order.
void putValue(std::string& out, const RVALUE& v) {
    putInt(out, v.kind);
    putReal(out, v.real);
    putInt(out, static_cast<int32_t>(v.str.size()));
    out += v.str;
}

// Bounded little-endian reader.
struct Reader {
    const uint8_t* data;
    size_t size;
    // Never passes `size`, so remaining() cannot wrap; with a size of 0, `data` may be null
    // because nothing is then read.
    size_t pos = 0;

    size_t remaining() const { return size - pos; }
    bool getInt(int32_t& v) {
        if (remaining() < 4) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data[pos + static_cast<size_t>(i)]) << (8 * i);
        pos += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool getReal(double& v) {
        if (remaining() < 8) return false;
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(data[pos + static_cast<size_t>(i)]) << (8 * i);
        pos += 8;
        std::memcpy(&v, &u, 8);
        return true;
    }
    bool getString(std::string& s) {
        int32_t n = 0;
        if (!getInt(n)) return false;
        s.clear();
        if (n <= 0) return true;
        // Compared with what remains rather than as pos + n, which leaves no sum to overflow.
        if (static_cast<size_t>(n) > remaining()) return false;
        s.assign(reinterpret_cast<const char*>(data + pos), static_cast<size_t>(n));
        pos += static_cast<size_t>(n);
        return true;
    }
    bool getValue(RVALUE& v) {
        // The kind is taken as stored, whatever it is.
        return getInt(v.kind) && getReal(v.real) && getString(v.str);
    }
    // A count read from the stream, bounded by what `minBytes` per item allows.
    bool getCount(int32_t& n, size_t minBytes) {
        // A negative count is taken as 0. The bound is checked before the caller resizes: with 48
        // bytes left and 24 per item, a count of 3 is refused without allocating for it.
        if (!getInt(n)) return false;
        if (n < 0) n = 0;
        return static_cast<size_t>(n) <= remaining() / minBytes;
    }
};

constexpr size_t kMinValueBytes = 16;  // kind, real, empty string

}  // namespace

uint32_t CVARIABLELIST::NextLayout(uint32_t layout, int32_t id) {
    if (layout == NO_LAYOUT) return NO_LAYOUT;
    // Each layout made once, as the step from the layout before it: a run
    // makes a few per object. The table is bounded: past it, lists go
    // without (their variables are still found, only not by their layout).
    constexpr uint32_t kMaxLayouts = 1u << 20;
    static std::mutex guard;
    static std::unordered_map<uint64_t, uint32_t> steps;
    // The previous layout fills the high half and the id's 32 bits the low half, so different
    // steps cannot share a key, even for negative ids.
    const uint64_t key = (static_cast<uint64_t>(layout) << 32) | static_cast<uint32_t>(id);
    std::lock_guard<std::mutex> lock(guard);
    const auto found = steps.find(key);
    if (found != steps.end()) return found->second;
    // Steps already known are still found above when the table is full; only new ones end in
    // NO_LAYOUT, which then sticks to the list.
    if (steps.size() >= kMaxLayouts) return NO_LAYOUT;
    // The first step made gets 2, the next 3; the bound on the table keeps these numbers far below
    // NO_LAYOUT.
    const uint32_t next = EMPTY_LAYOUT + 1 + static_cast<uint32_t>(steps.size());
    steps.emplace(key, next);
    return next;
}

void CVARIABLELIST::relayout() {
    layout_ = EMPTY_LAYOUT;
    if (repeatedIds_) {
        layout_ = NO_LAYOUT;
        return;
    }
    for (const RVARIABLE& v : entries_) layout_ = NextLayout(layout_, v.id);
}

void CVARIABLELIST::CLEAR() {
    entries_.clear();
    layout_ = EMPTY_LAYOUT;
    repeatedIds_ = false;
    moved();
}

void CVARIABLELIST::ASSIGN(const CVARIABLELIST& source) {
    // Self-assignment changes nothing, so the generation stays and pointers already taken remain
    // valid.
    if (&source == this) return;
    entries_ = source.entries_;
    layout_ = source.layout_;
    repeatedIds_ = source.repeatedIds_;
    moved();
}

void CVARIABLELIST::INIT(int32_t id) {
    // Keeps an existing variable and its value, and means that adding a variable never creates a
    // repeated id.
    if (find(id)) return;
    RVARIABLE v;
    v.id = id;
    entries_.push_back(std::move(v));
    layout_ = NextLayout(layout_, id);
    moved();
}

void CVARIABLELIST::SETVAR(int32_t id, int32_t index, const RVALUE& value) {
    RVARIABLE* v = find(id);
    if (!v) {
        INIT(id);
        // find() has just failed, so INIT did append and the new variable is the last entry. A
        // negative index still creates it, holding real 0.
        v = &entries_.back();
    }
    if (SETELEMENT(*v, index, value)) moved();
}

void RARRAYROW::GENERALISE() {
    if (general) return;
    values.resize(numbers.size());
    for (size_t k = 0; k < numbers.size(); ++k) values[k].real = numbers[k];
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<double>().swap(numbers);
    general = true;
}

// Called only after PLACE found a number, so the index is positive and the row exists; the second
// PLACE then finds the same element as a value.
RVALUE* CVARIABLELIST::generalElement(RVARIABLE& v, int32_t index) {
    const size_t row = index < kRowLength ? 0 : static_cast<size_t>(index / kRowLength);
    v.rows[row].GENERALISE();
    return PLACE(v, index).value;
}

// Index 64005 is row 2, column 5: a variable without rows grows to three, and the last gets six
// numbers, the first five of them 0.
bool CVARIABLELIST::SETELEMENT(RVARIABLE& v, int32_t index, const RVALUE& value) {
    if (index == 0) {
        v.value = value;
        return false;
    }
    if (index < 0) return false;
    bool grew = false;
    const size_t row = static_cast<size_t>(index / kRowLength);
    const size_t column = static_cast<size_t>(index % kRowLength);
    if (v.rows.size() <= row) {
        v.rows.resize(row + 1);
        grew = true;
    }
    RARRAYROW& r = v.rows[row];
    if (!r.general) {
        if (VALUE_PLAIN(value)) {
            if (r.numbers.size() <= column) {
                r.numbers.resize(column + 1);
                grew = true;
            }
            r.numbers[column] = value.real;
            return grew;
        }
        r.GENERALISE();
        // Set even when the column already existed, since the elements now live in another vector.
        grew = true;
    }
    if (r.values.size() <= column) {
        r.values.resize(column + 1);
        grew = true;
    }
    r.values[column] = value;
    return grew;
}

bool CVARIABLELIST::GETVAR(int32_t id, int32_t index, RVALUE& value) const {
    // The cast is needed because PLACE takes a mutable variable; COPYELEMENT only reads through
    // it.
    RVARIABLE* v = const_cast<CVARIABLELIST*>(this)->find(id);
    return v && COPYELEMENT(*v, index, value);
}

void CVARIABLELIST::SAVETOBYTES(std::string& out) const {
    putInt(out, VERSION);
    putInt(out, count());
    for (const RVARIABLE& v : entries_) {
        putInt(out, v.id);
        putValue(out, v.value);
        putInt(out, static_cast<int32_t>(v.rows.size()));
        for (const RARRAYROW& row : v.rows) {
            putInt(out, static_cast<int32_t>(row.size()));
            if (row.general) {
                for (const RVALUE& cell : row.values) putValue(out, cell);
            } else {
                // As the value of a plain number is written.
                for (double cell : row.numbers) {
                    // The same 16 bytes putValue gives for a plain number, so the saved form does
                    // not tell a dense row from a general one.
                    putInt(out, VALUE_REAL);
                    putReal(out, cell);
                    putInt(out, 0);
                }
            }
        }
    }
}

bool CVARIABLELIST::LOADFROMBYTES(const uint8_t* data, size_t size, size_t& consumed) {
    // Cleared first, so every failure below leaves an empty list, with `consumed` at 0.
    CLEAR();
    Reader r{data, size};
    consumed = 0;
    int32_t version = 0;
    if (!r.getInt(version)) return false;
    if (version != VERSION) {
        consumed = r.pos;
        return true;
    }
    std::vector<RVARIABLE> loaded;
    int32_t n = 0;
    // Each variable takes at least an id, a value and a row count.
    if (!r.getCount(n, 4 + kMinValueBytes + 4)) return false;
    loaded.resize(static_cast<size_t>(n));
    for (RVARIABLE& v : loaded) {
        int32_t rows = 0;
        if (!r.getInt(v.id) || !r.getValue(v.value) || !r.getCount(rows, 4)) return false;
        v.rows.resize(static_cast<size_t>(rows));
        for (RARRAYROW& row : v.rows) {
            int32_t m = 0;
            if (!r.getCount(m, kMinValueBytes)) return false;
            row.values.resize(static_cast<size_t>(m));
            bool plain = true;
            for (RVALUE& cell : row.values) {
                if (!r.getValue(cell)) return false;
                plain = plain && VALUE_PLAIN(cell);
            }
            row.general = true;
            // An empty row also counts as plain and comes back dense.
            if (plain) {  // dense, as a row of plain numbers stored one by one is
                row.numbers.resize(row.values.size());
                for (size_t k = 0; k < row.values.size(); ++k) row.numbers[k] = row.values[k].real;
                std::vector<RVALUE>().swap(row.values);
                row.general = false;
            }
        }
    }
    entries_ = std::move(loaded);
    std::vector<int32_t> ids;
    ids.reserve(entries_.size());
    for (const RVARIABLE& v : entries_) ids.push_back(v.id);
    // Sorting a copy brings equal ids together (7, 3, 7 becomes 3, 7, 7) while the entries keep
    // their stored order, on which layouts and find() depend.
    std::sort(ids.begin(), ids.end());
    repeatedIds_ = std::adjacent_find(ids.begin(), ids.end()) != ids.end();
    // Must follow the line that sets repeatedIds_, which relayout() reads to choose NO_LAYOUT.
    relayout();
    moved();
    consumed = r.pos;
    return true;
}

void CVARIABLELIST::SAVETOSTREAM(CSTREAM& stream) const {
    std::string bytes;
    SAVETOBYTES(bytes);
    stream.WriteBytes(bytes.data(), bytes.size());
}

void CVARIABLELIST::LOADFROMSTREAM(CSTREAM& stream) {
    size_t used = 0;
    const uint8_t* at = stream.Remaining() ? stream.Memory() + stream.Position() : nullptr;
    if (!LOADFROMBYTES(at, stream.Remaining(), used)) throw StreamReadError("Damaged variable list.");
    // Reached only on success, so a throw leaves the position alone. A list of another version
    // moves it by just the 4 version bytes.
    stream.Seek(stream.Position() + used);
}

}  // namespace tarvo
