/*
 * Turns script-level view and clear requests into renderer state. Both camera calls end in one
 * routine that switches target, flushes queued sprites and only then installs the camera, and the
 * clear calls set a colour before they request the clear. The segment test reads the rectangle of
 * view 0.
 */
#include "vrt/BuiltinsViews.h"

#include <cmath>

#include "vrt/BuiltinsMaths.h"
#include "vrt/Neighbours.h"
#include "vrt/Rooms.h"
#include "vrt/Simulation.h"
#include "vrt/ViewGlobals.h"

namespace vrt {

void Builtin_SetViewArea(double x, double y, double width, double height, double angle) {
    Render().ActivateTopTarget();
    // Queued sprites go out before the camera is replaced, so they are not drawn through the new
    // one.
    Sprites().Flush();
    const float a = std::fmod(static_cast<float>(angle), 360.0f);
    Render().SetCamera(MakeViewCamera(x, y, width, height, a));
    if (RoomManager* rooms = Rooms()) rooms->SetViewChanged();
}

// The width argument is ignored: it is derived from the height at 16:9, so a height of 720 gives
// 1280.
void Builtin_SetViewAreaWide(double x, double y, double, double height, double angle) {
    const int32_t h = RealToInt32(height);
    const int32_t w = RealToInt32(static_cast<float>(h) * 1.7777778f);
    Builtin_SetViewArea(x, y, w, h, angle);
}

void Builtin_draw_clear_alpha(const ColorValue& colour, double alpha) {
    Render().SetClearColor(static_cast<float>(colour.red), static_cast<float>(colour.green),
                           static_cast<float>(colour.blue), static_cast<float>(alpha));
    Render().RequestClear();
}

void Builtin_draw_clear(const ColorValue& colour) { Builtin_draw_clear_alpha(colour, 0.0); }

int32_t IntersectSegmentWithView(double x1, double y1, double x2, double y2, ValueHandle* point) {
    BuiltinGlobals& g = Builtins();
    return IntersectSegmentWithRect(x1, y1, x2, y2, ViewElementReal(g.view_xview, 0), ViewElementReal(g.view_yview, 0),
                                    ViewElementReal(g.view_wview, 0), ViewElementReal(g.view_hview, 0), point);
}

}  // namespace vrt
