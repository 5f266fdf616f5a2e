#pragma once
// Inputs that damage a well-formed file the target made itself: a list of
// edits, so the fuzzer explores damage near valid data instead of noise.
#include <cstddef>
#include <cstdint>

namespace kxfuzz {

// Each group of four bytes of [data, data + size) xors its byte 3 into the
// file at the 24-bit offset of bytes 0-2 (modulo the file's size).
template <class Bytes>
void XorEdits(Bytes& file, const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 4 <= size && !file.empty(); at += 4) {
        const size_t offset = (size_t(data[at]) << 16 | size_t(data[at + 1]) << 8 | data[at + 2]) % file.size();
        file[offset] = static_cast<typename Bytes::value_type>(file[offset] ^ data[at + 3]);
    }
}

// Byte 0 cuts the file (0: whole; else keeps that many 256ths), then the
// rest are xor edits.
template <class Bytes>
void CutAndXorEdits(Bytes& file, const uint8_t* data, size_t size) {
    if (size == 0) return;
    if (data[0] != 0) file.resize(file.size() * data[0] / 256);
    XorEdits(file, data + 1, size - 1);
}

}  // namespace kxfuzz
