/*
 * Turns the view settings kept in the built-in globals into a camera matrix and a pixel viewport,
 * and passes background and tile layer work to the room layers service. SetUpView is the centre:
 * it reads the settings for one view, calls MakeViewport and MakeViewCamera, and hands both
 * results to the renderer while keeping them in the room manager. ProjectRoomPoint uses the same
 * matrix to find where a room point lands. Room y grows downward and engine y upward, so both
 * camera functions negate it and must stay in step.
 */
#include <cmath>

#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/Rooms.h"
#include "vrt/Simulation.h"
#include "vrt/ViewGlobals.h"

namespace vrt {

// Port coordinates are in a space 4096 / 3 units wide.
inline constexpr double kPortSpaceWidth = 1365.3333333333333;

// Builds an orthographic camera over a room rectangle. For xv 0, yv 0, wv 200, hv 100 and no
// rotation, the centre is (100, -50), the scales are 0.01 and 0.02, and the translations are -1
// and 1. Room point (0, 0) then lands at clip (-1, 1), the top left, and (200, 100) at (1, -1).
ViewCamera MakeViewCamera(double xv, double yv, double wv, double hv, double angleDegrees) {
    ViewCamera c;
    c.centreX = xv + wv * 0.5;
    c.centreY = -(yv + hv * 0.5);
    c.width = wv;
    c.height = hv;
    c.angleDegrees = angleDegrees;
    const double r = std::fmod(angleDegrees, 360.0) * 0.017453292519943295;
    const double cs = std::cos(r);
    const double sn = std::sin(r);
    // A view of zero width or height gets a scale of 0, which flattens that axis to clip 0 instead
    // of dividing by zero.
    const double sx = wv != 0.0 ? 2.0 / wv : 0.0;
    const double sy = hv != 0.0 ? 2.0 / hv : 0.0;
    const double n = c.nearPlane;
    const double f = c.farPlane;
    // clip = scale * rotate(-angle) * (p - centre), p in engine space (y up).
    float* m = c.viewProjection;  // column-major
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = static_cast<float>(sx * cs);
    m[4] = static_cast<float>(sx * sn);
    m[12] = static_cast<float>(-sx * (cs * c.centreX + sn * c.centreY));
    m[1] = static_cast<float>(-sy * sn);
    m[5] = static_cast<float>(sy * cs);
    m[13] = static_cast<float>(-sy * (-sn * c.centreX + cs * c.centreY));
    // Depth uses the planes already set in ViewCamera: z of -n maps to -1 and z of -f maps to 1.
    // The two planes must differ, as n - f is the divisor.
    m[10] = static_cast<float>(2.0 / (n - f));
    m[14] = static_cast<float>((n + f) / (n - f));
    m[15] = 1.0f;
    return c;
}

// Applies only the x and y rows of the matrix, for a point at depth 0. No division by w is needed
// because the bottom row leaves w at 1.
void ProjectRoomPoint(const ViewCamera& camera, double x, double y, double& clipX, double& clipY) {
    const float* m = camera.viewProjection;
    const double ex = x;
    const double ey = -y;
    clipX = m[0] * ex + m[4] * ey + m[12];
    clipY = m[1] * ex + m[5] * ey + m[13];
}

ViewportRect MakeViewport(double xp, double yp, double wp, double hp, int viewWidth, int viewHeight) {
    // s is port units per pixel, taken from the width and used for both axes so that the scale
    // stays uniform. At width 1280 it is about 1.0667, so a port width of 683 becomes 640 pixels.
    // A width of zero or less counts as 1 to keep the division defined.
    const double s = kPortSpaceWidth / (viewWidth > 0 ? viewWidth : 1);
    ViewportRect v;
    v.x = static_cast<int32_t>(std::trunc(xp / s + 0.5));
    // Port y is measured from the top and the viewport's y from the bottom, hence the subtraction
    // from the view height. The value is truncated before the half is added: with height 720, yp
    // 10 and hp 100 it is 616.875 and gives 616.
    v.y = static_cast<int32_t>(std::trunc(std::trunc(viewHeight - hp / s - yp / s) + 0.5));
    v.width = static_cast<int32_t>(std::trunc(wp / s + 0.5));
    v.height = static_cast<int32_t>(std::trunc(hp / s + 0.5));
    return v;
}

void RoomManager::SetUpView(int32_t view) {
    Render().ActivateTopTarget();
    BuiltinGlobals& g = Builtins();
    const double xv = ViewElementInt(g.view_xview, view);
    const double yv = ViewElementInt(g.view_yview, view);
    const double wv = ViewElementInt(g.view_wview, view);
    const double hv = ViewElementInt(g.view_hview, view);
    const double xp = ViewElementReal(g.view_xport, view);
    const double yp = ViewElementReal(g.view_yport, view);
    const double wp = ViewElementReal(g.view_wport, view);
    const double hp = ViewElementReal(g.view_hport, view);
    const double angle = ViewElementReal(g.view_angle, view);
    // What is already batched is flushed and committed before the viewport and camera change, so
    // that it belongs to the previous view's settings.
    Sprites().Flush();
    Render().CommitDataBlocks();
    viewport_ = MakeViewport(xp, yp, wp, hp, App().GetViewWidth(), App().GetViewHeight());
    Render().PushViewport(viewport_);
    camera_ = MakeViewCamera(xv, yv, wv, hv, angle);
    Render().SetCamera(camera_);
    viewChanged_ = false;
    lastView_ = view;
}

void RoomManager::DrawBackgrounds() {
    for (int slot = 0; slot < kBackgroundSlotCapacity; ++slot) RoomLayers().DrawBackground(slot);
}

void RoomManager::UpdateBackgrounds() {
    for (int slot = 0; slot < kBackgroundSlotCapacity; ++slot) RoomLayers().UpdateBackgroundScroll(slot);
}

void RoomManager::DrawTileLayersBetween(int32_t view, int32_t previousDepth, int32_t depth) {
    // Without a current room there are no layers to draw, so the call is skipped.
    if (current_ != nullptr) RoomLayers().DrawTileLayersBetween(view, previousDepth, depth);
}

int RoomManager::FindTileLayerSurface(int32_t depth) { return RoomLayers().FindTileLayerByDepth(depth); }

void RoomManager::InitializeLayers() {
    RoomLayers().InitializeTileLayers("AssetScripts/background.kvs");
    for (int slot = 0; slot < kBackgroundSlotCapacity; ++slot) {
        // Checked before each slot, so an exit request ends start-up early; the remaining slots
        // are then left uninitialized.
        if (App().IsExitRequested()) return;
        RoomLayers().InitializeBackground(slot);
    }
}

}  // namespace vrt
