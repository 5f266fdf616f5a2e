// Fuzz target of the placeholder screens' data file: any input is read as
// the file's text. An accepted file gives one screen a room, each number in
// its range; a refused one names its line and keeps nothing.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "vgm/PlaceholderScreens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<vgm::PlaceholderScreen> screens = {vgm::PlaceholderScreen{}};
    std::string error;
    if (!vgm::ParsePlaceholderScreens(text, screens, error)) {
        if (error.rfind("line ", 0) != 0 || screens.size() != 1) std::abort();
        return 0;
    }
    std::set<int32_t> rooms;
    for (const vgm::PlaceholderScreen& s : screens) {
        if (!rooms.insert(s.room).second || s.room < 0 || s.room > 175) std::abort();
        if (s.nameText < 0 || s.hintText < 0 || s.nameFont < 0 || s.nameFont > 55 || s.hintFont < 0 || s.hintFont > 55)
            std::abort();
    }
    return 0;
}
