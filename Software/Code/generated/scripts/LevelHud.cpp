// The level's head-up display in screen space: the combo payout and the
// displayed score's steps, the score, weapon and hint texts, and the drawing
// of three boxes and up to six wobbling, tilting texts whose colours cycle
// between aqua, fuchsia, white and maroon. `DrawLevelHud` (object 1's draw)
// and `DrawLevelHudVariant` (object 98's) share their steps through one
// table of their differences; `DrawWeaponLineOverlay` draws the weapon line
// alone.
#include "vgame/CreationCode.h"
#include "vgame/DrawBlocks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Maths.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace {

using slice::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
double ViewW() { return slice::View0Real(B().view_wview); }
double ViewH() { return slice::View0Real(B().view_hview); }

// Instance slots of the drawing instance.
constexpr int32_t kPhase = 43, kColourA = 54, kColourB = 55, kEmphasis = 148, kLineHeight = 142;
constexpr int32_t kWeaponText = 160, kWeaponFlag = 173, kCapacity = 176, kScoreText = 230, kCycle = 284;
constexpr int32_t kHintText = 243, kHintShown = 305, kComboStep = 464;

int32_t Count(const ConstantRef& object) { return vrt::Builtin_instance_number(object.value().ToObjectTable()); }

ScriptString StringOfValue(ScriptValueInterface& value) {
    Tmp v = Box(value);
    return vrt::Builtin_string(&v.handle());
}
Tmp TextId(int32_t id) {
    Tmp t;
    MakeText(t.handle(), id);
    return t;
}
// string(v) + text id, as a new string value.
Tmp NumberAndText(ScriptValueInterface& v, int32_t id) {
    Tmp out = Text(StringOfValue(v));
    Tmp word = TextId(id);
    Append(out, vrt::StringOf(word));
    return out;
}
void SetTextId(ScriptValueInterface& slot, int32_t id) {
    Tmp t = TextId(id);
    Set(slot, t);
}
const ScriptString& TextIn(Self self, int32_t slot) { return vrt::StringOf(Var(self, slot)); }

// ------------------------------------------------------- combo and score

// The differences of the two head-up display scripts.
struct Hud {
    bool level;  // DrawLevelHud: popup, achievements, list, capped timer
    // Amounts added to the displayed score per frame, largest gap first; the last one applies to
    // the gaps that remain.
    int32_t steps[4];
    int32_t smallGap;  // the third rule's gap
    // The base that Payout adds before multiplying by the combo count.
    int32_t payoutBase;
    // True limits the weapon test to the shared sprites.
    bool variantGroups;
};
constexpr Hud kLevelHud{true, {500, 100, 20, 1}, 20, 300, false};
constexpr Hud kVariantHud{false, {200, 50, 5, 1}, 25, 100, true};

// (base + 125 k) k
Tmp Payout(ScriptValueInterface& k, int32_t base) {
    // The count enters twice, so long combos pay far more: with base 100, a count of 3 gives (375
    // + 100) * 3 = 1425.
    Tmp scaled = Box(TimesInt(k, 125));
    Tmp sum = Box(PlusInt(scaled, base));
    return Box(Times(sum, k));
}

void Unlock(Self self, Self other, const char32_t* key) {
    Tmp name = Text(key);
    Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, name);
}

// Announces a finished combo of k. The caller has made sure that object 44 exists, as the popup is
// placed 32 pixels above it.
void ComboPopup(Self self, Self other, ScriptValueInterface& k) {
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Tmp popup = CreateAt(px->ToReal(), py->ToReal() - 32, Object<24>());
    Set(Var(self, 42), popup);
    {
        Tmp text = NumberAndText(k, 1526);
        Append(text, U"#+");
        Tmp shown = Payout(k, 100);
        Append(text, StringOfValue(shown));
        Tmp target = Field(Var(self, 42), 83);
        Set(target, text);
    }
    static const struct {
        int32_t least;
        const char32_t* key;
    } kCombos[] = {{4, U"ACH_COMBO_BEGINNER"},
                   {6, U"ACH_COMBO_INTERMEDIATE"},
                   {8, U"ACH_COMBO_PRO"},
                   {10, U"ACH_COMBO_MASTER"},
                   {12, U"ACH_COMBO_KING"}};
    // The thresholds do not exclude one another: a combo of 8 unlocks the entries for 4, 6 and 8.
    for (const auto& c : kCombos)
        if (GeInt(k, c.least)) Unlock(self, other, c.key);
    SetInt(Global(663), 1);
    // The combo is recorded only when global 575 holds a list.
    if (vrt::ValueList* list = Global(575).GetList(); list != nullptr) {
        Tmp entry = NumberAndText(k, 1526);
        vrt::ValueList::PushBack(list, entry.handle());
    }
    // Raises global 583 to 5 k + 10 but does not lower it: a combo of 4 offers 30.
    Tmp reach = Box(TimesInt(k, 5));
    Tmp offered = Box(PlusInt(reach, 10));
    if (Less(Global(583), offered)) Set(Global(583), offered);
}

void Pay(ScriptValueInterface& k, int32_t base) {
    // A combo of 1 pays nothing.
    if (!GtInt(k, 1)) return;
    Tmp p = Payout(k, base);
    Add(Global(105), p);
    Add(Global(643), p);
}

// Global 130 is the combo count and global 576 the time left to extend it. While time is left the
// function only counts down; once it has run out, the combo is paid and the count goes back to 0.
void ComboStep(Self self, Self other, const Hud& hud) {
    // A copy, so the count stays available for the payout.
    Tmp k = Box(Global(130));
    if (!GtInt(k, 0)) {
        SetInt(Global(576), 0);
        return;
    }
    if (hud.level) {
        // Caps the time left at 120 before it is counted down.
        if (GtInt(Global(576), 120)) SetInt(Global(576), 120);
        if (GtInt(Global(576), 0)) {
            SubInt(Global(576), 1);
            // Under mask 13 the timer runs down by 0.75 and becomes a real.
            if (EqInt(Global(58), 13)) AddReal(Global(576), 0.25);
            // The frame that brings the timer to 0 ends here as well, so the payout comes one
            // frame later: from 2 the timer goes to 1, then to 0, and the third frame pays.
            return;
        }
        Pay(k, hud.payoutBase);
        // The payout does not need object 44, but the popup does.
        if (GtInt(k, 1) && Exists(Object<44>())) ComboPopup(self, other, k);
        SetInt(Global(130), 0);
        return;
    }
    // Under mask 13 the variant takes 0.6 a frame instead of 1, which makes the time last longer.
    if (EqInt(Global(58), 13)) SetReal(Var(self, kComboStep), 0.6);
    else SetInt(Var(self, kComboStep), 1);
    // A value of 2 or more in global 608 ends the wait, and the combo is paid with time still
    // left.
    if (GtInt(Global(576), 0) && LtInt(Global(608), 2)) {
        Sub(Global(576), Var(self, kComboStep));
        return;
    }
    Pay(k, hud.payoutBase);
    SetInt(Global(130), 0);
}

// Lets the displayed score in global 591 run after the real one in global 105 and sets the
// emphasis flag while it is behind.
void ScoreStep(Self self, const Hud& hud) {
    ScriptValueInterface& shown = Global(591);
    ScriptValueInterface& score = Global(105);
    SetInt(Var(self, kEmphasis), Less(shown, score) ? 1 : 0);
    const int32_t gaps[3] = {1000, 200, hud.smallGap};
    bool moved = false;
    // The first rule that fits is the only one applied. With score 5000 and 3900 shown, the gap
    // exceeds 1000, so the level display adds 500 and shows 4400; the next frame adds 100. No step
    // is larger than its gap, so whole scores are not overshot.
    for (int i = 0; i < 3 && !moved; ++i) {
        Tmp bound = Box(MinusInt(score, gaps[i]));
        if (Less(shown, bound)) {
            AddInt(shown, hud.steps[i]);
            moved = true;
        }
    }
    if (!moved && Less(shown, score)) AddInt(shown, hud.steps[3]);
    // The emphasis also stays on when objects 6 and 53 are both gone, or when there is no object
    // 44, even if the scores agree.
    if (Count(Object<6>()) + Count(Object<53>()) == 0) SetInt(Var(self, kEmphasis), 1);
    if (!Exists(Object<44>())) SetInt(Var(self, kEmphasis), 1);
}

// ------------------------------------------------------------------ texts

void ScoreLine(Self self) {
    Tmp line = NumberAndText(Global(591), 1474);
    Set(Var(self, kScoreText), line);
}

// Raises the weapon line quickly: from -32 it gains 4 a frame up to 16 and then rests at 20, 13
// frames in all.
void SlideIn(Self self) {
    ScriptValueInterface& h = Var(self, kLineHeight);
    if (LtInt(h, 16)) AddInt(h, 4);
    else SetInt(h, 20);
}
// Lowers the line by 1 a frame down to -32, but only while an object 6 or 22 is left; otherwise it
// stays where it is.
void SlideOut(Self self) {
    if (Count(Object<6>()) + Count(Object<22>()) > 0 && GtInt(Var(self, kLineHeight), -32))
        SubInt(Var(self, kLineHeight), 1);
}
// The slow rise to 20, one pixel a frame, for the texts at the end of a level and after a death.
void Drift(Self self) {
    ScriptValueInterface& h = Var(self, kLineHeight);
    if (LtInt(h, 20)) AddInt(h, 1);
    else SetInt(h, 20);
}

// The weapon groups: a sprite of a group sets the flag and the capacity.
// The variant's column leaves out the later sprites and the fifth group.
struct WeaponGroup {
    int32_t capacity;
    // Both lists belong to the same capacity; levelOnly is skipped for the variant.
    std::vector<ConstantRef> shared, levelOnly;
};
const std::vector<WeaponGroup>& WeaponGroups() {
    static const std::vector<WeaponGroup> groups = {
        {24, {Sprite<57>(), Sprite<40>()}, {}},
        {30, {Sprite<177>(), Sprite<178>()}, {Sprite<327>(), Sprite<333>()}},
        {20, {Sprite<173>(), Sprite<174>()}, {Sprite<329>(), Sprite<335>()}},
        {6, {Sprite<175>(), Sprite<176>()}, {Sprite<328>(), Sprite<334>()}},
        {30, {}, {Sprite<1422>(), Sprite<1423>()}},
        {6, {Sprite<64>(), Sprite<41>()}, {}},
        {2, {Sprite<100>(), Sprite<95>(), Sprite<96>()}, {Sprite<330>(), Sprite<336>(), Sprite<337>()}},
        {13, {Sprite<137>(), Sprite<139>()}, {Sprite<325>(), Sprite<332>()}},
        {32, {Sprite<323>(), Sprite<324>()}, {Sprite<331>(), Sprite<338>()}},
    };
    return groups;
}
// Sets flag and capacity only on a match. The caller must clear the flag first, while the capacity
// keeps its old value for an ungrouped sprite. Object 44 must exist.
void TestWeaponGroups(Self self, bool variant) {
    Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
    // No sprite is listed in two groups, so the order of the groups does not affect the result.
    for (const WeaponGroup& g : WeaponGroups()) {
        bool in = false;
        for (const ConstantRef& s : g.shared) in = in || Equal(sprite, s);
        if (!variant)
            for (const ConstantRef& s : g.levelOnly) in = in || Equal(sprite, s);
        if (!in) continue;
        SetInt(Var(self, kWeaponFlag), 1);
        SetInt(Var(self, kCapacity), g.capacity);
    }
}
// With mask 10 in effect the capacity grows by a third, in every frame, of
// whatever the slot holds (an ungrouped sprite's old capacity keeps growing).
void BoostCapacity(Self self, ScriptValueInterface& base) {
    if (!(EqInt(Global(72), 1) && EqInt(Global(58), 10))) return;
    // Rounded up: 24 becomes 32, 30 becomes 40 and 6 becomes 8.
    SetInt(Var(self, kCapacity), vrt::Builtin_ceil(base.ToReal() * 1.33));
}
// string(A) + "/" + string(capacity) + text 1470, or text 1471.
void AmmunitionLine(Self self, ScriptValueInterface& ammunition) {
    // The flag tells whether the capacity belongs to the sprite now held; without it the number
    // would be left over from an earlier one.
    if (EqInt(Var(self, kWeaponFlag), 1)) {
        Tmp line = Text(StringOfValue(ammunition));
        Append(line, U"/");
        Append(line, StringOfValue(Var(self, kCapacity)));
        Tmp word = TextId(1470);
        Append(line, vrt::StringOf(word));
        Set(Var(self, kWeaponText), line);
    } else {
        SetTextId(Var(self, kWeaponText), 1471);
    }
}
// string(A) + " " + text 1472
void ShotsLine(Self self, ScriptValueInterface& ammunition) {
    Tmp line = Text(StringOfValue(ammunition));
    Append(line, U" ");
    Tmp word = TextId(1472);
    Append(line, vrt::StringOf(word));
    Set(Var(self, kWeaponText), line);
}
void DeathLine(Self self) {
    // With keys the line starts with the content of global 18; with a controller a fixed text is
    // enough.
    if (EqInt(Global(19), 0)) {
        Tmp line = Box(Concat(Global(18), U" "));
        Tmp word = TextId(1480);
        Tmp joined = Box(Plus(line, word));
        Set(Var(self, kWeaponText), joined);
    } else {
        SetTextId(Var(self, kWeaponText), 1481);
    }
}

// Lets the score text alternate between the score and the text `wait`, and sets the weapon text to
// a fixed one.
void EndOfLevelTexts(Self self, int32_t wait, int32_t weaponText) {
    ScriptValueInterface& cycle = Var(self, kCycle);
    // The counter runs from 240 down to 0 and starts again. Values 0 to 120 show the score for 121
    // frames, and 121 to 240 show the other text for 120.
    if (GtInt(cycle, 0)) SubInt(cycle, 1);
    else SetInt(cycle, 240);
    if (LtInt(Var(self, kCycle), 121)) {
        Tmp line = TextId(1475);
        Append(line, U" ");
        Append(line, StringOfValue(Global(591)));
        Tmp word = TextId(1474);
        Append(line, vrt::StringOf(word));
        // Replaces the line that ScoreLine stored earlier in the same frame.
        Set(Var(self, kScoreText), line);
    } else {
        SetTextId(Var(self, kScoreText), wait);
    }
    SetTextId(Var(self, kWeaponText), weaponText);
}

// Chooses the score and weapon texts. Later blocks overwrite what earlier ones stored, so their
// order is their priority: the weapon held, then the special case of objects 589 and 656, then the
// end of the level.
void TextStep(Self self, const Hud& hud) {
    SetInt(Var(self, kWeaponFlag), 0);
    if (Exists(Object<44>())) {
        Tmp ammunition = Field(Object<44>(), 49);
        // The capacity must be set before it is boosted, and both must be done before the line is
        // built from it.
        TestWeaponGroups(self, hud.variantGroups);
        BoostCapacity(self, Var(self, kCapacity));
        AmmunitionLine(self, ammunition);
        if (EqInt(Var(self, kWeaponFlag), 1)) SlideIn(self);
        else SlideOut(self);
        // Replaces the weapon line just made. The slide here comes on top of the one above, so the
        // height can change twice in one frame.
        if (hud.level && (Exists(Object<589>()) || Exists(Object<656>()))) {
            if (GtInt(ammunition, 0)) {
                SetInt(Var(self, kWeaponFlag), 1);
                ShotsLine(self, ammunition);
                SlideIn(self);
            } else {
                SetTextId(Var(self, kWeaponText), 1473);
                SlideOut(self);
            }
        }
        if (hud.level) {
            // The level display waits for global 69, which is raised when the level ends; the
            // variant waits until objects 6, 22 and 53 are all gone.
            if (!Truth(Global(69))) return;
            EndOfLevelTexts(self, 1476, 1477);
            if (Exists(Object<589>()) || Exists(Object<656>())) SetTextId(Var(self, kWeaponText), 1478);
        } else {
            if (Count(Object<6>()) + Count(Object<22>()) + Count(Object<53>()) != 0) return;
            EndOfLevelTexts(self, 1495, 1496);
        }
        Drift(self);
        return;
    }
    // Without object 44 the texts change only if an object 26 is present; otherwise the previous
    // ones stay.
    if (!Exists(Object<26>())) return;
    SetTextId(Var(self, kScoreText), 1479);
    DeathLine(self);
    Drift(self);
}

// With a controller (global 19 = 1) one text, with keys the other.
int32_t ByScheme(int32_t controller, int32_t keys) { return EqInt(Global(19), 1) ? controller : keys; }
bool HintDone(int32_t i) {
    Tmp flag = Element(Global(625), static_cast<uint32_t>(i));
    return EqInt(flag, 1);
}

// Picks one hint for rooms 14, 15 and 23. Each hint has a done flag in global 625, and a later
// test overwrites the text of an earlier one, so the order of the tests decides which is seen.
void HintStep(Self self, Self other) {
    SetInt(Var(self, kHintShown), 0);
    const bool room = InRoom(Room<14>()) || InRoom(Room<15>()) || InRoom(Room<23>());
    if (room && Exists(Object<44>())) {
        // Global 581 only changes the controller text; with keys it is 1483 in both cases.
        const int32_t first = ByScheme(Truth(Global(581)) ? 1860 : 1482, 1483);
        if (!HintDone(0)) {
            SetInt(Var(self, kHintShown), 1);
            SetTextId(Var(self, kHintText), first);
        }
        if (!HintDone(2) && Exists(Object<7>())) {
            SetInt(Var(self, kHintShown), 1);
            SetTextId(Var(self, kHintText), ByScheme(1484, 1485));
        }
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        // With an empty hand or sprite 133 there is no hint 3, and a hint 2 chosen above stays.
        if (Equal(sprite, Sprite<1>()) || Equal(sprite, Sprite<133>())) {
            SetInt(Var(self, 87), 1);
        } else if (!HintDone(3) && InRoom(Room<15>())) {
            SetInt(Var(self, kHintShown), 1);
            SetTextId(Var(self, kHintText), ByScheme(1486, 1487));
        } else if (!HintDone(0)) {
            // With any other sprite in hand, hint 0 takes the text back from hint 2 as long as it
            // is not done.
            SetTextId(Var(self, kHintText), first);
        }
        // Tested last, so hint 1 wins over the others.
        if (!HintDone(1) && (Exists(Object<22>()) || Exists(Object<299>()))) {
            SetInt(Var(self, kHintShown), 1);
            SetTextId(Var(self, kHintText), ByScheme(1488, 1489));
        }
        // Once global 69 is 1 no hint is shown, whichever was chosen.
        if (EqInt(Global(69), 1)) SetInt(Var(self, kHintShown), 0);
    }
    // Substituted again every frame, on the text already substituted.
    if (EqInt(Global(627), 1) && EqInt(Var(self, kHintShown), 1) && EqInt(Global(69), 0)) {
        Tmp hint = Share(VarHandle(self, kHintText));
        Tmp replaced = CallScript(scripts::ReplaceControlPlaceholders, self, other, hint);
        Set(Var(self, kHintText), replaced);
    }
}

// ---------------------------------------------------------------- drawing

void Colours(Self self) {
    // Derives both text colours from the phase. The factors 2.32 and 3 make the two blends run at
    // different speeds, so the colours do not simply repeat with each turn.
    const double phi = Var(self, kPhase).ToReal();
    const vrt::BuiltinGlobals& b = B();
    // The share of fuchsia swings between 0 and 1; phase 0 gives pure fuchsia.
    const ColorValue blend =
        Builtin_merge_color(Colour(*b.c_aqua.value), Colour(*b.c_fuchsia.value), 0.5 + Builtin_lengthdir_x(0.5, 2.32 * phi));
    // Mixes the blend with white by a share from 0 to 1; at phase 0 the result is pure white.
    Var(self, kColourA)
        .AssignColor(Builtin_merge_color(blend, Colour(*b.c_white.value), 0.5 + Builtin_lengthdir_x(0.5, 3 * phi)));
    // The minus sign keeps this blend at the other end of the swing: at phase 0 it is pure aqua.
    const ColorValue opposite =
        Builtin_merge_color(Colour(*b.c_aqua.value), Colour(*b.c_fuchsia.value), 0.5 - Builtin_lengthdir_x(0.5, 2.32 * phi));
    // The share of the opposite blend stays between 0.5 and 1, so maroon makes up half at most.
    // Phase 0 gives aqua.
    Var(self, kColourB)
        .AssignColor(Builtin_merge_color(Colour(*b.c_maroon.value), opposite, 0.75 + Builtin_lengthdir_x(0.25, 3 * phi)));
}

void SetFont(int32_t font) {
    // Any number other than 4 selects font 5.
    vrt::Builtin_draw_set_font(font == 4 ? Font<4>().value().GetFont() : Font<5>().value().GetFont());
}
int32_t EmphasisFont(Self self) { return EqInt(Var(self, kEmphasis), 0) ? 4 : 5; }
// Measures in the font that is set at that moment, so the matching SetFont has to come first.
double Width(Self self, int32_t slot) { return vrt::Builtin_string_width(TextIn(self, slot)); }
void TextAt(Self self, int32_t slot, double x, double y, double scale, double angle) {
    vrt::Builtin_draw_text_transformed(x, y, TextIn(self, slot), scale, scale, angle);
}
// This overload draws a filled rectangle; the Box calls with one value in the functions above make
// a script value instead.
void Box(double x1, double y1, double x2, double y2) { vrt::Builtin_draw_rectangle(x1, y1, x2, y2, false); }

void WeaponBox(Self self, double h) {
    const double lift = Var(self, kLineHeight).ToReal();
    // The box is 22 pixels high around the line. At height 20 it reaches from h - 31 to h - 9; at
    // -32 it starts at h + 21, below the view.
    Box(0, h - lift - 11, Width(self, kWeaponText) + 24, h - lift + 11);
}
// Draws the boxes first and then each text twice: a lower layer in colour B and an upper one in
// colour A, shifted to the opposite side of a small circle.
void Draw(Self self, bool hint) {
    const double w = ViewW(), h = ViewH();
    const double phi = Var(self, kPhase).ToReal();
    const vrt::BuiltinGlobals& b = B();
    // The score box is measured in the font the score is drawn with, which depends on the
    // emphasis.
    SetFont(EmphasisFont(self));
    vrt::Builtin_draw_set_color(Colour(*b.c_black.value));
    Box(w - Width(self, kScoreText) - 24, 8, w, 32);
    SetFont(4);
    WeaponBox(self, h);
    const bool hintShown = hint && EqInt(Var(self, kHintShown), 1);
    if (hintShown) {
        // The hint is drawn at scale 0.75, so half its drawn width is 0.375 of the measured one:
        // 200 gives 75.
        const double half = 0.375 * Width(self, kHintText);
        Box(w / 2 - half - 3, h - 22, w / 2 + half + 3, h + 3);
    }
    SetFont(EmphasisFont(self));
    vrt::Builtin_draw_set_color(Colour(Var(self, kColourB)));
    // Computed while the emphasis font is still set, and used again for the upper layer after the
    // font has changed. The text ends 18 pixels from the right edge and starts 6 inside its box.
    const double scoreX = w - 18 - Width(self, kScoreText) / 2;
    // The text circles at a radius of 1 pixel and tilts by up to 2 degrees; the tilt follows the
    // phase at 1.34 times the speed.
    TextAt(self, kScoreText, scoreX + Builtin_lengthdir_x(1, phi), 20 + Builtin_lengthdir_y(1, phi), 1,
           Builtin_lengthdir_x(2, 1.34 * phi));
    SetFont(4);
    if (hintShown)
        TextAt(self, kHintText, w / 2 + Builtin_lengthdir_x(0.5, phi), h - 11 + Builtin_lengthdir_x(0.5, phi), 0.75,
               Builtin_lengthdir_x(2, 1.34 * phi + 90));
    // At -32 SlideOut has finished and the weapon text is left out.
    const bool weaponShown = GtInt(Var(self, kLineHeight), -32);
    const double lift = Var(self, kLineHeight).ToReal();
    const double weaponX = Width(self, kWeaponText) / 2 + 18;
    if (weaponShown)
        TextAt(self, kWeaponText, weaponX + Builtin_lengthdir_x(1, phi), h - lift + Builtin_lengthdir_y(1, phi), 1,
               Builtin_lengthdir_x(2, 1.34 * phi));
    vrt::Builtin_draw_set_color(Colour(Var(self, kColourA)));
    // Turning the phase by 180 puts this layer on the other side of the circle, up to 2 pixels
    // from the lower one; its tilt lags by 10 degrees of phase.
    if (weaponShown)
        TextAt(self, kWeaponText, weaponX + Builtin_lengthdir_x(1, phi - 180),
               h - lift + Builtin_lengthdir_y(1, phi - 180), 1, Builtin_lengthdir_x(2, 1.34 * phi - 10));
    if (hintShown)
        TextAt(self, kHintText, w / 2 + Builtin_lengthdir_x(0.5, phi - 180),
               h - 11 + Builtin_lengthdir_x(0.5, phi - 180), 0.75, Builtin_lengthdir_x(2, 1.34 * phi + 100));
    if (EqInt(Var(self, kEmphasis), 0)) {
        SetFont(4);
    } else {
        // With the emphasis on, the upper score layer is white and in font 5; otherwise colour A
        // is still set from above.
        vrt::Builtin_draw_set_color(Colour(*b.c_white.value));
        SetFont(5);
    }
    TextAt(self, kScoreText, scoreX + Builtin_lengthdir_x(1, phi - 180), 20 + Builtin_lengthdir_y(1, phi - 180), 1,
           Builtin_lengthdir_x(2, 1.34 * phi - 10));
}

void RunHud(Self self, Self other, const Hud& hud) {
    // Starts the view area at (0, 0), so the coordinates that follow are screen positions and not
    // room positions.
    vrt::Builtin_SetViewArea(0, 0, ViewW(), ViewH(), 0);
    // The order matters: a combo paid here already counts in the gap that ScoreStep closes,
    // ScoreLine prints the result, and TextStep may then replace that text before Draw shows it.
    ComboStep(self, other, hud);
    ScoreStep(self, hud);
    ScoreLine(self);
    Colours(self);
    // 1 a frame, 8 while the emphasis flag (always 0 or 1 here) is set.
    AddInt(Var(self, kPhase), 1 + 7 * Var(self, kEmphasis).ToInt());
    AddInt(Global(43), 1);
    // Value 1 centres text horizontally, and likewise vertically below; the positions in Draw are
    // text centres and depend on it.
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    TextStep(self, hud);
    if (hud.level) HintStep(self, other);
    Draw(self, hud.level);
}

}  // namespace

namespace scripts {

void DrawLevelHud(Self self, Self other, const Args& /*args*/) { RunHud(self, other, kLevelHud); }

void DrawLevelHudVariant(Self self, Self other, const Args& /*args*/) { RunHud(self, other, kVariantHud); }

void DrawWeaponLineOverlay(Self self, Self /*other*/, const Args& /*args*/) {
    const double w = ViewW(), h = ViewH();
    vrt::Builtin_SetViewArea(0, 0, w, h, 0);
    // The flag decides at the end whether anything is drawn, so it starts at 0 in every call.
    SetInt(Var(self, kWeaponFlag), 0);
    if (Exists(Object<44>()) && !Exists(Object<68>())) {
        Tmp ammunition = Field(Object<44>(), 49);
        // Tests the full sprite lists, as the level display does.
        TestWeaponGroups(self, false);
        // Self's own slot 49 here, not the player's.
        BoostCapacity(self, Var(self, 49));
        AmmunitionLine(self, ammunition);
        if (Exists(Object<589>()) || Exists(Object<656>())) {
            if (InRoom(Room<153>()) || InRoom(Room<145>())) {
                // In these two rooms the line made above stays, along with its flag.
                SetInt(Var(self, 87), 1);
            } else if (GtInt(ammunition, 0) && (Exists(Object<6>()) || Exists(Object<217>()) || Exists(Object<22>()))) {
                // Makes the shots visible even when the sprite held belongs to no weapon group.
                SetInt(Var(self, kWeaponFlag), 1);
                ShotsLine(self, ammunition);
            } else {
                SetTextId(Var(self, kWeaponText), 1473);
                // Clears a flag that the weapon groups may have set, so the text is stored but not
                // drawn.
                SetInt(Var(self, kWeaponFlag), 0);
            }
        }
    }
    // Stored in the slot only; this script draws the weapon text alone.
    Set(Var(self, kScoreText), Global(591));
    if (Exists(Object<26>())) {
        if (InRoom(Room<110>()) || InRoom(Room<112>())) {
            SetInt(Var(self, 87), 1);
        } else {
            DeathLine(self);
            SetTextId(Var(self, kScoreText), 1479);
            // After a death the line is drawn whatever the weapon test found, except in rooms 110
            // and 112, where the flag stays as it was.
            SetInt(Var(self, kWeaponFlag), 1);
        }
    }
    // Returning here also leaves the phase and the colours unchanged.
    if (!EqInt(Var(self, kWeaponFlag), 1)) return;
    vrt::Builtin_draw_set_valign(1);
    vrt::Builtin_draw_set_halign(1);
    Colours(self);
    // The line does not slide here: the height is fixed at 20 for WeaponBox, matching the h - 20
    // of both text layers.
    SetInt(Var(self, kLineHeight), 20);
    vrt::Builtin_draw_set_color(Colour(*B().c_black.value));
    // Set before WeaponBox, which measures the text in the current font.
    SetFont(4);
    WeaponBox(self, h);
    const double phi = Var(self, kPhase).ToReal();
    const double weaponX = Width(self, kWeaponText) / 2 + 18;
    vrt::Builtin_draw_set_color(Colour(Var(self, kColourB)));
    TextAt(self, kWeaponText, weaponX + Builtin_lengthdir_x(1, phi), h - 20 + Builtin_lengthdir_y(1, phi), 1,
           Builtin_lengthdir_x(2, 1.34 * phi));
    vrt::Builtin_draw_set_color(Colour(Var(self, kColourA)));
    TextAt(self, kWeaponText, weaponX + Builtin_lengthdir_x(1, phi - 180), h - 20 + Builtin_lengthdir_y(1, phi - 180),
           1, Builtin_lengthdir_x(2, 1.34 * phi - 10));
    // The phase moves on by 8, the pace that RunHud uses while the emphasis is on.
    AddInt(Var(self, kPhase), 8);
}

}  // namespace scripts
}  // namespace vgame
