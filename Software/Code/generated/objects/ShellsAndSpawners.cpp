// Objects 572-783: the crackable shells 610 and 680, the sequence-table
// objects 639, 678, 679 and 774-776, and the room-event and spawner objects
// 650, 651, 652, 739 and 741 (their template rows in data/events.txt hold the
// rest).
#include "PressSpray.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Sets up shells, sequence-table objects and spawners, and handles the presses and alarms that
// drive them. Both shells start through ShellStart and pass their presses to CrackPress, which
// moves variables 101 and 95 through the stage table until 95 reaches 11 and the shell opens. The
// sequence-table objects clear and refill their tables for the sprite they have at creation.
// Object 651 releases pairs from its alarm for as long as its counter in variable 497 lasts.
// Global 70 is written both by an opening shell and by the creation of object 679.
void Object610_Create(Self self, Self other);
void Object610_Mouse53(Self self, Self other);
void Object680_Create(Self self, Self other);
void Object680_Mouse53(Self self, Self other);
void Object639_Create(Self self, Self other);
void Object774_Create(Self self, Self other);
void Object775_Create(Self self, Self other);
void Object776_Create(Self self, Self other);
void Object678_Create(Self self, Self other);
void Object679_Create(Self self, Self other);
void Object650_RoomEnd(Self self, Self other);
void Object651_Alarm0(Self self, Self other);
void Object652_RoomEnd(Self self, Self other);
void Object739_Create(Self self, Self other);
void Object741_RoomStart(Self self, Self other);

}  // namespace handlers

namespace {

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// ClearSequenceTables, then FillSequenceTables for the sprite self has now.
void RefillSequenceTables(Self self, Self other) {
    RunScript(scripts::ClearSequenceTables, self, other);
    // Read at the time of the call, so a caller that wants tables for another sprite has to change
    // the sprite first.
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
}

// ------------------------------------------------------------ crack press

enum class Shell { A, B };  // A: object 610, B: object 680

// Rising stage values. The last one, 11, is also written out as a number in CrackPress, so the two
// must be changed together.
constexpr int32_t kStages[] = {0, 4, 8, 11};

void CrackPress(Self self, Shell variant) {
    if (self == nullptr) return;
    // Only object 610 ignores presses while global 19 is 1; object 680 still cracks.
    if (variant == Shell::A && EqInt(Global(19), 1)) return;
    // Stands before the changes below, so a press that does not count leaves the shell as it was.
    if (!PressCounts(self, 11)) return;
    AdvancePressStage(self, kStages, 4);
    // Global 58 at 2 takes object 680 straight to the last two stages. This follows the normal
    // advance so that its values stand, and precedes the test for 11 so that the same press gives
    // the opening burst.
    if (variant == Shell::B && EqInt(Global(58), 2)) {
        SetInt(Var(self, 101), 8);
        SetInt(Var(self, 95), 11);
    }
    PressEffects(self, 4);
    // The opening burst: global 70 := 6 and four puffs near the tip, flying
    // away from the shell's origin.
    if (EqInt(Var(self, 95), 11)) {
        SetInt(Global(70), 6);
        CloseRangePuffs(self);
    }
}

void ShellStart(Self self) {
    // Both stage variables begin at the first entry of kStages, and the stopped animation leaves
    // the frame to the presses.
    SetInt(Var(self, 101), 0);
    SetInt(Var(self, 95), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
}

// ------------------------------------------------------------ sequence tables

// Template B of the sequence-table objects (774-776): template A without
// variables 101 and 95.
void SequenceTablesWithoutStages(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 112), 0);
    RefillSequenceTables(self, other);
    // Written after the scripts have run, so it is 0 whatever they leave in it.
    SetInt(Var(self, 49), 0);
}

// One of a pair of object 649 released by object 651: moved towards a solid
// along `direction` (at most 200 pixels), then `shift` back, facing down.
void PlacePairMember(Self spawner, double direction, int32_t shift, int32_t side) {
    Tmp made = CreateAt(X(spawner), Y(spawner), Object<649>());
    // The second call of a pair overwrites this handle, so the block below has to finish with the
    // member before the next one is made.
    Set(Var(spawner, 42), made);
    WithValue(VarHandle(spawner, 42), spawner, [&](Self member, Self caller) {
        MoveContactSolid(member, caller, direction, 200);
        // Brings the member back towards the spawner. One sent left from x 300 that meets a solid
        // at 220 ends at 228; the right-hand one uses -8 in the same way.
        AddInt(Var(member, vrt::kVarX), shift);
        // Set after the move, which takes its direction from the argument and not from the member.
        SetInt(Var(member, vrt::kVarDirection), 270);
        // 1 for the left member and -1 for the right one, the sign that points back to the
        // spawner.
        SetInt(Var(member, 126), side);
    });
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------ shells

void Object610_Create(Self self, Self other) {
    if (self == nullptr) return;
    ShellStart(self);
    RefillSequenceTables(self, other);
    SetInt(Var(self, 49), 0);
    Set(Var(self, 241), Sprite<1071>());
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    Tmp trigger = CallScript(scripts::CheckControllerRightTrigger, self, other);
    // Holds 0 when the trigger check is true and 1 when it is not. It is written after the
    // optional reset, so the reset cannot change it.
    SetInt(Var(self, 154), Truth(trigger) ? 0 : 1);
}

// Unlike object 610, this shell fills no sequence tables and leaves variable 154 alone.
void Object680_Create(Self self, Self) {
    if (self == nullptr) return;
    ShellStart(self);
    SetInt(Var(self, 49), 0);
    Set(Var(self, 241), Sprite<422>());
}

void Object610_Mouse53(Self self, Self) { CrackPress(self, Shell::A); }
void Object680_Mouse53(Self self, Self) { CrackPress(self, Shell::B); }

// ------------------------------------------------------------ sequence-table objects

void Object639_Create(Self self, Self other) {
    if (self == nullptr) return;
    SequenceTableCreateHandler(self, other, vrt::kVarImageSpeed, 0, 112, 101, 95, 49);
    PlaySound(Sound<61>());
}

void Object774_Create(Self self, Self other) { SequenceTablesWithoutStages(self, other); }
void Object775_Create(Self self, Self other) { SequenceTablesWithoutStages(self, other); }
void Object776_Create(Self self, Self other) { SequenceTablesWithoutStages(self, other); }

void Object678_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 112), 0);
    SetInt(Var(self, 49), 0);
    SetInt(Var(self, 61), 0);
    RefillSequenceTables(self, other);
}

void Object679_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 49), 0);
    SetInt(Var(self, 112), 0);
    // The same values, strength and sound as Object169_Create, but without filling the sequence
    // tables.
    SetInt(Var(self, 344), 400);
    SetInt(Var(self, 259), 200);
    SetInt(Global(70), 4);
    PlaySound(Sound<15>());
}

// ------------------------------------------------------------ room events and spawners

void Object650_RoomEnd(Self, Self) {
    // Sound 64 is stopped only if an instance of object 26 is still there when the room ends.
    if (Exists(Object<26>())) vrt::Builtin_sound_stop(Sound<64>().value().GetSound());
}

void Object652_RoomEnd(Self, Self) {
    Tmp flag = Field(Object<1>(), 168);
    // The same sound as in Object650_RoomEnd, here tied to variable 168 of object 1.
    if (EqInt(flag, 1)) vrt::Builtin_sound_stop(Sound<64>().value().GetSound());
}

void Object651_Alarm0(Self self, Self) {
    // Returning here also skips setting the alarm again, which ends the series.
    if (self == nullptr || !GtInt(Var(self, 497), 0)) return;
    SubInt(Var(self, 497), 1);
    PlacePairMember(self, 180, 8, 1);
    PlacePairMember(self, 0, -8, -1);
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    // The next pair follows 180 steps later. A counter of 3 gives three pairs, then one last alarm
    // that finds 0 and does nothing.
    SetInt(alarm, 180);
}

void Object739_Create(Self self, Self) {
    if (self == nullptr) return;
    Tmp tx = Field(Object<655>(), vrt::kVarX);
    Tmp ty = Field(Object<655>(), vrt::kVarY);
    // Aims once, at where object 655 stands now; later movement of that object is not followed
    // here.
    SetReal(Var(self, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), tx->ToReal(), ty->ToReal()));
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 99), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Globals 612 and 613 keep the starting position, which stays readable after the instance has
    // moved.
    Set(Global(612), Var(self, vrt::kVarX));
    Set(Global(613), Var(self, vrt::kVarY));
}

void Object741_RoomStart(Self, Self) {
    // Made at a fixed place, and only when no member of object 44 is in the room at its start.
    if (!Exists(Object<44>())) CreateAt(288, 400, Object<656>());
}

}  // namespace handlers
}  // namespace vgame
