// An instance's sequence tables of the worn mask (variables 53 and 52) as
// tests compare them: entries as "dx,dy dx,dy ...", read without changing the
// tables. An integer entry shows as its number, any other as the kit shows a
// value ("real 3"), an entry past the end or of no array as "undefined".
#pragma once

#include <cstdint>
#include <string>

#include "vgame/PlayerSlots.h"
#include "vgame/TestWorld.h"
#include "vrt/Value.h"

namespace vgame_test {

// The row written when none matches the sprite.
inline constexpr const char* kDefaultSequenceRow = "0,0 0,-1 0,-1 0,-1 0,0 0,1 0,1 0,1 0,0";

inline std::string SequenceEntry(vgame::Self self, int32_t slot, uint32_t index) {
    auto* plain = dynamic_cast<vrt::ScriptValue*>(&vgame::Var(self, slot));
    const vrt::ValueArray* array = plain != nullptr && plain->GetType() == vrt::kArray ? plain->ArrayPayload() : nullptr;
    if (array == nullptr || index >= array->elements.size() || array->elements[index].value == nullptr)
        return "undefined";
    const std::string shown = vgame::TestWorld::Show(*array->elements[index].value);
    return shown.rfind("int ", 0) == 0 ? shown.substr(4) : shown;
}

// Entries [from, to) of both tables.
inline std::string SequenceEntries(vgame::Self self, uint32_t from, uint32_t to) {
    std::string out;
    for (uint32_t i = from; i < to; ++i) {
        if (!out.empty()) out += ' ';
        out += SequenceEntry(self, vgame::player_var::kWornMaskOffsetX, i) + "," +
               SequenceEntry(self, vgame::player_var::kWornMaskOffsetY, i);
    }
    return out;
}

// The same entry `times` over, as SequenceEntries shows them.
inline std::string RepeatedEntries(const std::string& entry, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) out += (k == 0 ? "" : " ") + entry;
    return out;
}

// Entries 0 to count-1 of both tables of the named instance := 99, a mark
// that shows whether a later fill reached them ("99,99").
inline bool MarkSequenceEntries(vgame::TestWorld& world, const std::string& name, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (!world.SetElement(name, vgame::player_var::kWornMaskOffsetX, i, "99") ||
            !world.SetElement(name, vgame::player_var::kWornMaskOffsetY, i, "99"))
            return false;
    }
    return true;
}

// The tables as a create event leaves them for a sprite with no row (the
// kit's objects show none): the default row, then 0 up to entry 31.
inline std::string ClearedDefaultRow() {
    return std::string(kDefaultSequenceRow) + " " + RepeatedEntries("0,0", 23);
}

}  // namespace vgame_test
