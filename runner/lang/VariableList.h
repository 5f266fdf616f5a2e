#pragma once
// The user variables of one scope (an instance, the globals, or one
// execution's locals): values by variable id, each with array elements in up
// to two dimensions. Index 0 is the plain variable; index k addresses row
// k div 32000, column k mod 32000.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lang/Value.h"

namespace tarvo {

class CSTREAM;

struct RVARIABLE {
    int32_t id = 0;
    RVALUE value;
    std::vector<std::vector<RVALUE>> rows;
};

class CVARIABLELIST {
public:
    static constexpr int32_t VERSION = 440;

    void CLEAR();
    void ASSIGN(const CVARIABLELIST& source);
    void INIT(int32_t id);
    void SETVAR(int32_t id, int32_t index, const RVALUE& value);
    // A miss gives false and leaves `value` alone, or real 0 and true when the
    // game option for unset variables is on.
    bool GETVAR(int32_t id, int32_t index, RVALUE& value) const;

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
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
    RVARIABLE* find(int32_t id);
    const RVARIABLE* find(int32_t id) const;

    std::vector<RVARIABLE> entries_;
};

}  // namespace tarvo
