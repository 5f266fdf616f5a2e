// The screens and controls of a level's course: the level controls of the
// menu rooms and levels (objects 69 and 98: their set-up, room start, the
// pause and the leave requests), the title card (96), the score tally (138)
// and the mask reveal (163).
#include "vgame/CreationCode.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {

void Object69_Create(Self self, Self other);
void Object69_RoomStart(Self self, Self other);
void Object69_KeyPress27(Self self, Self other);
void Object98_Create(Self self, Self other);
void Object98_RoomStart(Self self, Self other);
void Object98_KeyPress13(Self self, Self other);
void Object98_KeyPress27(Self self, Self other);
void Object98_KeyPress82(Self self, Self other);
void Object96_Create(Self self, Self other);
void Object96_Alarm0(Self self, Self other);
void Object138_Create(Self self, Self other);
void Object138_Mouse53(Self self, Self other);
void Object163_Create(Self self, Self other);
void Object163_Mouse53(Self self, Self other);

}  // namespace handlers

namespace {

using slice::StoreName;
using slice::View0Real;
using Constant = ConstantRef (*)();

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
ScriptValueInterface& Room() { return *B().room.value; }
bool PadScheme() { return EqInt(Global(19), 1); }

// The rooms come in as functions, so each constant is looked up only when its turn comes, and the
// search stops at the first match. An empty list gives false.
bool RoomIsOneOf(std::initializer_list<Constant> rooms) {
    for (Constant room : rooms)
        if (Equal(Room(), room())) return true;
    return false;
}

// The values both level controls clear first (in the create's order).
void ClearControlState(Self self) {
    // The instance variables end at 0 except 161 (1), 142 (-32) and the image speed (0.4). Both
    // creates call this, so a value that only one of the two controls needs belongs in that
    // control's create, after this call if it sets one of the same variables.
    SetInt(Var(self, 161), 1);
    for (int32_t v : {187, 64, 67, 134}) SetInt(Var(self, v), 0);
    SetInt(Global(43), 0);
    for (int32_t v : {185, 148, 43}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 142), -32);
    for (int32_t v : {151, 284}) SetInt(Var(self, v), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.4);
    for (int32_t v : {238, 61, 110}) SetInt(Var(self, v), 0);
}

// Variable 67 is raised by each way out, and the flag beside it tells them apart: 151 here, 185 in
// Object98_KeyPress27, neither in Object98_KeyPress82.
void RequestLeave(Self self) {
    SetInt(Var(self, 67), 1);
    SetInt(Var(self, 151), 1);
}

// The tally's unlock thresholds: the first locked flag of global 590 (at
// most `limit`), and whether the level's score crossed (that flag + 1) x
// 50,000.
void FirstLockedFlag(Self self, int32_t limit) {
    // The scan goes on from whatever variable 46 holds, so callers must zero it first. A flag of 1
    // is passed over. With flags 1, 1, 0 it stops at 2; with every flag below the limit at 1 it
    // stops at `limit` itself, which callers read as "none left".
    for (;;) {
        Tmp flag = Element(Global(590), Var(self, 46));
        if (!(EqInt(flag, 1) && LtInt(Var(self, 46), limit))) break;
        AddInt(Var(self, 46), 1);
    }
}
bool ThresholdCrossed(Self self) {
    // Global 624 must already include this level's points (global 105), because the total before
    // the level is found by taking them off again. With variable 46 at 2 the threshold is 150,000:
    // a total of 160,000 after a 20,000 point level was 140,000 before, so it crossed. Both
    // comparisons are strict, so landing on exactly 150,000 does not count.
    Tmp threshold = Box(PlusInt(Var(self, 46), 1));
    Set(threshold, TimesInt(threshold, 50000));
    Tmp before = Box(Minus(Global(624), Global(105)));
    return Greater(Global(624), threshold) && Less(before, threshold);
}

}  // namespace

namespace handlers {

// ---------------------------------------------------------- level controls

void Object69_Create(Self self, Self other) {
    ClearControlState(self);
    SetInt(Global(20), -124123);
    SetInt(Var(self, 104), 15);
    SetInt(Var(self, 438), 0);
    SetInt(Var(self, 439), 0);
    Var(self, 78).AssignRoom(vrt::Builtin_room_next(Room().GetRoom()));
    SetInt(Var(self, 168), 0);
    SetInt(Var(self, 114), -1);
    for (int32_t v : {389, 482, 65, 322}) SetInt(Var(self, v), 0);
    Set(Var(self, 50), Sprite<172>());
    // These rooms have their results recorded as the control is made, and variable 229 remembers
    // that. Room 109 below gets the same flag without the recording.
    if (RoomIsOneOf({Room<12>, Room<24>, Room<25>, Room<26>, Room<37>, Room<38>, Room<69>, Room<71>, Room<103>,
                     Room<104>, Room<105>, Room<75>, Room<149>, Room<90>, Room<146>, Room<137>, Room<138>,
                     Room<134>})) {
        Tmp room = Share(B().room);
        RunScript(scripts::RecordLevelResults, self, other, room);
        SetInt(Var(self, 229), 1);
    } else {
        SetInt(Var(self, 229), 0);
    }
    if (InRoom(Room<109>())) SetInt(Var(self, 229), 1);
    SetInt(Global(584), 0);
    SetWindowScale(self);
    SetInt(Var(self, 483), 0);
    SetInt(Var(self, 210), 0);
    SetInt(Var(self, 142), -32);
    SetInt(Var(self, 269), 240);
    SetInt(Var(self, 320), InRoom(Room<124>()) ? 1 : 0);
    SetText(Var(self, 174), U"");
    // Without an object 589 the text stays the empty one set above. The four rooms exclude each
    // other, so at most one of the texts is set.
    if (Exists(Object<589>())) {
        if (InRoom(Room<3>())) SetLocalText(Var(self, 174), 1615);
        if (InRoom(Room<130>())) SetLocalText(Var(self, 174), 1616);
        if (InRoom(Room<132>())) SetLocalText(Var(self, 174), 1617);
        if (InRoom(Room<145>())) SetLocalText(Var(self, 174), 1618);
    }
    if (!Exists(Object<874>())) Tmp made = CreateAt(0, 0, Object<874>());
}

void Object69_RoomStart(Self self, Self other) {
    SetInt(Var(self, 46), 0);
    // A persistent room keeps its instances while another room is shown, so coming back from room
    // 68 resumes it without running the create again. This event does run again on return, so what
    // it resets must bear being reset in mid-level.
    vrt::Builtin_SetRoomPersistent(Room().GetRoom(), true);
    SetInt(*B().room_persistent.value, 1);
    SetInt(Global(622), 0);
    if (InRoom(Room<131>())) RunScript(scripts::BuildMotionGridForRoom, self, other);
    // The first nine rooms of the create's list. The object 67 is made only while no object 44
    // exists.
    if (RoomIsOneOf({Room<12>, Room<24>, Room<25>, Room<26>, Room<37>, Room<38>, Room<69>, Room<71>, Room<103>}) &&
        !Exists(Object<44>()))
        Tmp made = CreateAt(336, 268, Object<67>());
}

void Object69_KeyPress27(Self self, Self /*other*/) {
    // The create leaves variable 64 at 0, so Escape does nothing until that variable has reached
    // 180, nor once a leave is already requested in variable 67.
    if (!(EqInt(Var(self, 67), 0) && EqInt(Var(self, 64), 180))) return;
    SavePauseScreen();
    // A switch asked for: `room` keeps the current room until it is made.
    vrt::Builtin_room_goto(Room<68>().value().GetRoom());
}

void Object98_Create(Self self, Self /*other*/) {
    SetInt(Var(self, 389), 0);
    SetInt(Var(self, 482), 0);
    ClearControlState(self);
    Var(self, 78).AssignRoom(vrt::Builtin_room_next(Room().GetRoom()));
    SetInt(Global(130), 0);
    SetInt(Global(576), 0);
    SetInt(Var(self, 130), 0);
    SetWindowScale(self);
    SetInt(Global(69), 0);
}

void Object98_RoomStart(Self self, Self other) {
    SetInt(Var(self, 46), 0);
    // Built on every start of the room, whereas object 69 builds the grid in room 131 only.
    RunScript(scripts::BuildMotionGridForRoom, self, other);
}

void Object98_KeyPress13(Self self, Self /*other*/) {
    // Enter leaves once none of objects 6, 53 and 22 remains. Holding Shift (key 16) skips that
    // condition. When both tests pass the request is made twice, which changes nothing since it
    // only sets flags to 1.
    if (!Exists(Object<6>()) && !Exists(Object<53>()) && !Exists(Object<22>())) RequestLeave(self);
    if (vrt::Builtin_keyboard_check(16)) RequestLeave(self);
}

void Object98_KeyPress27(Self self, Self /*other*/) {
    SetInt(Var(self, 67), 1);
    SetInt(Var(self, 185), 1);
}

void Object98_KeyPress82(Self self, Self /*other*/) { SetInt(Var(self, 67), 1); }

// -------------------------------------------------------------- title card

void Object96_Create(Self self, Self other) {
    SetString(Global(666), vrt::Builtin_CurrentMusicName());
    RunScript(scripts::FreeLayerSurfaces, self, other);
    if (EqInt(Global(586), 1)) {
        RunScript(scripts::BuildRoomSequenceList, self, other);
    } else {
        Tmp one = Int(1);
        vrt::EmptyBuiltin01(&one.handle());
    }
    {
        // Level numbers count from 1 and the elements of global 197 from 0, so level 3 marks
        // element 2. The mark is made before WriteSaveFiles runs, so the files are written with it
        // already in place.
        Tmp level = CallScript(scripts::GetLevelNumberForRoom, self, other);
        Tmp index = Box(MinusInt(level, 1));
        Tmp reached = Int(1);
        SetGlobalElementChecked(197, index, reached, "Title card");
    }
    RunScript(scripts::WriteSaveFiles, self, other);
    {
        // Element hands back the array's own slot, so writing to the temporary sets the alarm.
        // Alarm 0 fires 300 steps later and requests the leave through variable 67.
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 300);
    }
    SetUpTitleCard(self, 1333, 14);
}

void Object96_Alarm0(Self self, Self /*other*/) { SetInt(Var(self, 67), 1); }

// ------------------------------------------------------------- score tally

void Object138_Create(Self self, Self other) {
    if (EqInt(Global(648), 1)) {
        Tmp level = CallScript(scripts::GetLevelNumberForRoom, self, other);
        if (EqInt(level, 5)) {
            Tmp key = Text(U"ACH_THESE_ARE_MY_GUNS");
            Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
        }
    }
    RunScript(scripts::SaveAchievementsFile, self, other);
    RunScript(scripts::CheckNewFriendsAchievement, self, other);
    if (PadScheme()) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    // The rows below copy their globals after these scripts have run, so whatever the scripts
    // change there still reaches the tally.
    RunScript(scripts::AddItemScore, self, other);
    RunScript(scripts::AddSpreadScore, self, other);
    if (EqInt(Global(642), 1)) RunScript(scripts::CheckEyeForDetailsAchievement, self, other);
    // Cleared whether or not the check ran, so one raised flag leads to one check.
    SetInt(Global(642), 0);
    RunScript(scripts::CheckSoundsOfAnimalsFightingAchievement, self, other);
    RunScript(scripts::CheckZooKeeperAchievement, self, other);
    SetString(Var(self, 114), StoreName(U"\\Track17.mp3"));
    // Must be 0 before the seven rows are summed into it, or points already there would be counted
    // again.
    SetInt(Global(105), 0);
    {
        const int32_t sources[7] = {582, 578, 643, -1, 653, 654, 659};
        for (uint32_t i = 0; i < 7; ++i) {
            Tmp row = Element(Var(self, 251), i);
            if (sources[i] >= 0) {
                Set(row, Global(sources[i]));
                continue;
            }
            // The row marked -1 is worked out instead of copied: half of what global 304 lies
            // below 18,000, never less than 0. A value of 12,000 gives 3,000; 20,000 would give
            // -1,000 and becomes 0.
            Tmp left = Box(MinusReal(Global(304), 18000));
            Set(left, TimesReal(left, -0.5));
            SetInt(row, vrt::Builtin_floor(left->ToReal()));
            if (LtInt(row, 0)) SetInt(row, 0);
        }
    }
    SetInt(Var(self, 46), 0);
    SetInt(Var(self, 385), 0);
    // Variable 46 is the index for all three arrays and ends at 7, so it is zeroed again before
    // its next use. Variable 64 is an array in this object, but a plain number in objects 69 and
    // 163.
    for (int pass = 0; pass < 7; ++pass) {
        Tmp counted = Element(Var(self, 275), Var(self, 46));
        SetInt(counted, 0);
        Tmp shown = Element(Var(self, 64), Var(self, 46));
        SetInt(shown, 0);
        Tmp row = Element(Var(self, 251), Var(self, 46));
        Add(Global(105), row);
        AddInt(Var(self, 46), 1);
    }
    // Stored only now, because global 105 is complete only after the loop above.
    SetGlobalElementChecked(690, Global(620), Global(105), "Score tally");
    {
        Tmp target = CallScript(scripts::GetLevelTargetScore, self, other);
        // 0.4666... is 7/15, the share of the target above which Grade in the level results gives
        // a C-. Scaling by 0.002, rounding and multiplying by 500 brings it to the nearest 500: a
        // target of 100,000 gives 46,666.67, then 93.33, then 93, shown as 46,500.
        Tmp scaled = Box(TimesReal(target, 0.4666666666666667));
        Set(scaled, TimesReal(scaled, 0.002));
        Tmp rounded = Int(vrt::Builtin_round(scaled->ToReal()) * 500);
        Tmp word;
        MakeText(word.handle(), 1474);
        ScriptString text = U"/";
        text += vrt::Builtin_string(&rounded.handle());
        text += vrt::StringOf(word);
        SetString(Var(self, 386), text);
    }
    {
        // Caption i belongs to entry i of `sources`, so the two lists must keep the same order.
        const int32_t captions[7] = {1570, 1571, 1572, 1648, 1574, 1575, 1576};
        for (uint32_t i = 0; i < 7; ++i) SetLocalTextElement(self, 119, i, captions[i]);
    }
    // Has to come before the threshold tests, which take global 105 off this total again.
    Add(Global(624), Global(105));
    SetInt(Global(227), 0);
    SetInt(Var(self, 477), 0);
    SetInt(Var(self, 46), 0);
    FirstLockedFlag(self, 15);
    if (ThresholdCrossed(self)) SetInt(Global(227), 1);
    // A level can pass two thresholds at most. With flag 1 the first locked one and the total
    // going from 90,000 to 160,000, both 100,000 and 150,000 are passed: global 227 becomes 2 and
    // variable 46 stays at 2. Otherwise the index steps back, so variable 528 shows the first
    // threshold, 100,000.
    AddInt(Var(self, 46), 1);
    if (ThresholdCrossed(self)) SetInt(Global(227), 2);
    else SubInt(Var(self, 46), 1);
    {
        Tmp next = Box(PlusInt(Var(self, 46), 1));
        Set(Var(self, 528), TimesInt(next, 50000));
    }
    Set(Var(self, 529), Global(624));
    // The second scan may go one flag further, to see how many are left. At 15 only one remains,
    // so two unlocks are cut to one; at 16 none remains, so global 227 is cleared and variable 477
    // says so.
    SetInt(Var(self, 46), 0);
    FirstLockedFlag(self, 16);
    if (EqInt(Var(self, 46), 15) && EqInt(Global(227), 2)) SetInt(Global(227), 1);
    if (EqInt(Var(self, 46), 16)) {
        SetInt(Var(self, 477), 1);
        SetInt(Global(227), 0);
    }
    SetInt(Var(self, 98), 0);
    SetReal(Var(self, 43), Random(360));
    for (int32_t v : {48, 67, 66}) SetInt(Var(self, v), 0);
    Global(75).AssignSurface(
        vrt::Builtin_surface_create(View0Real(B().view_wview), View0Real(B().view_hview)));
    // Done once the new surface is in global 75, since its starting contents are undefined.
    ClearSurfaceTransparent(75);
    MakeStripes(self, Object<139>());
    SetInt(Global(146), LevelIndexOfRoom(Global(574)));
    Set(Global(618), Room<1>());
}

void Object138_Mouse53(Self self, Self /*other*/) {
    // The create leaves variable 48 at 0, so clicks are ignored until it has been raised to 1.
    if (!PadScheme() && GeInt(Var(self, 48), 1)) SetInt(Var(self, 67), 1);
}

// ------------------------------------------------------------- mask reveal

void Object163_Create(Self self, Self other) {
    SetReal(Var(self, 43), Random(10000));
    SetInt(Var(self, 48), 0);
    SetInt(Var(self, 470), vrt::Builtin_floor(Random(6)));
    SetInt(Var(self, 64), 180);
    SetInt(Var(self, 211), 180);
    for (int32_t v : {79, 67, 146}) SetInt(Var(self, v), 0);
    RunScript(scripts::ResetCommonInstanceVariables, self, other);
    // Entries 0 to 25 take texts 1217 to 1242, which run on in order; entry 26 has a text of its
    // own, 1883.
    for (uint32_t i = 0; i < 27; ++i) SetLocalTextElement(self, 144, i, i < 26 ? 1217 + static_cast<int32_t>(i) : 1883);
    SetInt(Global(146), LevelIndexOfRoom(Global(574)));
    // The level's own entry comes first only when the grade number kept by the level results is at
    // least 7 and that entry is not yet marked in global 147. Otherwise the list in global 607
    // starts at once. Variable 146 is the next list index: 1 when entry 0 is taken here, 0 when
    // the level's own entry goes first.
    bool listFirst = LtInt(Global(367), 7);
    if (!listFirst) {
        Tmp owned = Element(Global(147), Global(146));
        listFirst = EqInt(owned, 1);
    }
    if (listFirst) {
        Tmp first = Element(Global(607), 0u);
        Set(Global(146), first);
        SetInt(Var(self, 146), 1);
    }
    ClearSurfaceTransparent(75);
    {
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 100);
    }
    SetInt(Var(self, 258), 0);
}

void Object163_Mouse53(Self self, Self other) {
    if (PadScheme()) return;
    // The first click marks the current entry as owned and returns. Later clicks count only once
    // variable 211, which starts at 180, is down to 0.
    if (EqInt(Var(self, 79), 0)) {
        Tmp owned = Element(Global(147), Global(146));
        SetInt(owned, 1);
        SetInt(Var(self, 79), 1);
        return;
    }
    if (!EqInt(Var(self, 211), 0)) return;
    // Global 587 bounds the list. With 2 entries and the level's own shown first, variable 146
    // goes 0, 1, 2 over two clicks, and the next one ends the screen. The index is raised after
    // the entry is read, so it always names the one still to come.
    if (Less(Var(self, 146), Global(587))) {
        Tmp next = Element(Global(607), Var(self, 146));
        Set(Global(146), next);
        AddInt(Var(self, 146), 1);
        SetInt(Var(self, 258), 1);
        return;
    }
    RunScript(scripts::CheckZooKeeperAchievement, self, other);
    SetInt(Var(self, 67), 1);
}

}  // namespace handlers
}  // namespace vgame
