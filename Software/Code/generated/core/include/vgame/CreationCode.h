// Room and instance creation code. The entries are written in a small
// notation in data/creation-code.txt; vgame-tablegen turns each into a
// constant list of statements at build time, and one interpreter runs them.
//
// An instance's creation code is keyed by (room, placed-instance id) and
// runs with self = other = the new instance, before the create events. A
// room's creation code runs with self and other none, after the create
// events and before room start; some rooms have routines written by hand.
#pragma once

#include <cstdint>

#include "vgame/Support.h"
#include "vrt/Neighbours.h"

namespace vgame {

// One statement of an entry: TARGET OP VALUE, or a stretch loop that repeats
// a step while the instance, one pixel further, would still be free.
struct CreationStatement {
    enum class Value : uint8_t {
        Int,           // integer literal: AssignInt / AddAssignInt / SubtractAssignInt
        Real,          // real literal: AssignReal / AddAssignReal / SubtractAssignReal
        Constant,      // a copy of a resource or colour constant
        Random,        // offset + random(range), or offset - random(range): one draw, a real
        Choose,        // one of the listed numbers (the other arguments undefined)
        RoomNext,      // room after the current room in the room order
        RoomPrevious,  // room before it
        PointDirection,  // from self's position to an object's first instance
        Text,          // a localised text by id
        CurrentRoom,   // a copy of the current-room value
        StopIfSequence,  // ends the routine while global 586 is true
    };
    enum class Op : uint8_t { Assign, Add, Subtract };
    enum class Stretch : uint8_t { None, Down, Right, Up };  // (x, y + 1), (x + 1, y), (x, y - 1)

    Value value;
    Op op;
    Stretch stretch;
    bool global;       // the target is a global slot, else a variable of self
    bool negate;       // Random: offset - random(range)
    int32_t variable;  // the target's index
    int32_t number;    // Int, Text; PointDirection: the object
    double real;       // Real; Random: the offset
    double range;      // Random
    const ValueHandle* (*constant)();  // Constant; PointDirection: the object constant
    const double* choices;             // Choose: the numbers, in the order written
    const bool* choiceIsInt;           // Choose: whether each is an integer
    uint8_t choiceCount;
};

struct CreationEntry {
    int32_t room;
    int32_t id;
    uint16_t first;  // into kCreationStatements
    uint16_t count;
    bool placeholder;  // its values are ours, dealt from the room's stated set
    bool ours;         // an entry the game does not have: an instance of our own layout
};

// A room's code: a list of statements, then (unless one stopped it) a
// hand-written routine; or none.
struct RoomCodeEntry {
    uint16_t first;
    uint16_t count;
    vrt::EventHandler::Function routine;
};

extern const CreationStatement kCreationStatements[];
extern const int kCreationStatementCount;
extern const CreationEntry kCreationEntries[];  // ascending by room, then id
extern const int kCreationEntryCount;
extern const RoomCodeEntry kRoomCode[175];

// The body of (room, id), or none: rooms outside 3..166, rooms without
// entries and ids between keys all give none. Each key has its own body.
vrt::EventHandler GetInstanceCreationCode(int32_t room, int32_t id);
// What the room manager calls: exactly the lookup above.
vrt::EventHandler InstanceCreationCodeForwarder(int32_t room, int32_t id);
// The room's creation code, or none (rooms outside 0..174, and room 175).
vrt::RoomCreationCode GetRoomCreationCode(int32_t room);
// The entry of a key, for tests and tools; null when none.
const CreationEntry* FindCreationEntry(int32_t room, int32_t id);

// Runs a list of statements with self and other; false when one stopped the
// list. A stretch loop stops once the instance spans the room along the
// loop's axis or after kStretchBound passes (warned once per list).
bool RunCreationStatements(const CreationStatement* statements, int count, Self self, Self other);
inline constexpr int kStretchBound = 10000;

// Where localised texts come from: the program installs its table; without
// one a text reads as the empty string.
using TextSource = void (*)(ValueHandle& out, int32_t id);
void SetTextSource(TextSource source);
void MakeText(ValueHandle& out, int32_t id);

// The rooms whose creation code is written by hand.
namespace roomcode {
void LayerSurfacesOfRoomSize(Self self, Self other);
void SquareViewSurface(Self self, Self other);
void SpritesOfRoom91(Self self, Self other);
void SpritesOfRooms90And92(Self self, Self other);
void SpritesOfRooms153And166(Self self, Self other);
void ControllerOfRoom61(Self self, Self other);
void ReturnToRoom112(Self self, Self other);
}  // namespace roomcode

}  // namespace vgame
