#pragma once
// Helpers of the data-structure units: growth, and the reading and writing
// of the data-structure text.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Stream.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "support/DataStructures.h"

namespace tarvo::ds_detail {

// Storage grows to index + 16 slots before a value is stored at `index`.
inline void growFor(DsValues& storage, int32_t index) {
    if (static_cast<int64_t>(storage.size()) <= index) storage.resize(static_cast<size_t>(index) + 16);
}

// Each value of the byte form takes at least 16 bytes.
constexpr int64_t kValueBytes = 16;

// The hexadecimal text as a stream at its first byte; a pair that is not
// hexadecimal throws DsTextError.
inline CSTREAM streamFromText(const std::string& text) {
    CSTREAM stream;
    try {
        stream.CONVERTFROMSTRING(text);
    } catch (const std::invalid_argument& e) {
        throw DsTextError(e.what());
    }
    return stream;
}

inline int32_t readInteger(CSTREAM& stream) {
    if (stream.Remaining() < 4) throw DsTextError("the data structure text ends early");
    return stream.READINTEGER();
}

// A count of values from the header: not negative, and at most what the
// remaining bytes can hold (`perEntry` values per counted entry).
inline int32_t readCount(CSTREAM& stream, int64_t perEntry) {
    const int32_t count = readInteger(stream);
    if (count < 0 || !stream.CountFits(int64_t(count) * perEntry, kValueBytes))
        throw DsTextError("the data structure text announces " + std::to_string(count) +
                          " values that it does not hold");
    return count;
}

inline void readValues(CSTREAM& stream, DsValues& storage, int32_t count) {
    storage.assign(static_cast<size_t>(count), RVALUE{});
    for (auto& v : storage) v = READVALUE(stream);
}

inline void writeValues(CSTREAM& stream, const DsValues& storage, int32_t count) {
    for (int32_t k = 0; k < count; ++k) WRITEVALUE(stream, storage[static_cast<size_t>(k)]);
}

// Reads a text of `type` into a fresh structure with `readBody`, then moves
// it into `target`: false (target untouched) for a text of another type.
template <class T, class ReadBody>
bool readText(T& target, const std::string& text, int32_t type, ReadBody readBody) {
    CSTREAM stream = streamFromText(text);
    if (readInteger(stream) != type) return false;
    T fresh;
    try {
        readBody(fresh, stream);
    } catch (const StreamReadError& e) {
        throw DsTextError(e.what());
    }
    target = std::move(fresh);
    return true;
}

// The text is two hexadecimal digits a byte: one longer than a string may be
// is refused before it is made ("String too long.", the empty string).
template <class WriteBody> std::string writeText(int32_t type, WriteBody writeBody) {
    CSTREAM stream;
    stream.WRITEINTEGER(type);
    writeBody(stream);
    if (static_cast<uint64_t>(stream.Size()) * 2 > static_cast<uint64_t>(VALUE_MAX_STRING_LENGTH)) {
        ERROR_SHOW_ACTION("String too long.", false);
        return {};
    }
    return stream.CONVERTTOSTRING();
}

}  // namespace tarvo::ds_detail
