// Step handler of the level results screen (object 545): the controller
// confirm, the store callbacks, and the whole panel drawn into global 75's
// surface every step (recreated at view 0's size when lost): seven pulsing
// background lines, the two-layer header texts, the reveal of global 575's
// result lines one by one (the newest 13 in a column, the next one popping
// up extruded), then the sliding caption and the pulsing grade, with the
// grade's achievements once the results are complete.
#include "StepKit.h"
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Maths.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace handlers {

// Each step handles input and store work, then redraws the panel from self's numbered variables.
// Variables 46, 188, 132 and 198 are working slots that the drawing functions overwrite in turn,
// while 98, 43, 278, 448 and 358 carry the reveal from step to step. RevealTiming must therefore
// run just before RevealedColumn, whose slots it fills. Font and alignment also stay in force from
// one function to the next, so the order of the calls matters.
void Object545_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::Colour;
using steps::Merge;
using steps::R;
using steps::ViewH;
using steps::ViewW;
using vrt::Builtin_lengthdir_x;
using vrt::ColorValue;

constexpr int32_t kRevealAngle = 43, kCounter = 46, kPulse = 64, kName = 94, kRevealed = 98;
constexpr int32_t kScore = 105, kTitle = 119, kRow = 132, kLatch = 153, kTimer = 157, kFlash = 161, kGrade = 182;
constexpr int32_t kCount = 188, kText = 198, kScale = 268, kBest = 272, kPhase = 278, kTime = 304, kComplete = 358;
constexpr int32_t kCaption = 448;

// Half a cosine in degrees, lifted to run between 0 and 1: 0 gives 1, 90 gives 0.5 and 180 gives
// 0.
double Pulse(double d) { return 0.5 + Builtin_lengthdir_x(0.5, d); }
void UseFont(const ConstantRef& font) { vrt::Builtin_draw_set_font(font.value().GetFont()); }

// The result lines: the list in global 575 (none: no lines).
vrt::ValueList* Lines() { return Global(575).GetList(); }
int32_t LineCount() {
    vrt::ValueList* list = Lines();
    // With no list the count is 0, so no line is awaited and the caption starts at once.
    return list != nullptr ? static_cast<int32_t>(vrt::ValueList::Size(list)) : 0;
}
// variable 198 := line `index` of the list.
void TakeLine(Self self, ScriptValueInterface& index) {
    vrt::ValueList* list = Lines();
    if (list == nullptr) return;
    Tmp line(vrt::ValueList::Get(list, index));
    // An empty handle is replaced by a text, so that TextIn still finds a string.
    if (line.handle().IsEmpty()) SetText(Var(self, kText), U"");
    else Set(Var(self, kText), line);
}
ScriptString TextIn(Self self, int32_t slot) { return vrt::StringOf(Var(self, slot)); }

// Step 1: a confirm press acts once per press (variable 153 the latch).
void ControllerConfirm(Self self, Self other) {
    const bool down =
        steps::ControllerButton(self, other, Int(5)) || steps::ControllerButton(self, other, Share(GlobalHandle(600)));
    if (!down) {
        // Release rearms the latch; a button still held finds it at 1 and does nothing more.
        SetInt(Var(self, kLatch), 0);
    } else if (EqInt(Var(self, kLatch), 0)) {
        SetInt(Var(self, kLatch), 1);
        RunScript(scripts::SetFlag67WhenVar358Set, self, other);
    }
}

void OpenPanel() {
    steps::OpenViewSurface(75);
    UseFont(Font<17>());
}

void BackgroundLines(Self self) {
    SetInt(Var(self, kCounter), 0);
    for (int pass = 0; pass < 7; ++pass) {
        const double i = R(self, kCounter);
        // a runs from -0.25 to 0.25, so near's amount a + 0.25 runs from 0 to 0.5. Each line is 35
        // degrees further on than the one above it.
        const double a = Builtin_lengthdir_x(0.25, i * 35 + R(self, kTimer) * 4);
        const ColorValue far = Merge(B().c_black, B().c_maroon, a + 0.25 + 180);
        const ColorValue near = Merge(B().c_black, B().c_maroon, a + 0.25);
        vrt::Builtin_draw_line_color(0, 12 + i * 3, ViewW(), 12 + i * 3, near, far);
        AddInt(Var(self, kCounter), 1);
    }
}

// A header text twice, the copies in opposite pulse phases.
struct Copy {
    double x;
    ColorValue colour;
};
void TwoLayers(const ScriptString& text, const Copy& first, const Copy& second) {
    // Drawn at the same height and a pixel apart, the second copy covers the first but for an
    // edge.
    vrt::Builtin_draw_set_color(first.colour);
    vrt::Builtin_draw_text(first.x, 22, text);
    vrt::Builtin_draw_set_color(second.colour);
    vrt::Builtin_draw_text(second.x, 22, text);
}

ScriptString StringOfValue(ScriptValueInterface& v) {
    Tmp boxed = Box(v);
    return vrt::Builtin_string(&boxed.handle());
}

void Headers(Self self) {
    const double s = R(self, kScale), t = R(self, kTimer);
    const ScriptString q = U"\"";
    const ScriptString space = U" ";
    {
        // 60 units of variable 304 make a second: 150 shows as 2s. A # in the text breaks the
        // line.
        Tmp seconds = Int(vrt::Builtin_floor(R(self, kTime) / 60));
        const ScriptString text = vrt::StringOf(draw::TextOf(1647)) + space + q + TextIn(self, kName) + q + U"#" +
                                  vrt::StringOf(draw::TextOf(1573)) + space + vrt::Builtin_string(&seconds.handle()) +
                                  U"s";
        TwoLayers(text, {11 * s + 1, Merge(B().c_dkgray, B().c_gray, Pulse(t * 10))},
                  {11 * s, Merge(B().c_dkgray, B().c_gray, Pulse(t * 10 + 180))});
    }
    vrt::Builtin_draw_set_halign(2);
    {
        const ScriptString text = vrt::StringOf(draw::TextOf(1605)) + space + StringOfValue(Var(self, kBest)) + U"#" +
                                  vrt::StringOf(draw::TextOf(1649)) + space + StringOfValue(Var(self, kScore));
        TwoLayers(text, {387 * s, Merge(B().c_yellow, B().c_olive, Pulse(t * 10 + 180))},
                  {387 * s + 1, Merge(B().c_yellow, B().c_orange, Pulse(t * 10))});
    }
    // Centring stays in force for the column, the popping line and the caption, whose x positions
    // rely on it.
    vrt::Builtin_draw_set_halign(1);
    // Read before CaptionAndGrade sets it, so the title first shows one step after the grade.
    if (EqInt(Var(self, kComplete), 1)) {
        const ScriptString text = vrt::StringOf(draw::TextOf(1650)) + U"#" + q + TextIn(self, kTitle) + q;
        TwoLayers(text, {200 * s, Merge(B().c_lime, B().c_green, Pulse(t * 10))},
                  {200 * s - 1, Merge(B().c_lime, B().c_green, Pulse(t * 10 + 180))});
    }
}

void RevealTiming(Self self) {
    UseFont(Font<18>());
    // Ten steps take the angle from 0 to 180; the eleventh counts the line as revealed and starts
    // again at 0.
    if (LtInt(Var(self, kRevealAngle), 180)) {
        AddInt(Var(self, kRevealAngle), 18);
    } else {
        if (LtInt(Var(self, kRevealed), LineCount())) AddInt(Var(self, kRevealed), 1);
        SetInt(Var(self, kRevealAngle), 0);
    }
    SetInt(Var(self, 475), 220);
    Set(Var(self, kCounter), Box(MinusInt(Var(self, kRevealed), 1)));
    AddInt(Var(self, kPhase), 4);
    Set(Var(self, kCount), Var(self, kRevealed));
    if (GtInt(Var(self, kCount), 13)) SetInt(Var(self, kCount), 13);
    SetInt(Var(self, kRow), 0);
}

void RevealedColumn(Self self) {
    const double s = R(self, kScale);
    Repeat([&]() -> ScriptValueInterface& { return Var(self, kCount); }, [&] {
        const double u = R(self, kPhase), i = R(self, kCounter);
        const ColorValue shade = vrt::Builtin_merge_color(Merge(B().c_white, B().c_aqua, Pulse(u + i * 20)),
                                                          Colour(B().c_teal), Pulse(u + i * 30));
        vrt::Builtin_draw_set_color(shade);
        TakeLine(self, Var(self, kCounter));
        const ScriptString line = TextIn(self, kText);
        // Centred text moved left by half its width ends at 350 * s, so the lines share a right
        // edge, give or take a sway of 3 pixels. Row 0 lies at 190 and row 12 at 46.
        vrt::Builtin_draw_text(350 * s - vrt::Builtin_string_width(line) * 0.5 + Builtin_lengthdir_x(3, u + i * 40),
                               190 - R(self, kRow) * 12, line);
        SubInt(Var(self, kCounter), 1);
        AddInt(Var(self, kRow), 1);
    });
}

void NextLinePopsUp(Self self) {
    const double s = R(self, kScale);
    // The count goes from 1 at angle 0 to 20 at angle 90 and back to 1; lengthdir_y is negative on
    // this half turn, hence the absolute value. The same count over 20 sets how light the colour
    // is.
    SetReal(Var(self, kCount), vrt::Builtin_abs(vrt::Builtin_lengthdir_y(19, R(self, kRevealAngle))) + 1);
    // Variable 98 counts the revealed lines, so as an index it names the next one; the caller has
    // checked that it is below the line count.
    TakeLine(self, Var(self, kRevealed));
    SetInt(Var(self, kCounter), 0);
    // Set before string_width, which measures in the current font.
    UseFont(Font<53>());
    Repeat([&]() -> ScriptValueInterface& { return Var(self, kCount); }, [&] {
        const double u = R(self, kPhase), i = R(self, kCounter);
        const ColorValue warm = Merge(B().c_olive, B().c_orange, Pulse(u * 3));
        const ColorValue light = Merge(B().c_yellow, B().c_white, Builtin_lengthdir_x(0.25, u * 2) + 0.75);
        vrt::Builtin_draw_set_color(vrt::Builtin_merge_color(warm, light, R(self, kCount) / 20));
        const ScriptString line = TextIn(self, kText);
        // 0.325 is half of 0.65, the first copy's width scale, which puts its right edge at 350 *
        // s. Later copies are larger and lower: copy 19 has scales 0.745 and 1.475.
        vrt::Builtin_draw_text_transformed(350 * s - vrt::Builtin_string_width(line) * 0.325, 210 + i * 0.1, line,
                                           0.65 + i * 0.005, 1 + i * 0.025, 0);
        AddInt(Var(self, kCounter), 1);
    });
}

void CaptionAndGrade(Self self, Self other) {
    if (LtInt(Var(self, kCaption), 280)) {
        AddInt(Var(self, kCaption), 10);
    } else if (EqInt(Var(self, kComplete), 0)) {
        // Setting this closes the branch, so the achievements are handled once, in the step after
        // the slide reaches 280. The grade matters to the first one; the script after it runs for
        // any grade.
        SetInt(Var(self, kComplete), 1);
        Tmp aced = Text(U"A+");
        if (Equal(Var(self, kGrade), aced)) {
            Tmp key = Text(U"ACH_ACED_IT");
            Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
        }
        RunScript(scripts::CheckGetALifeAchievement, self, other);
        SetInt(Var(self, kFlash), 1);
    }
    const double u = R(self, kPhase);
    UseFont(Font<15>());
    Set(Var(self, kText), draw::TextOf(1606));
    vrt::Builtin_draw_set_color(Merge(B().c_yellow, B().c_white, Pulse(u * 3)));
    const ScriptString caption = TextIn(self, kText);
    vrt::Builtin_draw_text_transformed(R(self, kCaption) - vrt::Builtin_string_width(caption) * 0.5, 215, caption, 1, 1,
                                       0);
    if (!EqInt(Var(self, kComplete), 1)) return;
    UseFont(Font<14>());
    // 2 cos(u) - 1 is above 0 only within 60 degrees of the peak, so after the clamp the grade
    // rests for two thirds of the cycle and swells for one third. At u = 0 the pulse is 1 and both
    // scales reach 1.
    SetReal(Var(self, kPulse), Builtin_lengthdir_x(2, u) - 1);
    if (LtInt(Var(self, kPulse), 0)) SetInt(Var(self, kPulse), 0);
    const double p = R(self, kPulse);
    vrt::Builtin_draw_set_color(Merge(B().c_red, B().c_white, p));
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_text_transformed(290 * R(self, kScale), 210, TextIn(self, kGrade), 0.95 + p * 0.05, 0.9 + p * 0.1,
                                       0);
}

}  // namespace

namespace handlers {

void Object545_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) ControllerConfirm(self, other);
    RunScript(scripts::RunStoreCallbacks, self, other);
    OpenPanel();
    BackgroundLines(self);
    {
        // Positions are laid out for a view 400 wide, so a width of 800 gives a scale of 2.
        // Headers and the later drawing read it, so it is set before them.
        Tmp width = slice::View0(B().view_wview);
        Set(Var(self, kScale), Box(OverInt(width, 400)));
    }
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(1);
    Headers(self);
    RevealTiming(self);
    RevealedColumn(self);
    if (LtInt(Var(self, kRevealed), LineCount())) NextLinePopsUp(self);
    else CaptionAndGrade(self, other);
    // Without this, later drawing would still go to the panel's surface.
    vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
}  // namespace vgame
