// The view-follow rule of view 0 (vgame/ViewFollow.h).
#include "vgame/ViewFollow.h"

#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {

// Eases view 0 towards a point between the figure and the room centre, so the view leads back
// towards the middle as the figure nears an edge. The figure's offset from the centre is kept as
// distance and direction in its slots 59 and 60, and the view's own move in 80 and 81.
void FollowWithView0(Self figure, double offset) { FocusView0(figure, {offset, 0.2, 0, 0.1}); }

void FocusView0(Self figure, const View0Focus& focus) {
    if (figure == nullptr) return;
    const double offset = focus.offset;
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double cx = g.room_width.value->ToReal() / 2 - offset;
    const double cy = g.room_height.value->ToReal() / 2;
    SetReal(Var(figure, 59), vrt::Builtin_point_distance(X(figure), Y(figure), cx, cy));
    SetReal(Var(figure, 60), vrt::Builtin_point_direction(cx, cy, X(figure), Y(figure)));
    const double pull = focus.pull * Var(figure, 59).ToReal();
    // Turning the direction by 180 points from the figure to the centre: 200 pixels right of it
    // with a pull of 0.2, the target lies 40 pixels left of the figure.
    const double back = Var(figure, 60).ToReal() - 180;
    const double tx = X(figure) + vrt::Builtin_lengthdir_x(pull, back);
    const double ty = Y(figure) + vrt::Builtin_lengthdir_y(pull, back) - focus.lift;
    Tmp vx = View0(g.view_xview), vy = View0(g.view_yview), vw = View0(g.view_wview), vh = View0(g.view_hview);
    const double mx = vx->ToReal() + vw->ToReal() / 2 - offset;
    const double my = vy->ToReal() + vh->ToReal() / 2;
    SetReal(Var(figure, 80), focus.rate * vrt::Builtin_point_distance(mx, my, tx, ty));
    SetReal(Var(figure, 81), vrt::Builtin_point_direction(mx, my, tx, ty));
    AddReal(vx, vrt::Builtin_lengthdir_x(Var(figure, 80).ToReal(), Var(figure, 81).ToReal()));
    AddReal(vy, vrt::Builtin_lengthdir_y(Var(figure, 80).ToReal(), Var(figure, 81).ToReal()));
    Tmp angle = View0(g.view_angle);
    // The doubled direction gives no tilt on the axes and the most on the diagonals: 400 pixels
    // out at 45 degrees gives -2.5.
    SetReal(angle, vrt::Builtin_lengthdir_y(0.00625 * Var(figure, 59).ToReal(), 2 * Var(figure, 60).ToReal()));
}

}  // namespace vgame
