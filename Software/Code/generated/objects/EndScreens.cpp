// The screens around the game's end and its scenes: the darkness overlay
// 590 with its hold-to-skip, the credits 572 and the ending credits 755, the
// level title card 730, the answer choice 750, the new-friends screen 778
// and the date card 716. Their page and credit names are placeholders of
// ours in the stated shapes (line counts, empty lines, order).
#include <string>

#include "LightMotes.h"
#include "vgame/CreationCode.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Host.h"

namespace vgame {
namespace handlers {

void Object590_Create(Self self, Self other);
void Object590_Mouse51(Self self, Self other);
void Object590_Mouse57(Self self, Self other);
void Object572_Create(Self self, Self other);
void Object572_Alarm0(Self self, Self other);
void Object572_Mouse53(Self self, Self other);
void Object572_KeyPress27(Self self, Self other);
void Object755_Create(Self self, Self other);
void Object755_KeyPress27(Self self, Self other);
void Object730_Create(Self self, Self other);
void Object750_Create(Self self, Self other);
void Object750_Mouse53(Self self, Self other);
void Object778_Create(Self self, Self other);
void Object778_Mouse53(Self self, Self other);
void Object716_Create(Self self, Self other);
void Object716_Alarm2(Self self, Self other);

}  // namespace handlers

namespace {

using slice::View0Real;

double ViewW() { return View0Real(vrt::Builtins().view_wview); }
double ViewH() { return View0Real(vrt::Builtins().view_hview); }

// Alarm entries count down in steps, so `steps` is the delay before the matching alarm event. An
// alarm fires once, and a repeating one has to be set again by its own handler.
void SetAlarm(Self self, uint32_t alarm, int32_t steps) {
    Tmp counter = Element(Var(self, vrt::kVarAlarm), alarm);
    SetInt(counter, steps);
}

// An id that yields no text value gives an empty string, so the long concatenations below lose
// that heading but keep their line breaks.
ScriptString LocalText(int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    return text.handle().IsEmpty() ? ScriptString() : vrt::StringOf(*text.handle().value);
}

// `count` placeholder names from `first` on, `separator` between them.
ScriptString Names(int first, int count, const char32_t* separator, bool capitals = true) {
    // The separator goes between names, not after the last, so callers add their own trailing
    // breaks: Names(36, 2, U"#") gives "CREDIT NAME 36#CREDIT NAME 37". With `count` 0 the result
    // is empty.
    ScriptString out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += separator;
        const std::string n = std::to_string(first + i);
        out += capitals ? U"CREDIT NAME " : U"Credit name ";
        out += ScriptString(n.begin(), n.end());
    }
    return out;
}

// The port credit's heading: text 1873 when global 617 or 581 is set, else
// 1889 while global 687 is set, else 1890.
int32_t PortHeading() {
    if (Truth(Global(617)) || Truth(Global(581))) return 1873;
    return Truth(Global(687)) ? 1889 : 1890;
}

void UnlockNamed(Self self, Self other, const char32_t* name) {
    Tmp key = Text(name);
    Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
}

void FreeSurfaceIn(int32_t global) { vrt::Builtin_surface_free(slice::SurfaceOf(Global(global))); }

// Overwrites the handle held in the global without freeing it, so FreeSurfaceIn has to run first
// or the old surface is left allocated. The new one still needs clearing before its content can be
// relied on.
void NewViewSurface(int32_t global) {
    Global(global).AssignSurface(vrt::Builtin_surface_create(ViewW(), ViewH()));
}

// ------------------------------------------------------------ the credits

// The names of the credits' 15 pages: two lines on page 0 (the second
// beginning with "& "), page 3 the same name as page 2.
ScriptString PageNames(uint32_t page) {
    // Names follow page + 2 except on pages 0 and 3: page 0 gives names 1 and 2, pages 2 and 3
    // both name 4, page 4 name 6 and page 14 name 16. The "#" is a line break in drawn text.
    if (page == 0) return Names(1, 1, U"") + U"#& " + Names(2, 1, U"");
    if (page == 3) return Names(4, 1, U"");
    return Names(static_cast<int>(page) + 2, 1, U"");
}

// Pages 6 to 14 share heading 1625. Object572_Alarm0 compares neighbouring entries to tell whether
// the heading changes with the page, so a run of equal ids matters here.
constexpr int32_t kPageHeadings[15] = {1626, 1627, 1628, 1629, 1630, 1631, 1625, 1625,
                                       1625, 1625, 1625, 1625, 1625, 1625, 1625};

// The closing text: ten sections, each a localised text and its literal.
ScriptString ClosingText() {
    // The name ranges follow one another without gaps, from 20 up to 98, so a changed count shifts
    // the first number of every later section. The text's height also decides in Object572_Mouse53
    // when a press stops setting variable 87 and sets variable 380 instead.
    ScriptString t;
    t += LocalText(1633) + U"#" + Names(20, 1, U"") + U"##" + Names(21, 8, U"#") + U"#####";
    t += LocalText(PortHeading()) + U"#" + Names(29, 1, U"") + U"##";
    t += LocalText(1874) + U"#" + Names(30, 1, U"") + U"##";
    t += LocalText(1875) + U"#" + Names(31, 5, U"#") + U"##";
    // Heading 1876 is followed by localised text 1881 instead of a name, so this section takes no
    // number from the sequence.
    t += LocalText(1876) + U"#";
    t += LocalText(1881) + U"##";
    t += LocalText(1877) + U"#" + Names(36, 2, U"#") + U"#####";
    t += LocalText(1634) + U"##" + Names(38, 21, U"#") + U"##" + Names(59, 1, U"") + U"##" + Names(60, 4, U"#") +
         U"######";
    t += LocalText(1635) + U"##" + Names(64, 35, U"#") + U"########";
    t += LocalText(1636);
    return t;
}

// The ending credits' text: eighteen sections, the headings lower-cased
// except the port heading and texts 1880, 1636 and 1643.
ScriptString EndingCreditsText() {
    // Lower-casing is applied to the localised text after lookup, so it works on whichever
    // language is loaded. Headings that must keep their capitals call LocalText directly.
    auto lower = [](int32_t id) { return vrt::Builtin_string_lower(LocalText(id)); };
    auto one = [](int n) { return Names(n, 1, U""); };
    const ScriptString rule = U"-----------";
    ScriptString t;
    t += lower(1640) + U"##" + one(1) + U"####";
    t += lower(1641) + U"##" + one(2) + U"##& " + one(3) + U"####";
    t += lower(1642) + U"##" + one(4) + U"####";
    t += lower(1628) + U"##" + one(5) + U"####";
    // Name 5 appears under both 1628 and 1629 on purpose of the numbering: the next section goes
    // on with 6, so the two headings show the same name.
    t += lower(1629) + U"##" + one(5) + U"######";
    t += lower(1630) + U"##" + one(6) + U"####";
    t += lower(1631) + U"##" + one(7) + U"####";
    t += LocalText(PortHeading()) + U"##" + one(8) + U"##" + rule + U"###";
    t += lower(1874) + U"##" + one(9) + U"###";
    t += lower(1875) + U"##" + Names(10, 5, U"##") + U"###";
    t += lower(1876) + U"##";
    t += LocalText(1880) + U"###";
    t += lower(1877) + U"##" + Names(15, 2, U"##") + U"######";
    t += lower(1633) + U"##" + one(17) + U"##" + rule + U"##" + Names(18, 8, U"##") + U"######";
    t += lower(1625) + U"##" + Names(26, 9, U"##") + U"######";
    // From name 48 on `capitals` is false, which gives "Credit name 48" instead of "CREDIT NAME
    // 48".
    t += lower(1634) + U"####" + Names(35, 13, U"##") + U"####" + Names(48, 1, U"", false) + U"###" +
         Names(49, 1, U"", false) + U"####" + Names(50, 1, U"", false) + U"###" + Names(51, 4, U"##", false) +
         U"###########";
    t += LocalText(1636) + ScriptString(26, U'#');
    t += LocalText(1643);
    return t;
}

}  // namespace

namespace handlers {

// ------------------------------------------------------- darkness overlay

void Object590_Create(Self self, Self) {
    if (self == nullptr) return;
    { Tmp light = CreateAt(X(self), Y(self), Object<793>()); }
    // Global 75 may still hold a surface, since other screens here use the same global. It is
    // freed before the handle is overwritten.
    if (slice::SurfaceExists(Global(75))) FreeSurfaceIn(75);
    Global(75).AssignSurface(vrt::Builtin_surface_create(ViewW() + 33, ViewH() + 33));
    // The target must be reset after the clear, otherwise all later drawing would land on this
    // surface instead of the screen.
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(75)));
    vrt::Builtin_draw_clear(slice::Colour(vrt::Builtins().c_white));
    vrt::Builtin_surface_reset_target();
    for (int32_t v : {298, 13, 218}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 79), 1);
    // The two callables read view 0's size each time they are called, so a position always falls
    // within the view as it is at that moment.
    SeedLightMotes(
        self, 29,
        [] {
            Tmp width = View0(vrt::Builtins().view_wview);
            return RandomOf(width);
        },
        [] {
            Tmp height = View0(vrt::Builtins().view_hview);
            return RandomOf(height);
        });
}

// Runs once per step while the right button is held. Variable 218 counts from 0: the first 30
// steps only raise it to 30, and the 31st goes on to the skip. It then stays at 30, so the writes
// below repeat until the button is released, each time with the same values.
void Object590_Mouse51(Self self, Self) {
    if (self == nullptr) return;
    if (LtInt(Var(self, 218), 30)) {
        AddInt(Var(self, 218), 1);
        return;
    }
    {
        Tmp fade = Field(Object<1>(), 67);
        SetInt(fade, 1);
    }
    {
        Tmp target = Field(Object<1>(), 78);
        Set(target, Room<44>());
    }
    {
        Tmp plain = Field(Object<1>(), 151);
        SetInt(plain, 1);
    }
    {
        Tmp music = Field(Object<1>(), 168);
        SetInt(music, 0);
    }
    Set(Global(254), Room<42>());
    Set(Global(574), Room<12>());
}

// Releasing the button starts the count over, so short holds do not add up: 29 steps, a release
// and 29 more skip nothing.
void Object590_Mouse57(Self self, Self) {
    if (self != nullptr) SetInt(Var(self, 218), 0);
}

// ------------------------------------------------------------- credits 572

void Object572_Create(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    {
        // Both entries are set before WriteSaveFiles runs; moved below it, they would still have
        // their old values during that save.
        Tmp done = Element(Global(197), 15u);
        SetInt(done, 1);
        Tmp grade = Element(Global(182), 15u);
        SetInt(grade, 15);
    }
    RunScript(scripts::WriteSaveFiles, self, other);
    // Headings (variable 240) and names (variable 262) are parallel arrays indexed by page, and
    // variable 98 is the page index into them.
    for (uint32_t k = 0; k < 15; ++k) {
        SetLocalTextElement(self, 240, k, kPageHeadings[k]);
        Tmp names = Element(Var(self, 262), k);
        SetString(names, PageNames(k));
    }
    for (int32_t v : {98, 67, 395, 376, 352}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 302), 58);
    SetInt(Var(self, 43), 0);
    SetAlarm(self, 0, 320);
    SetInt(Var(self, 414), 0);
    SetString(Var(self, 415), ClosingText());
    // Freed without asking first: a value that holds no surface frees nothing.
    for (int32_t g : {75, 128, 111}) FreeSurfaceIn(g);
    // Three separate passes keep the order free, create, clear for each global. Clearing comes
    // last because a newly created surface has no defined content.
    for (int32_t g : {75, 128, 111}) NewViewSurface(g);
    for (int32_t g : {75, 128, 111}) ClearSurfaceTransparent(g);
    for (int k = 0; k < 24; ++k) {
        Tmp height = View0(vrt::Builtins().view_hview);
        // The height is drawn before the width. Swapping them would hand each piece other
        // coordinates for the same random sequence.
        const double y = RandomOf(height);
        Tmp width = View0(vrt::Builtins().view_wview);
        const double x = RandomOf(width);
        Tmp piece = CreateAt(x, y, Object<573>());
    }
    UnlockNamed(self, other, U"ACH_THE_END");
    SetInt(Var(self, 380), 0);
    SetInt(Var(self, 66), 0);
}

// Prepares the change of page: variable 395 tells whether the heading changes too, and variable 67
// is set to 1. The page index itself is not advanced here.
void Object572_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    // The limit of 14 keeps `next` within the 15 entries, as page 13 looks at entry 14 and page 14
    // takes the other branch.
    if (LtInt(Var(self, 98), 14)) {
        Tmp page = Box(Var(self, 98));
        Tmp next = Box(PlusInt(page, 1));
        Tmp heading = Element(Var(self, 240), page);
        Tmp following = Element(Var(self, 240), next);
        // From page 5 (heading 1631) to page 6 (1625) the result is 1; from page 6 to page 7, both
        // 1625, it is 0.
        SetInt(Var(self, 395), Equal(heading, following) ? 0 : 1);
        SetInt(Var(self, 67), 1);
    } else {
        // On the last page there is no following heading to compare, so the change counts as a
        // full one, and variable 414 marks that the pages are through.
        SetInt(Var(self, 395), 1);
        SetInt(Var(self, 67), 1);
        SetInt(Var(self, 414), 1);
    }
    // Set again on both paths, so the event returns every 320 steps.
    SetAlarm(self, 0, 320);
}

void Object572_Mouse53(Self self, Self) {
    if (self == nullptr || EqInt(Global(19), 1)) return;
    // The height is measured with the font set at that moment. With a text 2000 high, presses set
    // variable 87 while variable 302 is below 2128, and from 2128 on they set variable 380.
    const double end = vrt::Builtin_string_height(vrt::StringOf(Var(self, 415))) + 128.0;
    if (LtReal(Var(self, 302), end)) {
        SetInt(Var(self, 87), 1);
        return;
    }
    SetInt(Var(self, 380), 1);
}

// Esc sets variable 380 directly, without the check on variable 302 that a mouse press has to
// pass.
void Object572_KeyPress27(Self self, Self) {
    if (self != nullptr && !EqInt(Global(19), 1)) SetInt(Var(self, 380), 1);
}

// ----------------------------------------------------- ending credits 755

void Object755_Create(Self self, Self other) {
    if (self == nullptr) return;
    vrt::BuiltinGlobals& g = vrt::Builtins();
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    {
        Tmp done = Element(Global(197), 19u);
        SetInt(done, 1);
    }
    // Opening for writing and closing at once leaves an empty file, replacing any content it had.
    // Variable 86 keeps the handle afterwards, but it is closed and no longer usable.
    Var(self, 86).AssignFile(vrt::Builtin_file_text_open_write(slice::StoreName(U"\\exposed.lvl")));
    vrt::Builtin_file_text_close(Var(self, 86).GetFile());
    RunScript(scripts::WriteSaveFiles, self, other);
    // This is the same counter that Object778_Mouse53 spends on introductions; at 0 a press there
    // sets that screen's variable 67.
    SetInt(Global(227), 0);
    struct Ending {
        int32_t which;
        const char32_t* achievement;
        uint32_t entry;
        // A pointer to the room lookup rather than its result, so only the room of the matching
        // ending is looked up.
        ConstantRef (*room)();
    };
    // Global 636 picks at most one ending; any other value unlocks nothing and leaves global 367
    // alone. The achievement is requested whether or not the entry's flag is already set.
    for (const Ending& e : {Ending{0, U"ACH_THATS_IT", 18, Room<139>}, Ending{1, U"ACH_THAT_IS_IT", 20, Room<140>}}) {
        if (!EqInt(Global(636), e.which)) continue;
        UnlockNamed(self, other, e.achievement);
        Tmp flag = Element(Global(147), e.entry);
        // With the flag at 0 the entry is appended to list 607, whose length is global 587. For
        // ending 1 with a length of 2, 607[2] becomes 20 and the length 3.
        if (EqInt(flag, 0)) {
            Set(Global(574), e.room());
            Tmp entry = Int(static_cast<int32_t>(e.entry));
            SetGlobalElementChecked(607, Global(587), entry, "Ending credits");
            AddInt(Global(587), 1);
        }
        SetInt(Global(367), 0);
    }
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarX), -96);
    SetInt(Var(self, 63), 0);
    {
        // Gives variable 263 a random start within 6 pixels of y: for y = 100 it lies between 94
        // and 106. Variable 450 keeps the unshifted y.
        Tmp r = Real(Random(12.0));
        Tmp base = Box(MinusInt(Var(self, vrt::kVarY), 6));
        Set(Var(self, 263), Plus(base, r));
        Set(Var(self, 450), Var(self, vrt::kVarY));
    }
    for (int32_t v : {43, 67, 66}) SetInt(Var(self, v), 0);
    Set(Var(self, 302), *g.room_height.value);
    {
        Tmp grade = Element(Global(182), 19u);
        SetInt(grade, 15);
    }
    Set(Var(self, 349), *g.current_time.value);
    SetString(Var(self, 451), EndingCreditsText());
}

void Object755_KeyPress27(Self self, Self) {
    // Variable 67 at 1 means the end has already been started. Without this check a second press
    // would put the new sprite back to its first frame.
    if (self == nullptr || EqInt(Global(19), 1) || EqInt(Var(self, 67), 1)) return;
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1246>());
    SetInt(Var(self, 67), 1);
}

// -------------------------------------------------- level title card 730

void Object730_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetString(Global(666), vrt::Builtin_CurrentMusicName());
    RunScript(scripts::FreeLayerSurfaces, self, other);
    if (EqInt(Global(586), 1)) RunScript(scripts::BuildRoomSequenceList, self, other);
    {
        // Level numbers start at 1 and the entries of global 197 at 0, so level 5 marks entry 4.
        // The mark is made before WriteSaveFiles runs.
        Tmp level = CallScript(scripts::GetLevelNumberForRoom, self, other);
        Tmp index = Box(MinusInt(level, 1));
        Tmp reached = Int(1);
        SetGlobalElementChecked(197, index, reached, "Level title card");
    }
    RunScript(scripts::WriteSaveFiles, self, other);
    SetAlarm(self, 0, 300);
    SetUpTitleCard(self, 1347, 11);
}

// ---------------------------------------------------- answer choice 750

void Object750_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, 134), 0);
    SetInt(Global(43), 0);
    for (int32_t v : {43, 61, 110}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 104), 15);
    for (int32_t v : {438, 439}) SetInt(Var(self, v), 0);
    Set(Var(self, 65), Sprite<374>());
    for (int32_t v : {229, 271}) SetInt(Var(self, v), 0);
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetInt(Var(self, 319), 1);
    // The ids alternate between the two arrays: question 0 uses 1117 and 1118, question 4 uses
    // 1125 and 1126. Variable 323 holds the first choice of each question, variable 324 the
    // second.
    for (uint32_t k = 0; k < 5; ++k) {
        SetLocalTextElement(self, 323, k, 1117 + 2 * static_cast<int32_t>(k));
        SetLocalTextElement(self, 324, k, 1118 + 2 * static_cast<int32_t>(k));
    }
    for (int32_t v : {277, 67}) SetInt(Var(self, v), 0);
    Set(Var(self, 50), Sprite<1236>());
    for (int32_t v : {223, 98}) SetInt(Var(self, v), 0);
    // -1 means no choice is made yet, and Object750_Mouse53 ignores presses in the choosing stage
    // until this changes. With global 19 at 1 the first choice is selected from the start.
    SetInt(Var(self, 62), -1);
    if (EqInt(Global(19), 1)) SetInt(Var(self, 62), 0);
    SetInt(Var(self, 13), 0);
    SetReal(Var(self, vrt::kVarImageXScale), 1.5);
    SetReal(Var(self, vrt::kVarImageYScale), 1.5);
}

// Variable 319 selects the stage: at 1 a press confirms the choice held in variable 62, otherwise
// it turns the pages of the answer, then moves to the next question, and after the fifth sets
// variable 271.
void Object750_Mouse53(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1) || GtInt(Var(self, 13), 0)) return;
    // Blocks further presses until variable 13 is back at 0, so one click cannot both confirm a
    // choice and turn a page.
    SetInt(Var(self, 13), 2);
    if (EqInt(Var(self, 319), 1)) {
        if (!GtInt(Var(self, 62), -1)) return;
        Tmp question = Box(Var(self, 277));
        if (EqInt(Var(self, 62), 0)) {
            Tmp answer = Element(Var(self, 323), question);
            RunScript(scripts::FillTopicPages, self, other, answer);
        } else if (EqInt(Var(self, 62), 1)) {
            Tmp answer = Element(Var(self, 324), question);
            RunScript(scripts::FillTopicPages, self, other, answer);
        }
        SetInt(Var(self, 223), 1);
        return;
    }
    // Page and `next` are both read from variable 124, so that array needs entries up to and
    // including the index in variable 73.
    if (Less(Var(self, 98), Var(self, 73))) {
        Tmp page = Box(Var(self, 98));
        Tmp next = Box(PlusInt(page, 1));
        Tmp speaker = Element(Var(self, 124), page);
        Tmp following = Element(Var(self, 124), next);
        // The two comparisons together mean "not equal": variable 223 is set only when the speaker
        // changes. For speakers 0, 0, 1 the first turn leaves it alone and the second sets it.
        if (Greater(speaker, following)) SetInt(Var(self, 223), 1);
        if (Less(speaker, following)) SetInt(Var(self, 223), 1);
        AddInt(Var(self, 98), 1);
    } else if (LtInt(Var(self, 277), 4)) {
        SetInt(Var(self, 319), 1);
        AddInt(Var(self, 277), 1);
        SetInt(Var(self, 223), 1);
        SetInt(Var(self, 98), 0);
    } else {
        SetInt(Var(self, 271), 1);
    }
}

// ---------------------------------------------------- new friends 778

void Object778_Create(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    FreeSurfaceIn(75);
    NewViewSurface(75);
    ClearSurfaceTransparent(75);
    {
        Tmp width = View0(vrt::Builtins().view_wview);
        Set(Var(self, 127), PlusInt(width, 40));
    }
    // Searches for the first entry of global 590 not yet met. Variable 98 is that entry plus 7:
    // with entries 0 to 2 met it ends at 10. The search stops at entry 15 whatever its flag, so
    // variable 98 never leaves the loop above 22.
    SetInt(Var(self, 98), 7);
    for (;;) {
        Tmp entry = Box(MinusInt(Var(self, 98), 7));
        Tmp met = Element(Global(590), entry);
        if (!(EqInt(met, 1) && LtInt(entry, 15))) break;
        AddInt(Var(self, 98), 1);
    }
    for (int32_t v : {43, 48, 79, 499, 258, 67, 66}) SetInt(Var(self, v), 0);
    for (uint32_t k = 0; k < 23; ++k) SetLocalTextElement(self, 194, k, 1369 + static_cast<int32_t>(k));
}

// The first press introduces the entry found by Create, each later one moves on to the next entry.
// Every introduction takes one from global 227, and once that is used up a press sets variable 67.
void Object778_Mouse53(Self self, Self other) {
    if (self == nullptr || EqInt(Global(19), 1)) return;
    if (LeInt(Global(227), 0)) {
        SetInt(Var(self, 67), 1);
        return;
    }
    // Variable 79 separates the first introduction, which must not advance variable 98, from the
    // later ones, which do.
    if (EqInt(Var(self, 79), 0)) {
        SubInt(Global(227), 1);
        Tmp entry = Box(MinusInt(Var(self, 98), 7));
        Tmp met = Int(1);
        SetGlobalElementChecked(590, entry, met, "New friends");
        SetInt(Var(self, 79), 1);
        RunScript(scripts::CheckNewFriendsAchievement, self, other);
        return;
    }
    // Later presses are ignored until variable 48 has reached 1 and variable 258 is back at 0. The
    // code below sets 258 to 1, so a quick second press cannot spend another introduction.
    if (!(GeInt(Var(self, 48), 1) && LeInt(Var(self, 258), 0))) return;
    // Past the last of the 16 entries nothing is left to introduce: the
    // press ends the screen as when no introduction is left.
    if (GeInt(Var(self, 98), 22)) {
        SetInt(Var(self, 67), 1);
        return;
    }
    SubInt(Global(227), 1);
    SetInt(Var(self, 258), 1);
    vrt::Builtin_sound_play(Sound<45>().value().GetSound());
    // Advanced before the entry is computed, so the mark goes to the newcomer: from 10 to 11 marks
    // entry 4. The check above keeps the entry at 15 or below.
    AddInt(Var(self, 98), 1);
    Tmp entry = Box(MinusInt(Var(self, 98), 7));
    Tmp met = Int(1);
    SetGlobalElementChecked(590, entry, met, "New friends");
    RunScript(scripts::CheckNewFriendsAchievement, self, other);
}

// ---------------------------------------------------------- date card 716

void Object716_Create(Self self, Self other) {
    if (self == nullptr) return;
    vrt::BuiltinGlobals& g = vrt::Builtins();
    SetInt(Var(self, 315), 23);
    // Index 3 picks the last of the four month texts loaded next, id 1494.
    SetInt(Var(self, 377), 3);
    for (uint32_t k = 0; k < 4; ++k) SetLocalTextElement(self, 378, k, 1491 + static_cast<int32_t>(k));
    for (int32_t v : {13, 568}) SetInt(Var(self, v), 5);
    for (int32_t v : {79, 63}) SetInt(Var(self, v), 0);
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    // 1 centres the text both ways, so the coordinates used below are the middle of the date, not
    // its top left corner.
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    {
        // Builds month, space, day, ordinal suffix, comma and text 1490 in that order. The day
        // goes to the suffix script as the string "23", not as a number.
        const ScriptString day = vrt::Builtin_string(&VarHandle(self, 315));
        Tmp dayText = Text(day);
        Tmp suffix = CallScript(scripts::GetOrdinalSuffix, self, other, dayText);
        Tmp month = Element(Var(self, 378), Var(self, 377));
        Tmp date = Box(Concat(month, U" "));
        Tmp withDay = Box(Concat(date, day.c_str()));
        Tmp withSuffix = Box(Plus(withDay, suffix));
        Tmp withComma = Box(Concat(withSuffix, U", "));
        Tmp line = Text(LocalText(1490));
        Set(Var(self, 83), Plus(withComma, line));
    }
    Var(self, 237).AssignSurface(vrt::Builtin_surface_create(ViewW(), ViewH()));
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Var(self, 237)));
    // Alpha 0 leaves the surface transparent, so that only the letters cover what lies behind it.
    vrt::Builtin_draw_clear_alpha(slice::Colour(g.c_black), 0);
    vrt::Builtin_draw_set_color(slice::Colour(g.c_gray));
    const ScriptString date = vrt::StringOf(Var(self, 83));
    // The grey copy, one pixel right and down, is drawn first so that the white one lies over it
    // and the grey shows as a shadow.
    vrt::Builtin_draw_text_transformed(ViewW() / 2 + 1, ViewH() / 2 + 1, date, 1, 1, 0);
    vrt::Builtin_draw_set_color(slice::Colour(g.c_white));
    vrt::Builtin_draw_text_transformed(ViewW() / 2, ViewH() / 2, date, 1, 1, 0);
    // Must come before the black clear further down, which would otherwise fill this surface and
    // wipe out the date.
    vrt::Builtin_surface_reset_target();
    SetInt(Var(self, 48), 0);
    SetAlarm(self, 1, 60);
    SetInt(Var(self, 46), 0);
    SetInt(Var(self, 67), 100);
    SetInt(Var(self, 218), 0);
    SetInt(Var(self, 69), 0);
    vrt::Builtin_draw_clear(slice::Colour(g.c_black));
    vrt::Builtin_sound_play(Sound<60>().value().GetSound());
    Set(Var(self, 369), *g.current_time.value);
}

// Goes by room order rather than by a room id, so the place of this card's room in the list
// decides what follows.
void Object716_Alarm2(Self, Self) { vrt::Builtin_room_goto_next(); }

}  // namespace handlers
}  // namespace vgame
