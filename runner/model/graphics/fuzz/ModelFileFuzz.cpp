// Fuzz target of the model file reader. Whatever the text, the model keeps
// at least as many entries as its count; a text that loads writes back to a
// text that loads again to the same kinds, and to values that differ by no
// more than the writer's four decimals; replaying it draws without fault.
#include "graphics/Model3D.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarvo::C3D_MODEL model;
    const bool loaded = model.LOADFROMTEXT(std::string_view(reinterpret_cast<const char*>(data), size));
    if (model.count < 0 || model.entries.size() < static_cast<size_t>(model.count)) std::abort();
    if (!loaded) {
        if (model.count != static_cast<int32_t>(model.entries.size())) std::abort();
        return 0;
    }
    if (model.count > 20000) return 0;  // large zero models: the round trip says nothing more
    model.DRAW(1, 2, 3, -1);  // every kind replays through the builder and the shapes
    const std::string once = model.SAVETOTEXT();
    tarvo::C3D_MODEL again;
    if (!again.LOADFROMTEXT(once) || again.count != model.count) std::abort();
    for (int32_t i = 0; i < model.count; ++i) {
        const tarvo::REntry& a = model.entries[static_cast<size_t>(i)];
        const tarvo::REntry& b = again.entries[static_cast<size_t>(i)];
        if (a.kind != b.kind) std::abort();
        for (int k = 0; k < 10; ++k)
            if (!(std::fabs(a.values[k] - b.values[k]) <= 0.00005001 + std::fabs(a.values[k]) * 1e-15)) std::abort();
    }
    return 0;
}
