// The menus around a level: the dialogue text box (object 68), the pause
// menu (171), the level select (176) and the mask selection (137). Each key
// and button handler is its menu's guard in front of one menu script or one
// variable change; the arrows, Return and Space of these menus are alias rows
// of data/events.txt.
#include "vgame/Checkpoint.h"
#include "vgame/CreationCode.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Events.h"

namespace vgame {
namespace handlers {

void Object68_Create(Self self, Self other);
void Object68_Mouse51(Self self, Self other);
void Object68_Mouse53(Self self, Self other);
void Object68_Mouse57(Self self, Self other);
void Object171_Create(Self self, Self other);
void Object171_Mouse53(Self self, Self other);
void Object171_KeyPress27(Self self, Self other);
void Object171_KeyPress83(Self self, Self other);
void Object171_KeyPress87(Self self, Self other);
void Object176_Create(Self self, Self other);
void Object176_Alarm0(Self self, Self other);
void Object176_Mouse53(Self self, Self other);
void Object176_KeyPress27(Self self, Self other);
void Object176_KeyPress65(Self self, Self other);
void Object176_KeyPress68(Self self, Self other);
void Object176_KeyPress83(Self self, Self other);
void Object176_KeyPress87(Self self, Self other);
void Object137_Create(Self self, Self other);
void Object137_Alarm0(Self self, Self other);
void Object137_KeyPress13(Self self, Self other);
void Object137_KeyPress83(Self self, Self other);
void Object137_KeyPress87(Self self, Self other);

}  // namespace handlers

namespace {

using slice::RoomHeight;
using slice::StoreName;
using slice::View0Real;

// The variable slot that takes the instance just made, so that WithValue can then run code as that
// instance.
constexpr int32_t kCreatedInstance = 42;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
bool PadScheme() { return EqInt(Global(19), 1); }
void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// ------------------------------------------------------------ level select

constexpr int kEntries = 22;
using Constant = ConstantRef (*)();

// The index is the entry number, shared with kStarts and with the text ids 1270 + e and 1292 + e,
// so a new entry must be added to each of them at the same place. A list shorter than kEntries
// still compiles, but leaves a null function pointer that Object176_Create would call.
constexpr Constant kPreview[kEntries] = {
    Sprite<362>,  Sprite<354>,  Sprite<355>,  Sprite<357>,  Sprite<1334>, Sprite<358>,  Sprite<1339>, Sprite<356>,
    Sprite<359>,  Sprite<1338>, Sprite<1333>, Sprite<361>,  Sprite<1332>, Sprite<1337>, Sprite<1331>, Sprite<1341>,
    Sprite<1335>, Sprite<1330>, Sprite<1336>, Sprite<1340>, Sprite<1472>, Sprite<1179>};

// What an entry starts in one play mode: the level room, the second room and
// the music file.
struct Start {
    // These are functions and not values, so the table can be constexpr while each room constant
    // is fetched only when StoreStart calls for it.
    Constant level, second;
    const char32_t* music;
};
struct EntryStarts {
    Start mode0, mode1;
};
// Each row gives mode 0 first, then mode 1. The level room is the same in both modes except in
// entry 13, which uses 113 and 109. In mode 1 the second room repeats the level room, except in
// entries 12, 15, 16, 20 and 21.
constexpr EntryStarts kStarts[kEntries] = {
    {{Room<12>, Room<14>, U"\\Track03.mp3"}, {Room<12>, Room<12>, U"\\Track13.mp3"}},
    {{Room<24>, Room<16>, U"\\Track04.mp3"}, {Room<24>, Room<24>, U"\\Track13.mp3"}},
    {{Room<25>, Room<19>, U"\\Track05.mp3"}, {Room<25>, Room<25>, U"\\Track13.mp3"}},
    {{Room<26>, Room<21>, U"\\Track06.mp3"}, {Room<26>, Room<26>, U"\\Track13.mp3"}},
    {{Room<37>, Room<51>, U"\\Track03.mp3"}, {Room<37>, Room<37>, U"\\Track13.mp3"}},
    {{Room<38>, Room<31>, U"\\Track04.mp3"}, {Room<38>, Room<38>, U"\\Track13.mp3"}},
    {{Room<69>, Room<118>, U"\\Track05.mp3"}, {Room<69>, Room<69>, U"\\Track13.mp3"}},
    {{Room<71>, Room<66>, U"\\Track06.mp3"}, {Room<71>, Room<71>, U"\\Track13.mp3"}},
    {{Room<103>, Room<33>, U"\\Track07.mp3"}, {Room<103>, Room<103>, U"\\Track13.mp3"}},
    {{Room<104>, Room<141>, U"\\Track04.mp3"}, {Room<104>, Room<104>, U"\\Track13.mp3"}},
    {{Room<105>, Room<59>, U"\\Track05.mp3"}, {Room<105>, Room<105>, U"\\Track13.mp3"}},
    {{Room<75>, Room<45>, U"\\Track06.mp3"}, {Room<75>, Room<75>, U"\\Track13.mp3"}},
    {{Room<111>, Room<116>, U"\\Track02.mp3"}, {Room<111>, Room<116>, U"\\Track02.mp3"}},
    {{Room<113>, Room<52>, U"\\Track08.mp3"}, {Room<109>, Room<109>, U"\\Track13.mp3"}},
    {{Room<149>, Room<144>, U"\\Track09.mp3"}, {Room<149>, Room<149>, U"\\Track13.mp3"}},
    {{Room<18>, Room<123>, U"\\Track10.mp3"}, {Room<18>, Room<123>, U"\\Track10.mp3"}},
    {{Room<146>, Room<3>, U"\\Track11.mp3"}, {Room<146>, Room<151>, U"\\Track11.mp3"}},
    {{Room<137>, Room<130>, U"\\Track12.mp3"}, {Room<137>, Room<137>, U"\\Track14.mp3"}},
    {{Room<138>, Room<132>, U"\\Track08.mp3"}, {Room<138>, Room<138>, U"\\Track14.mp3"}},
    {{Room<134>, Room<145>, U"\\Track09.mp3"}, {Room<134>, Room<134>, U"\\Track14.mp3"}},
    {{Room<174>, Room<65>, U"\\Track07.mp3"}, {Room<174>, Room<65>, U"\\Track07.mp3"}},
    {{Room<173>, Room<148>, U"\\Track11.mp3"}, {Room<173>, Room<148>, U"\\Track11.mp3"}},
};

// Variable 62 is the selected entry and variable 94 the list of previews. Call this after each
// change of the selection, or the old picture stays on show.
void ShowSelectedPreview(Self self) {
    Tmp preview = Element(Var(self, 94), Var(self, 62));
    Set(Var(self, vrt::kVarSpriteIndex), preview);
}

// Stores what the entry starts in the mode's columns; entry 16 of mode 1
// also clears the play-music flag.
void StoreStart(Self self, int32_t entry, bool mode1) {
    const Start& s = mode1 ? kStarts[entry].mode1 : kStarts[entry].mode0;
    // Object1_Create reads global 574 to choose the caption while object 137 exists.
    Set(Global(574), s.level());
    Set(Global(94), s.second());
    // The ids are worked out from the entry number, as in Object176_Create: entry 3 gives texts
    // 1295 and 1273.
    SetLocalText(Global(577), 1292 + entry);
    SetLocalText(Global(100), 1270 + entry);
    // Object176_Create set this flag to 1, so only this one combination ends up without it.
    if (mode1 && entry == 16) SetInt(Var(self, 168), 0);
    SetString(Var(self, 114), StoreName(s.music));
}

// The letter keys' shared guard; an accepted key arms the repeat delay.
bool LetterAccepted(Self self) {
    // An accepted key changes state as well as returning true: it sets variable 61 to 3, and
    // further letters are refused until that is back to 0. So call this once per key press, and
    // only when the key is going to be used.
    if (PadScheme() || EqInt(Var(self, 67), 1) || GtInt(Var(self, 61), 0)) return false;
    SetInt(Var(self, 61), 3);
    return true;
}

void LevelSelectSideways(Self self, Self other, StatementScript move) {
    if (!LetterAccepted(self)) return;
    // Variable 63 is 1 once an entry has been picked and its mode is being chosen. With two modes,
    // left and right do the same thing: both flip variable 273 between 0 and 1, and the entry does
    // not move.
    if (EqInt(Var(self, 63), 1)) {
        SetInt(Var(self, 273), Truth(Var(self, 273)) ? 0 : 1);
        return;
    }
    SetInt(Var(self, 266), 180);
    RunScript(move, self, other);
    // Comes after the move script, so that the picture belongs to the entry the script has
    // selected.
    ShowSelectedPreview(self);
}

// ---------------------------------------------------------- mask selection

// The highlight's move guard: controller, a confirmed choice, the delay.
bool MaskMoveAccepted(Self self) {
    // Variable 79 is 1 from Object137_Create on, and the highlight moves only while it is nonzero.
    // As in LetterAccepted, success arms a delay of 3.
    if (PadScheme() || !Truth(Var(self, 79)) || GtInt(Var(self, 61), 0)) return false;
    SetInt(Var(self, 61), 3);
    return true;
}

// -------------------------------------------------------------- pause menu

bool PauseMoveAccepted(Self self) {
    // Moves are taken only while variable 79 is nonzero. Object171_Create sets it to 1 and Escape
    // can set it to 0, after which the selection stands still. Unlike the other two guards, this
    // one does not ask for the control scheme.
    if (!NeInt(Var(self, 79), 0) || EqInt(Var(self, 67), 1) || GtInt(Var(self, 61), 0)) return false;
    SetInt(Var(self, 61), 3);
    return true;
}

}  // namespace

namespace handlers {

// ---------------------------------------------------------------- text box

void Object68_Create(Self self, Self other) {
    // A click is ignored while this is above 0, so the click that was made as the box opened does
    // not turn its first page.
    SetInt(Var(self, 13), 10);
    SetInt(Var(self, 98), 0);
    SetInt(Var(self, 65), 0);
    SetInt(Var(self, 218), 0);
    SetReal(Var(self, 248), 0.15);
    if (PadScheme()) {
        RunScript(scripts::ResetCommonInstanceVariables, self, other);
        SetInt(Var(self, 153), 1);
    }
}

void Object68_Mouse53(Self self, Self /*other*/) {
    if (PadScheme() || GtInt(Var(self, 13), 0)) return;
    // Variable 73 is the index of the last page and not the number of pages. With 2 there, two
    // clicks move variable 98 from 0 to 2 and the third closes the box.
    if (Less(Var(self, 98), Var(self, 73))) {
        AddInt(Var(self, 98), 1);
    } else {
        // A box showing sprite 172 is tied to object 66, whose variable 85 has to be cleared when
        // the box goes. Object68_Mouse51 does the same when the box is skipped.
        if (Equal(Var(self, 50), Sprite<172>())) {
            Tmp flag = Field(Object<66>(), 85);
            SetInt(flag, 0);
        }
        Destroy(self);
    }
    SetInt(Var(self, 13), 10);
}

// This event comes on every step while the right mouse button is down. Variable 218 counts those
// steps: 30 of them fill it, and the next one closes the box whatever page it is on.
void Object68_Mouse51(Self self, Self /*other*/) {
    if (PadScheme()) return;
    if (LtInt(Var(self, 218), 30)) {
        AddInt(Var(self, 218), 1);
        return;
    }
    if (Equal(Var(self, 50), Sprite<172>()))
        WithObject(Object<66>(), self, [](Self speaker, Self) { SetInt(Var(speaker, 85), 0); });
    Destroy(self);
}

// Letting go of the right button starts the count again, so short presses do not add up to a skip.
void Object68_Mouse57(Self self, Self /*other*/) {
    if (!PadScheme()) SetInt(Var(self, 218), 0);
}

// -------------------------------------------------------------- pause menu

void Object171_Create(Self self, Self other) {
    if (PadScheme()) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetInt(Var(self, 235), 0);
    SetInt(Var(self, 79), 1);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 257), 0);
    SetInt(Var(self, 563), 1);
    SetInt(Var(self, 441), 0);
    SetInt(Var(self, 392), 0);
    // The surface is emptied to fully transparent. The target must be reset afterwards, or later
    // drawing would go on landing on this surface.
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(75)));
    vrt::Builtin_draw_clear_alpha(slice::Colour(B().c_black), 0);
    RunScript(scripts::DoNothing, self, other);
    vrt::Builtin_surface_reset_target();
    SetInt(Var(self, 56), 1);
    SetInt(Var(self, 46), 0);
    // Variable 56 stays 1 only if none of the first 16 elements of global 123 is 1; a single one
    // turns it to 0.
    for (int pass = 0; pass < 16; ++pass) {
        Tmp flag = Element(Global(123), Var(self, 46));
        if (EqInt(flag, 1)) SetInt(Var(self, 56), 0);
        AddInt(Var(self, 46), 1);
    }
    const int32_t labels[] = {1514, 1515, 1882, 1516};
    for (uint32_t i = 0; i < 4; ++i) SetLocalTextElement(self, 368, i, labels[i]);
    SetInt(Var(self, 62), 0);
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 66), 180);
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 61), 0);
    SetReal(Var(self, 196), vrt::Builtin_window_get_width());
    SetReal(Var(self, 409), 0.4444444444444444);
    RunScript(scripts::SaveAchievementsFile, self, other);
}

void Object171_Mouse53(Self self, Self other) {
    if (!PadScheme()) RunScript(scripts::ListMenuConfirm, self, other);
}

void Object171_KeyPress27(Self self, Self /*other*/) {
    // Escape counts only while variable 63 is 0, the value it has when the menu opens.
    if (PadScheme() || NeInt(Var(self, 63), 0)) return;
    // Tells Object1_RoomStart that the next room start is a return to the level, so that it
    // neither rebuilds the motion grid nor saves a checkpoint over the old one.
    SetInt(Global(622), 1);
    // Variable 257 starts at 0, so the menu cannot be closed this way until it has risen to at
    // least 1.
    if (GeInt(Var(self, 257), 1)) SetInt(Var(self, 79), 0);
}

void Object171_KeyPress83(Self self, Self other) {
    if (PauseMoveAccepted(self)) RunScript(scripts::ListMenuSelectNext, self, other);
}

void Object171_KeyPress87(Self self, Self other) {
    if (PauseMoveAccepted(self)) RunScript(scripts::ListMenuSelectPrevious, self, other);
}

// ------------------------------------------------------------ level select

void Object176_Create(Self self, Self other) {
    SetInt(Var(self, 266), 0);
    SetInt(Var(self, 74), 0);
    SetInt(Var(self, 273), 0);
    SetInt(Var(self, 168), 1);
    {
        // Entries 20 and 21 are marked as open on each visit. The loop further down tests only
        // entries 0 to 19, so these two keep their names.
        Tmp last = Element(Global(197), 20u);
        SetInt(last, 1);
        Tmp extra = Element(Global(197), 21u);
        SetInt(extra, 1);
    }
    if (PadScheme()) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetInt(Var(self, 61), 0);
    RunScript(scripts::FreeLayerSurfaces, self, other);
    for (uint32_t e = 0; e < kEntries; ++e) {
        Tmp element = Element(Var(self, 94), e);
        Set(element, kPreview[e]());
    }
    for (uint32_t e = 0; e < kEntries; ++e) SetLocalTextElement(self, 100, e, 1270 + static_cast<int32_t>(e));
    for (uint32_t e = 0; e < kEntries; ++e) SetLocalTextElement(self, 219, e, 1292 + static_cast<int32_t>(e));
    {
        // Variable 197 of the menu, unlike the global list of the same number, is a limit on the
        // entries. It is 15 until entry 15 is open, then 20, or 21 if the extra level file exists.
        Tmp fifteenth = Element(Global(197), 15u);
        if (EqInt(fifteenth, 1)) SetInt(Var(self, 197), vrt::Builtin_file_exists(StoreName(U"\\exposed.lvl")) ? 21 : 20);
        else SetInt(Var(self, 197), 15);
    }
    SetInt(Var(self, 62), 0);
    SetInt(Var(self, 204), 16);
    SetInt(Var(self, 339), 1);
    SetReal(Var(self, vrt::kVarX), View0Real(B().view_wview) / 2);
    SetReal(Var(self, vrt::kVarY), View0Real(B().view_hview) * 0.53);
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 20; ++pass) {
        Tmp flag = Element(Global(197), Var(self, 46));
        // A locked entry gets text 1314 as its name. If the entry before it is open, the selection
        // moves to that one, so the menu opens on the last open entry before a lock. With flags 1,
        // 1, 1, 0, 0 the pass for entry 3 selects entry 2, and the pass for entry 4 changes
        // nothing. If no entry is locked, the selection stays at 0.
        if (EqInt(flag, 0)) {
            if (GeInt(Var(self, 46), 1)) {
                Tmp before = Box(MinusInt(Var(self, 46), 1));
                Tmp previous = Element(Global(197), before);
                if (EqInt(previous, 1)) Set(Var(self, 62), before);
            }
            Tmp name = Element(Var(self, 100), Var(self, 46));
            SetLocalText(name, 1314);
        }
        AddInt(Var(self, 46), 1);
    }
    // Has to wait for the loop above, which settles the selection.
    ShowSelectedPreview(self);
    SetInt(Var(self, 185), 0);
    SetInt(Var(self, 43), 90);
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 66), 0);
    SetInt(Global(46), 0);
    // Fills the screen with pulses as if the menu had been open for a while. Pulse n has variable
    // 64 multiplied by 1.01 a further 45 * n times, 45 being the alarm's interval; pulse 3 gets
    // 135 rounds, about 3.8 times its starting value. The counter is a global because the inner
    // code runs as the new instance.
    for (int pulse = 0; pulse < 10; ++pulse) {
        Tmp made = CreateAt(X(self), Y(self), Object<61>());
        Set(Var(self, kCreatedInstance), made);
        WithValue(VarHandle(self, kCreatedInstance), self, [](Self grown, Self) {
            Repeat([] { return Box(TimesInt(Global(46), 45)); }, [&] { MulReal(Var(grown, 64), 1.01); });
        });
        AddInt(Global(46), 1);
    }
    {
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 45);
    }
    SetInt(Var(self, 63), 0);
}

void Object176_Alarm0(Self self, Self /*other*/) {
    Tmp made = CreateAt(X(self), Y(self), Object<61>());
    // An alarm runs out once, so it is set again here to get a new pulse every 45 steps.
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetInt(alarm, 45);
}

void Object176_Mouse53(Self self, Self /*other*/) {
    // The first click only moves from the entry to its mode, even for a locked entry. The lock is
    // tested on the second click, which for a locked entry plays sound 78 and leaves the menu as
    // it is.
    if (EqInt(Var(self, 63), 0)) {
        SetInt(Var(self, 63), 1);
        Play(Sound<76>());
        return;
    }
    Tmp flag = Element(Global(197), Var(self, 62));
    if (NeInt(flag, 1)) {
        Play(Sound<78>());
        return;
    }
    SetInt(Var(self, 67), 1);
    Play(Sound<76>());
    const bool mode1 = !EqInt(Var(self, 273), 0);
    // Compares the selection with each index in turn, so a value outside 0 to 21 stores nothing
    // and does not read past the table.
    for (int32_t e = 0; e < kEntries; ++e)
        if (EqInt(Var(self, 62), e)) StoreStart(self, e, mode1);
    // In mode 1 variable 486 takes the second room that StoreStart has just put in global 94, so
    // this must follow the loop. Entry 15 is the exception: it takes its level room 18 and not its
    // second room 123.
    if (EqInt(Var(self, 273), 1)) {
        Set(Var(self, 486), Global(94));
        if (EqInt(Var(self, 62), 15)) Set(Var(self, 486), Room<18>());
    }
}

// Escape goes back one stage at a time: from the mode to the entries first, and only from there
// out of the menu.
void Object176_KeyPress27(Self self, Self /*other*/) {
    if (EqInt(Var(self, 63), 1)) {
        SetInt(Var(self, 63), 0);
        return;
    }
    SetInt(Var(self, 185), 1);
    SetInt(Var(self, 67), 1);
}

void Object176_KeyPress65(Self self, Self other) { LevelSelectSideways(self, other, scripts::LevelSelectMoveLeft); }
void Object176_KeyPress68(Self self, Self other) { LevelSelectSideways(self, other, scripts::LevelSelectMoveRight); }

void Object176_KeyPress83(Self self, Self /*other*/) {
    if (!LetterAccepted(self)) return;
    // Variable 204 starts at 16 and moves in eights, with 8 as its lowest value. A press at the
    // lower end changes nothing but still arms the delay.
    if (GtInt(Var(self, 204), 8)) SubInt(Var(self, 204), 8);
}

void Object176_KeyPress87(Self self, Self /*other*/) {
    if (!LetterAccepted(self)) return;
    // The upper end is the frame count of the preview now on show: with 24 frames, 16 goes to 24
    // and stops there.
    const int32_t frames = vrt::Builtin_sprite_get_number(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle());
    if (LtInt(Var(self, 204), frames)) AddInt(Var(self, 204), 8);
}

// ---------------------------------------------------------- mask selection

void Object137_Create(Self self, Self other) {
    if (PadScheme()) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    if (InRoom(Room<80>())) vrt::Builtin_PlayMusic(StoreName(U"\\Track16.mp3"));
    SetInt(Global(648), 1);
    SetInt(Var(self, 62), 0);
    // The number of masks is the number of frames in the sprite, less one when global 627 is set.
    SetInt(Var(self, 147), vrt::Builtin_sprite_get_number(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle()));
    if (Truth(Global(627))) SubInt(Var(self, 147), 1);
    SetInt(Var(self, 221), 0);
    SetReal(Var(self, 321), RoomHeight() + 40);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 79), 1);
    SetInt(Var(self, 61), 0);
    SetInt(Var(self, 459), 8);
    {
        Tmp none;
        Set(Global(618), CurrentRoom(none));
    }
    // Texts 0 to 25 have consecutive ids, while entry 26 stands apart from that run. Entry 25 gets
    // name 1242 and description 1268, and the next id, 1269, is the one used below for locked
    // masks.
    for (uint32_t i = 0; i < 27; ++i) SetLocalTextElement(self, 144, i, i < 26 ? 1217 + static_cast<int32_t>(i) : 1883);
    for (uint32_t i = 0; i < 27; ++i) SetLocalTextElement(self, 191, i, i < 26 ? 1243 + static_cast<int32_t>(i) : 1884);
    SetInt(Var(self, 257), 32);
    SetInt(Global(72), 0);
    // The highlight starts on the mask chosen last. It must be copied before global 58 is cleared,
    // or the highlight would begin at 0 each time.
    Set(Var(self, 62), Global(58));
    SetInt(Global(58), 0);
    SetInt(Var(self, 46), 0);
    // Goes through indices 0 to variable 147 inclusive, one further than the highlight can move,
    // so a frame left out of the count above has its name checked too. Locked masks lose only
    // their name; the description list is not touched.
    Repeat([&] { return Box(PlusInt(Var(self, 147), 1)); },
           [&] {
               Tmp state = Element(Global(147), Var(self, 46));
               if (EqInt(state, 0)) {
                   Tmp name = Element(Var(self, 144), Var(self, 46));
                   SetLocalText(name, 1269);
               }
               AddInt(Var(self, 46), 1);
           });
    SetInt(Global(691), 0);
    SetInt(Var(self, 320), 1);
    // Asks for ApplyChosenMask, which Object1_Step runs when it finds this flag at 1.
    SetInt(Global(656), 1);
    WithObject(Object<44>(), self, [](Self player, Self) { TiltViewTowardsRoomCentre(player); });
    // Puts the checkpoint off until the alarm event, so it is written after this creation code has
    // finished.
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetInt(alarm, 1);
}

void Object137_Alarm0(Self self, Self /*other*/) {
    // The order matters: the checkpoint is written while the request in global 656 has not yet
    // been withdrawn here.
    WriteCheckpointHoldingPlayer(self);
    SetInt(Global(656), 0);
}

void Object137_KeyPress13(Self self, Self other) {
    if (!PadScheme()) RunScript(scripts::ConfirmMaskSelection, self, other);
}

// The highlight runs from 0 to variable 147 minus 1 and wraps round. With 5 masks, a step down
// from 4 gives 5, which is past the last index 4, so it becomes 0.
void Object137_KeyPress83(Self self, Self /*other*/) {
    if (!MaskMoveAccepted(self)) return;
    AddInt(Var(self, 62), 1);
    Tmp last = Box(MinusInt(Var(self, 147), 1));
    if (Greater(Var(self, 62), last)) SetInt(Var(self, 62), 0);
}

void Object137_KeyPress87(Self self, Self /*other*/) {
    if (!MaskMoveAccepted(self)) return;
    SubInt(Var(self, 62), 1);
    // The same wrap the other way: with 5 masks, a step up from 0 gives -1, which becomes 4.
    if (LtInt(Var(self, 62), 0)) Set(Var(self, 62), MinusInt(Var(self, 147), 1));
}

}  // namespace handlers
}  // namespace vgame
