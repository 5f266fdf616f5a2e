// The room tour (gamesim --room-tour): every room of the room order entered once, as the
// runtime enters it (placed instances, their creation code, create events,
// the room's code, first-room and room-start events), 120 frames of seeded
// random input run in it, then left for the next. One line a room:
//
//   room N keys K code yes|no instances I frames F [went R]
//
// K is the number of the game's instance creation-code keys the room has
// (the entries of our own layout left out), `code` whether
// it has room code, I the live instances once it is built, F the frames run
// in it: 120, unless the room was left before (its code or the input asked
// for another room), when the line ends with the room it went to.
//
// Each room is left for an empty room (no instances, no code) before the
// next is entered. After a room that is not persistent, the pools' live
// counts there (values and their counts, holders, instance tables; the
// game's globals set aside while they are counted, as they carry the game's
// state from room to room) are those the tour began with: a room that keeps
// any gets a line "pools: room N keeps V values, H holders, T instance
// tables". A recording stub reached in a room gets "stub: room N reached
// NAME ...". A room a player enters (its layout places the player, object
// 0, or the exit car, object 95, which a player is carried to) whose entry
// ran a stretch loop of its creation code into its bound, an instance that
// never met a wall, gets "stretch: room N: LOG LINE". The last line sums up:
//
//   tour: R rooms, K keys in Q rooms, P pool faults, S stubs reached, W loops without a wall
//
// Exit status: 0 when every room was entered, no pool fault was seen, no
// stub was reached and no loop ran into its bound in a room a player enters,
// 1 otherwise.
#include "vgame/RoomTour.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vrt/ByteStream.h"
#include "vrt/Globals.h"
#include "vrt/Neighbours.h"
#include "vrt/Rooms.h"
#include "vrt/Simulation.h"
#include "vrtkit/FakeGame.h"

namespace vgame {

namespace {

void Say(std::FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Say(std::FILE* out, const char* format, ...) {
    if (out == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
}

constexpr int kTourFrames = 120;
// The room a room is left for: no instances, no creation code, not persistent.
constexpr int kEmptyRoom = 174;

int CreationKeys(int room) {
    int keys = 0;
    for (int i = 0; i < vgame::kCreationEntryCount; ++i)
        if (vgame::kCreationEntries[i].room == room && !vgame::kCreationEntries[i].ours) ++keys;
    return keys;
}

// The room's layout places the player or the exit car: a room a player enters.
bool PlayedRoom(int room) {
    const vrt::RoomRecord* record = vrt::Tables().GetRoomRecord(room);
    if (record == nullptr) return false;
    for (const vrt::InstanceEntry& e : record->instances)
        if (e.objectIndex == 0 || e.objectIndex == 95) return true;
    return false;
}

bool Persistent(int room) {
    const vrt::RoomRecord* record = vrt::Tables().GetRoomRecord(room);
    return record != nullptr && record->header.persistent != 0;
}

// The pools' live counts with the game's globals set aside: written out,
// emptied for the count, read back as they were.
vrtkit::PoolLevels LevelsBesideTheGlobals() {
    vrt::ByteBuffer buffer;
    vrt::ByteStream out(buffer);
    vrt::Globals().Write(out);
    vrt::ResetGlobalVariableTable(vrt::Globals());
    const vrtkit::PoolLevels levels = vrtkit::PoolLevels::Now();
    vrt::ByteStream in(buffer.Data(), buffer.Size());
    vrt::Globals().Read(in);
    return levels;
}

// Enters the room as the runtime does: through room_goto, or, for the room
// that call refuses (the one at table position 0, which no room change
// reaches), through an assignment to `room`, which the room switch serves.
bool Enter(vgame::TestWorld& world, int room) {
    vrt::RoomHandle* handle = vgame::GetRoomIndexValue(room);
    if (handle != nullptr && !vrt::Rooms()->RoomExists(room)) vrt::Builtins().room.value->AssignRoom(handle);
    return world.EnterRoom(room);
}

}  // namespace

int RoomTour(TestWorld& world, unsigned seed, std::FILE* out) {
    unsigned input = seed;
    int rooms = 0, keyedRooms = 0, keys = 0, poolFaults = 0, stubRooms = 0, unmetLoops = 0;
    bool missing = false;
    const int order = vrt::Tables().GetRoomOrderCount();
    if (!Enter(world, kEmptyRoom)) {
        Say(out, "room %d not entered\n", kEmptyRoom);
        return 1;
    }
    vrtkit::PoolLevels baseline = LevelsBesideTheGlobals();
    for (int position = 0; position < order; ++position) {
        const int room = vrt::Tables().GetRoomAtOrderPosition(position);
        if (room < 0) continue;
        // A change the room left before asked for is the tour's to make.
        world.HoldRoomChange();
        const size_t logged = world.LogLines().size();
        if (!Enter(world, room) || world.CurrentRoom() != room) {
            Say(out, "room %d not entered\n", room);
            missing = true;
            continue;
        }
        const int k = CreationKeys(room);
        keys += k;
        keyedRooms += k > 0 ? 1 : 0;
        ++rooms;
        const bool code = static_cast<bool>(vgame::GetRoomCreationCode(room));
        const int instances = world.InstanceCount();
        std::vector<std::string> stretches;
        if (PlayedRoom(room)) {
            const std::vector<std::string> lines = world.LogLines();
            for (size_t i = logged; i < lines.size(); ++i)
                if (lines[i].find("stretch loop stopped") != std::string::npos)
                    stretches.push_back(lines[i].substr(0, lines[i].find('\n')));
        }
        const int stubsBefore = world.StubCallsSeen();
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
        Say(out, "room %d keys %d code %s instances %d frames %d", room, k, code ? "yes" : "no", instances, frames);
        if (went >= 0) Say(out, " went %d", went);
        Say(out, "\n");
        for (const std::string& line : stretches) Say(out, "stretch: room %d: %s\n", room, line.c_str());
        unmetLoops += static_cast<int>(stretches.size());
        // Left for the empty room: a room that is not persistent (by its
        // record, or by the game's flag when it is left) gives back all it
        // held; a persistent one keeps its state, which is the new baseline.
        // A level room the game made persistent as it left for another (the
        // pause room keeps the paused level) is not kept: the tour never
        // comes back to it, and the levels' rooms kept so would fill the
        // instance pool.
        if (went >= 0 && !Persistent(room)) vrt::Builtins().room_persistent.value->AssignInt(0);
        const bool persistent = Persistent(room) || vrt::Builtins().room_persistent.value->ToBool();
        world.HoldRoomChange();
        Enter(world, kEmptyRoom);
        // Stubs reached in the room, its end events included.
        if (world.StubCallsSeen() > stubsBefore) {
            Say(out, "stub: room %d reached %s\n", room, world.FirstStubCall().c_str());
            ++stubRooms;
        }
        const vrtkit::PoolLevels levels = LevelsBesideTheGlobals();
        if (!persistent && !(levels == baseline)) {
            Say(out, "pools: room %d keeps %d values, %d holders, %d instance tables\n", room,
                        levels.values - baseline.values, levels.holders - baseline.holders,
                        levels.tables - baseline.tables);
            ++poolFaults;
        }
        baseline = levels;
        if (out != nullptr) std::fflush(out);
    }
    Say(out, "tour: %d rooms, %d keys in %d rooms, %d pool faults, %d stubs reached, %d loops without a wall\n", rooms,
        keys, keyedRooms, poolFaults, stubRooms, unmetLoops);
    return missing || poolFaults > 0 || stubRooms > 0 || unmetLoops > 0 ? 1 : 0;
}

}  // namespace vgame
