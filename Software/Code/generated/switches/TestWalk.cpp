#include "vgame/TestWalk.h"

#include <vector>

#include "vgame/Support.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/Handles.h"
#include "vrt/ObjectManager.h"
#include "vrt/Rooms.h"
#include "vrt/Services.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

constexpr int32_t kTitle = 1, kResults = 30;
constexpr int kPlayers = 44, kActor = 6, kDoor = 164, kCar = 95, kDestination = 78;

std::vector<Self> All(int object) {
    std::vector<Self> found;
    vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
    if (table == nullptr) return found;
    const int n = vrt::Builtin_instance_number(table);
    for (int i = 0; i < n; ++i) {
        Tmp one;
        vrt::Builtin_instance_find(one.handle(), table, i);
        if (one.handle().value != nullptr && one->ToInstance() != nullptr) found.push_back(one->ToInstance());
    }
    return found;
}

// The room index a room value holds, -1 for none.
int32_t RoomIndex(ScriptValueInterface& value) {
    const vrt::RoomHandle* room = value.GetRoom();
    return room != nullptr ? room->index : -1;
}

void MoveThePlayersTo(Self to) {
    for (Self p : All(kPlayers)) {
        Set(Var(p, vrt::kVarX), Var(to, vrt::kVarX));
        Set(Var(p, vrt::kVarY), Var(to, vrt::kVarY));
    }
}

}  // namespace

bool TestWalk::Step(int64_t frame) {
    if (vrt::Rooms() == nullptr) return false;
    const int32_t room = vrt::Rooms()->CurrentRoomIndex();
    entered_.insert(room);
    if (room == kResults) return frame % 20 == 0;
    if (All(kPlayers).empty()) return false;
    const std::vector<Self> actors = All(kActor);
    if (!actors.empty()) {
        for (Self actor : actors) {
            Tmp a = InstanceRef(actor);
            vrt::Builtin_instance_destroy(a.handle());
        }
        vrt::FlushPendingDestroys();
        return false;
    }
    if (frame % 30 != 0) return false;
    const std::vector<Self> cars = All(kCar);
    if (!cars.empty()) {
        MoveThePlayersTo(cars[0]);
        return false;
    }
    Self way = nullptr;
    for (Self door : All(kDoor)) {
        const int32_t to = RoomIndex(Var(door, kDestination));
        if (to == kTitle) continue;
        if (way == nullptr || entered_.count(to) == 0) way = door;
        if (entered_.count(to) == 0) break;
    }
    if (way != nullptr) MoveThePlayersTo(way);
    return false;
}

}  // namespace vgame
