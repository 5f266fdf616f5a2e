// The frame lines of the test trace (vgame/TestTrace.h).
#include "vgame/TestTrace.h"

#include <cstdio>

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

// A number as the trace shows it; "-" for a value that is no number.
std::string Shown(ScriptValueInterface& value) {
    switch (value.GetType()) {
        case vrt::kInteger:
        case vrt::kReal: {
            char buffer[40];
            // Ten significant digits without trailing zeros: a real 3.0 and an integer 3 both
            // print "3", and a change beyond the tenth digit leaves the text the same.
            std::snprintf(buffer, sizeof buffer, "%.10g", value.ToReal());
            return buffer;
        }
        case vrt::kSprite: {
            const vrt::SpriteHandle* sprite = value.ToSpriteHandle();
            return sprite != nullptr ? std::to_string(sprite->GetIndex()) : "-";
        }
        default:
            return "-";
    }
}

// Gives "-" while the room builtin holds no value or its value yields no room; the null test has
// to come first.
std::string RoomShown() {
    ValueHandle& room = vrt::Builtins().room;
    if (room.value == nullptr || room.value->GetRoom() == nullptr) return "-";
    return std::to_string(room.value->ToInt());
}

int Count(const ConstantRef& object) { return vrt::Builtin_instance_number(object.value().ToObjectTable()); }

}  // namespace

// Builds the state text and reports it only when it differs from the last one reported; on false,
// `out` is left untouched.
bool FrameTracer::Trace(int frame, std::string& out) {
    std::string state = "room " + RoomShown();
    for (int slot : {105, 130, 48, 76}) state += " g" + std::to_string(slot) + " " + Shown(Global(slot));
    vrt::ObjectVariableTable* players = Object<0>().value().ToObjectTable();
    // Only the first instance of object 0 is traced, and an empty table gives "player(-)".
    Self player = players != nullptr && !players->Instances().Empty() ? players->Instances().First() : nullptr;
    if (player != nullptr) {
        state += " player(" + Shown(Var(player, vrt::kVarX)) + " " + Shown(Var(player, vrt::kVarY)) + " " +
                 Shown(Var(player, vrt::kVarSpriteIndex)) + " " + Shown(Var(player, 43)) + " " +
                 Shown(Var(player, 13)) + ")";
    } else {
        state += " player(-)";
    }
    state += " actors " + std::to_string(Count(Object<6>())) + " bodies " + std::to_string(Count(Object<12>())) +
             " popups " + std::to_string(Count(Object<24>()));
    // `traced_` lets the first call through whatever `last_` holds. States A, A, B on frames 1, 2,
    // 3 give lines for frames 1 and 3.
    if (traced_ && state == last_) return false;
    traced_ = true;
    last_ = state;
    // The frame number joins after the comparison; inside `state` it would make successive frames
    // differ.
    out = "frame " + std::to_string(frame) + " " + state;
    return true;
}

}  // namespace vgame
