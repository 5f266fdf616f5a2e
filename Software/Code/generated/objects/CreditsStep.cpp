// Step handler of the credits screen (object 543): a controller press raises
// the end request once per press; every step the title (text 1651, two
// pulsing copies that close in at the start and part at the end) and the
// current credit line, each character a fan of enlarging, turning copies
// from the bottom centre of the view, are drawn into global 75's surface
// (made again at view 0's size when lost). Each of the nine lines shows
// for 80 steps.
#include "StepKit.h"
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object543_Step(Self self, Self other);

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

constexpr int32_t kPhase = 43, kCounter = 46, kApart = 74, kLine = 98, kTitle = 100, kSpan = 127, kChar = 123;
constexpr int32_t kIndex = 132, kFan = 150, kLatch = 153, kCopies = 188, kFirst = 229, kLines = 289, kCopy = 351;

void ControllerEnd(Self self, Self other) {
    const bool held = steps::SkipButtonDown(self, other);
    if (!held) {
        SetInt(Var(self, kLatch), 0);
    } else if (EqInt(Var(self, kLatch), 0)) {
        SetInt(Var(self, kLatch), 1);
        RunScript(scripts::SetInstanceFlag67, self, other);
    }
}

ColorValue TitleColour(double phase, double turn) {
    const double a = Builtin_lengthdir_x(0.5, phase * 1.5 + turn);
    const double b = Builtin_lengthdir_x(0.5, phase * 3.26);
    const ColorValue m = Merge(B().c_maroon, B().c_black, b + 0.5);
    return vrt::Builtin_merge_color(Colour(B().c_red), m, a + 0.5);
}

void Title(Self self) {
    vrt::Builtin_draw_set_font(Font<11>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    Set(Var(self, kTitle), draw::TextOf(1651));
    if (LeInt(Var(self, kCounter), 0)) SetReal(Var(self, kApart), vrt::Builtin_abs(R(self, kCounter) * 10));
    {
        Tmp far = Box(TimesInt(Var(self, kCounter), 10));
        if (GtInt(Var(self, kLine), 8) && Greater(far, Var(self, kApart))) Set(Var(self, kApart), far);
    }
    const ScriptString title = vrt::StringOf(Var(self, kTitle));
    const double phase = R(self, kPhase), apart = R(self, kApart);
    vrt::Builtin_draw_set_color(TitleColour(phase, 0));
    vrt::Builtin_draw_text(ViewW() / 2 - apart, ViewH() * 0.35 - 16, title);
    vrt::Builtin_draw_set_color(TitleColour(phase, 90));
    vrt::Builtin_draw_text(ViewW() / 2 + 1 + apart, ViewH() * 0.35 + 1 - 16, title);
}

// One character's fan of copies, from the bottom centre of the view.
void Character(Self self, double w) {
    SetReal(Var(self, kFan), vrt::Builtin_point_direction(ViewW() / 2, ViewH(), R(self, kSpan) + w * 0.5, ViewH() / 2));
    SetInt(Var(self, kCopy), 0);
    const ScriptString letter = vrt::StringOf(Var(self, kChar));
    Repeat([&]() -> ScriptValueInterface& { return Var(self, kCopies); }, [&] {
        const double s = R(self, kFirst) + R(self, kCopy), fan = R(self, kFan);
        vrt::Builtin_draw_set_color(Merge(B().c_red, B().c_white, s * 0.0125));
        vrt::Builtin_draw_text_transformed(R(self, kSpan) + Builtin_lengthdir_x(s, fan) + w * 0.5,
                                           ViewH() / 2 - 16 + vrt::Builtin_lengthdir_y(s * 0.6, fan), letter,
                                           1 + s * 0.005, 1 + s * 0.01, (fan - 90) * (s * 0.005));
        AddInt(Var(self, kCopy), 1);
    });
}

void CreditLine(Self self) {
    const ScriptString line = [&] {
        Tmp text = Element(Var(self, kLines), Var(self, kLine));
        return vrt::StringOf(text);
    }();
    Set(Var(self, kCopies), Var(self, kCounter));
    if (GtInt(Var(self, kCopies), 20)) SetInt(Var(self, kCopies), 20);
    if (GtInt(Var(self, kCounter), 60)) Set(Var(self, kCopies), Box(vrt::SubtractValueFromInt(80, Var(self, kCounter))));
    Set(Var(self, kFirst), Box(MinusInt(Var(self, kCounter), 20)));
    if (LtInt(Var(self, kFirst), 0)) SetInt(Var(self, kFirst), 0);
    SetInt(Var(self, kIndex), 0);
    SetReal(Var(self, kSpan), ViewW() / 2 + vrt::Builtin_string_width(line) / -2);
    for (int32_t k = 0; k < vrt::Builtin_string_length(line); ++k) {
        SetString(Var(self, kChar), vrt::Builtin_string_copy(line, static_cast<int32_t>(R(self, kIndex)) + 1, 1));
        const double w = vrt::Builtin_string_width(vrt::StringOf(Var(self, kChar)));
        Character(self, w);
        AddReal(Var(self, kSpan), w);
        AddInt(Var(self, kIndex), 1);
    }
}

}  // namespace

namespace handlers {

void Object543_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) ControllerEnd(self, other);
    steps::OpenViewSurface(75);
    Title(self);
    vrt::Builtin_draw_set_font(Font<10>().value().GetFont());
    vrt::Builtin_draw_set_valign(3);
    vrt::Builtin_draw_set_halign(1);
    AddInt(Var(self, kPhase), 4);
    if (LtInt(Var(self, kCounter), 80)) {
        AddInt(Var(self, kCounter), 1);
    } else {
        AddInt(Var(self, kLine), 1);
        SetInt(Var(self, kCounter), 1);
    }
    if (LtInt(Var(self, kLine), 9)) CreditLine(self);
    vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
}  // namespace vgame
