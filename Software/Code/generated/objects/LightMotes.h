// The drifting light motes of the darkness overlays (objects 590 and 793),
// seeded at creation into the instance's parallel arrays.
#pragma once

#include "vgame/Support.h"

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

}  // namespace vgame
