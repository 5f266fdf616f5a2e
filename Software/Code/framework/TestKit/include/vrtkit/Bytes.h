#pragma once
// Builds byte images by hand, little-endian, the way the value stream and the
// variable tables store them, so tests can compare against bytes worked out
// from the stream format rather than from the writer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vrt/Globals.h"
#include "vrtkit/FakeGame.h"

namespace vrtkit {

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& i32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(u >> (8 * k)));
        return *this;
    }
    Bytes& f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k) b.push_back(static_cast<uint8_t>(u >> (8 * k)));
        return *this;
    }
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // The end marker that closes a table or a record.
    Bytes& end() { return i32(static_cast<int32_t>(vrt::kEndMarker)); }
    // Appends bytes written as hexadecimal text ("0A FF ...").
    Bytes& raw(const std::string& hex) {
        for (uint8_t x : FromHex(hex)) b.push_back(x);
        return *this;
    }
};

}  // namespace vrtkit
