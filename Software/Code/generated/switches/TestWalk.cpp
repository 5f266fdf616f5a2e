/*
 * Steers the players through the rooms by moving them onto exits. Step clears the actors first,
 * then looks for a car and last for a door, so an exit is used only in a frame that began without
 * actors. The rooms seen so far stay in entered_ and decide between doors.
 */
#include "vgame/TestWalk.h"

#include <vector>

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

}  // namespace

// Returns a list of its own, so Step can destroy the actors while going through it.
std::vector<Self> LiveInstances(int object) {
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

void PutThePlayersOn(Self place) {
    for (Self p : LiveInstances(kPlayers)) {
        Set(Var(p, vrt::kVarX), Var(place, vrt::kVarX));
        Set(Var(p, vrt::kVarY), Var(place, vrt::kVarY));
    }
}

namespace {

// The room index a room value holds, -1 for none.
int32_t RoomIndex(ScriptValueInterface& value) {
    const vrt::RoomHandle* room = value.GetRoom();
    return room != nullptr ? room->index : -1;
}

}  // namespace

bool TestWalk::Step(int64_t frame) {
    if (vrt::Rooms() == nullptr) return false;
    const int32_t room = vrt::Rooms()->CurrentRoomIndex();
    entered_.insert(room);
    if (room == kResults) return frame % 20 == 0;
    if (LiveInstances(kPlayers).empty()) return false;
    const std::vector<Self> actors = LiveInstances(kActor);
    if (!actors.empty()) {
        for (Self actor : actors) {
            Tmp a = InstanceRef(actor);
            vrt::Builtin_instance_destroy(a.handle());
        }
        // Carries out the destroys now, so the next frame's count does not find these actors
        // again.
        vrt::FlushPendingDestroys();
        return false;
    }
    if (frame % 30 != 0) return false;
    const std::vector<Self> cars = LiveInstances(kCar);
    if (!cars.empty()) {
        PutThePlayersOn(cars[0]);
        return false;
    }
    Self way = nullptr;
    for (Self door : LiveInstances(kDoor)) {
        const int32_t to = RoomIndex(Var(door, kDestination));
        if (to == kTitle) continue;
        // The first door not leading to the title is the fallback, replaced by the first to an
        // unentered room: with 5 entered, doors to 1, 5 and 9 give 9.
        if (way == nullptr || entered_.count(to) == 0) way = door;
        if (entered_.count(to) == 0) break;
    }
    if (way != nullptr) PutThePlayersOn(way);
    return false;
}

}  // namespace vgame
