// The drifting light motes of the darkness overlays (objects 590 and 793),
// seeded at creation into the instance's parallel arrays, then drawn and
// moved on every repaint.
#pragma once

#include "vgame/SliceDrawing.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {

// Variable 46 := 0; then `count` passes, each with i = variable 46: variables
// 224[i] and 134[i] := one draw of `drawX`, then of `drawY` (the position),
// 150[i] := random(360) (heading), 126[i] := random(8) - 4 (turn), 256[i] :=
// random(3) + 1 (radius), 103[i] := 256[i] (speed), variable 46 += 1.
template <class DrawX, class DrawY>
void SeedLightMotes(Self self, int count, DrawX&& drawX, DrawY&& drawY) {
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < count; ++pass) {
        ScriptValueInterface& i = Var(self, 46);
        {
            Tmp e = Element(Var(self, 224), i);
            SetReal(e, drawX());
        }
        {
            Tmp e = Element(Var(self, 134), i);
            SetReal(e, drawY());
        }
        {
            Tmp e = Element(Var(self, 150), i);
            SetReal(e, Random(360));
        }
        {
            Tmp e = Element(Var(self, 126), i);
            SetReal(e, Random(8) - 4);
        }
        {
            Tmp e = Element(Var(self, 256), i);
            SetReal(e, Random(3) + 1);
        }
        {
            Tmp size = Element(Var(self, 256), i);
            Tmp e = Element(Var(self, 103), i);
            Set(e, size);
        }
        AddInt(Var(self, 46), 1);
    }
}

// Variable 46 := 0; then `count` passes with i = variable 46: a filled
// circle at (224[i], 134[i]) of radius 256[i] + random(0.5), white to black;
// the mote moved 103[i] along 150[i], turned by 126[i]; a new turn rate
// random(8) - 4 when round(random(30)) = 2; wrapped 16 pixels beyond the
// other side of a `w` x `h` view (x below, y below, y above, x above);
// variable 46 += 1.
inline void DrawAndDriftLightMotes(Self self, int count, double w, double h) {
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < count; ++pass) {
        ScriptValueInterface& i = Var(self, 46);
        Tmp mx = Element(Var(self, 224), i), my = Element(Var(self, 134), i);
        Tmp radius = Element(Var(self, 256), i), speed = Element(Var(self, 103), i);
        Tmp heading = Element(Var(self, 150), i), turn = Element(Var(self, 126), i);
        const double grow = Random(0.5);
        vrt::Builtin_draw_circle_color(mx->ToReal(), my->ToReal(), radius->ToReal() + grow,
                                       slice::Colour(vrt::Builtins().c_white), slice::Colour(vrt::Builtins().c_black),
                                       false);
        AddReal(mx, vrt::Builtin_lengthdir_x(speed->ToReal(), heading->ToReal()));
        AddReal(my, vrt::Builtin_lengthdir_y(speed->ToReal(), heading->ToReal()));
        Add(heading, turn);
        if (vrt::Builtin_round(Random(30)) == 2) SetReal(turn, Random(8) - 4);
        if (LtInt(mx, -16)) AddReal(mx, w + 32);
        if (LtInt(my, -16)) AddReal(my, h + 32);
        if (GtReal(my, h + 16)) SubReal(my, h + 32);
        if (GtReal(mx, w + 16)) SubReal(mx, w + 32);
        AddInt(Var(self, 46), 1);
    }
}

}  // namespace vgame
