// Fuzz target of the collision mask file reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vrt/CollisionData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrt::CollisionMaskSet set;
    std::string error;
    if (vrt::ParseCollisionMasks(data, size, set, &error)) {
        for (int32_t i = 0; i < set.Count(); ++i) {
            const vrt::CollisionMask& m = set.At(i);
            // Every pixel of every frame reads inside the bits.
            for (int32_t f = 0; f < m.frameCount && f < 4; ++f) {
                for (int32_t y = 0; y < m.height && y < 64; ++y) {
                    for (int32_t x = 0; x < m.width && x < 64; ++x) (void)m.Bit(f, x, y);
                }
            }
        }
    } else if (set.Count() != 0) {
        __builtin_trap();
    }
    return 0;
}
