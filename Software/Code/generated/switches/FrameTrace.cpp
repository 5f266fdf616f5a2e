#include "vgame/FrameTrace.h"

#include <cstdio>

#include "vgame/Support.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/Runtime.h"

namespace vgame {

namespace {

std::string Show(ScriptValueInterface& value) {
    switch (value.GetType()) {
        case vrt::kUndefined: return "undefined";
        case vrt::kInteger: return std::to_string(value.ToInt());
        case vrt::kReal: {
            char text[32];
            std::snprintf(text, sizeof text, "%.10g", value.ToReal());
            return text;
        }
        default: return Describe(value);
    }
}

int Count(int object) {
    vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
    return table != nullptr ? vrt::Builtin_instance_number(table) : 0;
}

}  // namespace

// GCC 12 at -O3 reports -Wrestrict for the literals put before temporary
// strings (a copy of impossible length at negative offsets): a false report,
// a literal and a new string cannot overlap.
// Built by appending piece by piece: a literal put before a temporary string
// draws false -Wrestrict and -Wstringop-overflow reports from GCC 12 at -O3.
std::string FrameTrace::Next(int frame) {
    std::string state;
    auto add = [&state](const char* label, const std::string& value) {
        state += label;
        state += value;
    };
    vrt::ValueHandle& room = vrt::Builtins().room;
    state += room.value != nullptr ? Show(*room.value) : "none";
    for (int slot : {105, 130, 48, 76}) {
        add(" g", std::to_string(slot));
        add(" ", Show(Global(slot)));
    }
    Tmp player;
    vrt::ObjectVariableTable* players = vrt::Host().GetObjectVariableTable(0);
    if (players != nullptr) vrt::Builtin_instance_find(player.handle(), players, 0);
    Self self = player.handle().value != nullptr ? player->ToInstance() : nullptr;
    if (self != nullptr) {
        state += " player";
        for (int slot : {36, 37, 7, 43, 13}) add(" ", Show(Var(self, slot)));
    } else {
        state += " player none";
    }
    // A kill leaves its body as object 12 or, when the kill exchanges it,
    // as object 201: both are bodies.
    add(" actors ", std::to_string(Count(6)));
    add(" bodies ", std::to_string(Count(12) + Count(201)));
    add(" popups ", std::to_string(Count(24)));
    add(" results ", std::to_string(Count(545)));
    if (state == last_) return std::string();
    last_ = state;
    std::string line = std::to_string(frame);
    line += ' ';
    line += state;
    return line;
}

}  // namespace vgame
