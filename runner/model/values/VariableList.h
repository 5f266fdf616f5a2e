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

struct RVARIABLE {
    int32_t id = 0;
    RVALUE value;
    std::vector<std::vector<RVALUE>> rows;
};

class CVARIABLELIST {
public:
    static constexpr int32_t VERSION = 440;

    CVARIABLELIST() : generation_(NewGeneration()) {}
    CVARIABLELIST(const CVARIABLELIST& other)
        : entries_(other.entries_), generation_(NewGeneration()), repeatedIds_(other.repeatedIds_) {}
    CVARIABLELIST(CVARIABLELIST&& other) noexcept
        : entries_(std::move(other.entries_)), generation_(NewGeneration()), repeatedIds_(other.repeatedIds_) {
        other.generation_ = NewGeneration();
        other.repeatedIds_ = false;
    }
    CVARIABLELIST& operator=(const CVARIABLELIST& other) {
        ASSIGN(other);
        return *this;
    }
    CVARIABLELIST& operator=(CVARIABLELIST&& other) noexcept {
        entries_ = std::move(other.entries_);
        generation_ = NewGeneration();
        repeatedIds_ = other.repeatedIds_;
        other.generation_ = NewGeneration();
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
    const RVALUE* PEEK(int32_t id, int32_t index) const { return const_cast<CVARIABLELIST*>(this)->PEEK(id, index); }
    // PEEK for a caller that remembers where it found the variable last, in
    // this list or in another whose variables were made in the same order
    // (as those of the instances of one object mostly are): `at` is that
    // position (any number for none) and gets the position found. It gives
    // what PEEK gives: the remembered position is taken only where it holds
    // the variable and no other entry can have its id.
    RVALUE* PEEK_AT(int32_t id, int32_t index, uint32_t& at) {
        RVARIABLE* v = entries_.data();
        // (In bytes: the count of entries would need a division.)
        const size_t bytes = static_cast<size_t>(reinterpret_cast<const char*>(entries_.data() + entries_.size()) -
                                                 reinterpret_cast<const char*>(v));
        if (static_cast<size_t>(at) * sizeof(RVARIABLE) < bytes && v[at].id == id && !repeatedIds_) [[likely]] {
            v += at;
        } else {
            v = find(id);
            if (!v) return nullptr;
            at = static_cast<uint32_t>(v - entries_.data());
        }
        if (index == 0) return &v->value;
        return ELEMENT(*v, index);
    }

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }

    // Element `index` of one variable (0: its plain value), or none outside
    // what was stored: what PEEK gives once the variable is found.
    static RVALUE* ELEMENT(RVARIABLE& v, int32_t index) {
        if (index <= 0) return index == 0 ? &v.value : nullptr;
        if (index < ARRAY_INDEX_LIMIT) {  // the first row: one index
            if (v.rows.empty()) return nullptr;
            // (In bytes: the count of elements would need a division.)
            const std::vector<RVALUE>& row = v.rows.front();
            const size_t bytes = static_cast<size_t>(reinterpret_cast<const char*>(row.data() + row.size()) -
                                                     reinterpret_cast<const char*>(row.data()));
            if (static_cast<size_t>(index) * sizeof(RVALUE) >= bytes) return nullptr;
            return &v.rows.front()[static_cast<size_t>(index)];
        }
        const size_t row = static_cast<size_t>(index / ARRAY_INDEX_LIMIT);
        const size_t column = static_cast<size_t>(index % ARRAY_INDEX_LIMIT);
        if (row < v.rows.size() && column < v.rows[row].size()) return &v.rows[row][column];
        return nullptr;
    }
    // Stores element `index` of one variable as SETVAR does once the variable
    // is found (a negative index stores nothing). True when the storage of an
    // element moved, leaving earlier ELEMENT pointers invalid.
    static bool SETELEMENT(RVARIABLE& v, int32_t index, const RVALUE& value);

    // Changes whenever a stored value may have moved (a variable or element
    // added, the list cleared, assigned or loaded), and never returns to an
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
    // The newest entry with this id (lists are short: a backward scan).
    RVARIABLE* find(int32_t id) {
        for (size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].id == id) return &entries_[i];
        return nullptr;
    }
    const RVARIABLE* find(int32_t id) const { return const_cast<CVARIABLELIST*>(this)->find(id); }

    static uint64_t NewGeneration() {
        static uint64_t counter = 0;
        return ++counter;
    }
    void moved() { generation_ = NewGeneration(); }

    std::vector<RVARIABLE> entries_;
    uint64_t generation_;
    // Whether two entries may share an id (only a loaded list can have
    // that; PEEK then gives the newest).
    bool repeatedIds_ = false;
};

}  // namespace tarvo
