// The camera rule of the finishing moves and dialogue scenes that keep view 0
// easing towards a figure: the view's centre covers a tenth of its distance
// to the point one fifth of the way from the figure to the room's middle, and
// the view tilts by where the figure stands.
#pragma once

#include "vgame/Support.h"

namespace vgame {

// On the figure's own variables, in this order: 59 := its distance from the
// centre point c = (room_width / 2 - offset, room_height / 2) and 60 := the
// direction from c to it; the target t is one fifth of the way from the
// figure to c; with the view centre v = (view_xview[0] + view_wview[0] / 2 -
// offset, view_yview[0] + view_hview[0] / 2), 80 := 0.1 x dist(v, t) and 81 :=
// dir(v, t); view 0 moves by ldx/ldy(80, 81); view_angle[0] := ldy(0.00625 x
// 59, 2 x 60). With an offset the view comes to rest with its middle `offset`
// pixels right of the target. A null figure changes nothing.
void FollowWithView0(Self figure, double offset);

// The same rule with its constants open: the target lies `pull` of the way
// from the figure to c, then `lift` pixels higher, and the view's centre
// covers `rate` of its distance to it (FollowWithView0: pull 0.2, lift 0,
// rate 0.1).
struct View0Focus {
    double offset, pull, lift, rate;
};
void FocusView0(Self figure, const View0Focus& focus);

}  // namespace vgame
