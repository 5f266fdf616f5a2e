// gamesim --room-tour: every room of the room order entered once, as the
// runtime enters it (placed instances, their creation code, create events,
// the room's code, first-room and room-start events), 120 frames of seeded
// random input run in it, then left for the next. One line a room:
//
//   room N keys K code yes|no instances I frames F [went R]
//
// K is the number of instance creation-code keys the room has, `code` whether
// it has room code, I the live instances once it is built, F the frames run
// in it: 120, unless the room was left before (its code or the input asked
// for another room), when the line ends with the room it went to. After a
// room that is not persistent, the instance tables in use are those of the
// live instances (none kept by the room left): a room that keeps one gets a
// line "pools: room N keeps T instance tables". The last line sums up:
//
//   tour: R rooms, K keys in Q rooms, P pool faults
//
// Exit status: 0 when every room was entered and no pool fault was seen, 1
// otherwise.
#include "RoomTour.h"

#include <cstdio>

#include "vgame/CreationCode.h"
#include "vrt/Neighbours.h"
#include "vrtkit/FakeGame.h"

namespace gamesim {

namespace {

constexpr int kTourFrames = 120;

int CreationKeys(int room) {
    int keys = 0;
    for (int i = 0; i < vgame::kCreationEntryCount; ++i)
        if (vgame::kCreationEntries[i].room == room) ++keys;
    return keys;
}

bool Persistent(int room) {
    const vrt::RoomRecord* record = vrt::Tables().GetRoomRecord(room);
    return record != nullptr && record->header.persistent != 0;
}

}  // namespace

int RoomTour(vgame::TestWorld& world, unsigned seed) {
    unsigned input = seed;
    int rooms = 0, keyedRooms = 0, keys = 0, poolFaults = 0;
    bool missing = false;
    const int order = vrt::Tables().GetRoomOrderCount();
    int left = -1;  // the room left last, when it was not persistent
    for (int position = 0; position < order; ++position) {
        const int room = vrt::Tables().GetRoomAtOrderPosition(position);
        if (room < 0) continue;
        if (!world.EnterRoom(room)) {
            std::printf("room %d not entered\n", room);
            missing = true;
            continue;
        }
        // The room left before this one gave back every table it held but
        // those of instances still alive (persistent ones, this room's).
        if (left >= 0) {
            const int tables = vrtkit::PoolLevels::Now().tables;
            if (tables != world.InstanceCount()) {
                std::printf("pools: room %d keeps %d instance tables\n", left, tables - world.InstanceCount());
                ++poolFaults;
            }
        }
        const int k = CreationKeys(room);
        keys += k;
        keyedRooms += k > 0 ? 1 : 0;
        ++rooms;
        const bool code = static_cast<bool>(vgame::GetRoomCreationCode(room));
        const int instances = world.InstanceCount();
        int frames = 0, went = -1;
        for (; frames < kTourFrames; ++frames) {
            if (world.PendingRoom() >= 0 && world.PendingRoom() != room) {
                went = world.PendingRoom();
                break;
            }
            if (world.CurrentRoom() != room) {
                went = world.CurrentRoom();
                break;
            }
            world.RandomInput(input);
            world.Frames(1);
            world.ClearTrace();
        }
        std::printf("room %d keys %d code %s instances %d frames %d", room, k, code ? "yes" : "no", instances, frames);
        if (went >= 0) std::printf(" went %d", went);
        std::printf("\n");
        std::fflush(stdout);
        left = Persistent(room) ? -1 : room;
    }
    std::printf("tour: %d rooms, %d keys in %d rooms, %d pool faults\n", rooms, keys, keyedRooms, poolFaults);
    return missing || poolFaults > 0 ? 1 : 0;
}

}  // namespace gamesim
