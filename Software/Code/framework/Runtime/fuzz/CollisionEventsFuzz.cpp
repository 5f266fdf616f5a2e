// Fuzz target of the collision event file reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vrt/CollisionData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vrt::CollisionEventTable table;
    std::string error;
    if (!vrt::ParseCollisionEvents(data, size, table, &error)) {
        for (const auto& e : table.entries) {
            if (!e.empty()) __builtin_trap();  // refused files leave the table empty
        }
    }
    return 0;
}
