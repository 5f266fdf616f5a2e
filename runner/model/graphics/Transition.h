#pragma once
// Room transitions: the old room's picture in one surface, the new room's
// first picture in another, and the frames from one to the other (21 built-in
// kinds and kinds drawn by a script or extension function). The surface,
// frame and room operations come through TransitionHooks, so the steps and
// the geometry of every kind run without a display.
#include "graphics/Colour.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {

struct TransitionHooks {
    std::function<int32_t(int32_t w, int32_t h)> surfaceCreate;
    std::function<void(int32_t id)> surfaceFree;
    std::function<bool(int32_t id)> surfaceSetTarget;
    std::function<bool()> surfaceResetTarget;
    // GR_SURFACE_DRAW (rotation in degrees) and GR_SURFACE_DRAWPART.
    std::function<void(int32_t id, double x, double y, double xscale, double yscale, double rotation,
                       TGRAPHICSCOLOR color, double alpha)>
        surfaceDraw;
    std::function<void(int32_t id, double left, double top, double width, double height, double x, double y)>
        surfaceDrawPart;
    std::function<void(int32_t& w, int32_t& h)> region;
    std::function<void(double x, double y, double w, double h, double angle)> setViewArea;
    std::function<void(TGRAPHICSCOLOR color)> clear;
    std::function<void()> startFrame;
    std::function<bool()> finishFrame;  // GR_D3D_FINISH_FRAME's own work
    // Draws the current room into the current target with no room change
    // pending (the runner core's request set to -1 and restored).
    std::function<void()> drawRoom;
    // Waits until the next transition frame is due (60 per second).
    std::function<void()> pace;
    // A user kind's function, called with (surf1, surf2, w, h, f); false on failure.
    std::function<bool(int32_t callable, double surf1, double surf2, double w, double h, double f)> callFunction;
    // Name of a callable to its id; false when nothing has the name.
    std::function<bool(const std::string& name, int32_t& id)> functionFind;
    std::function<void(const std::string& message)> errorShow;  // non-fatal
    std::function<std::string()> errorText;                     // CODE_ERROR_STRING
};
TransitionHooks& TRANSITION_HOOKS();

extern int32_t TRANS_KIND, TRANS_STEPS, SURF1, SURF2;

void TRANSITION_RESET();
bool TRANSBUILTINEXISTS(int32_t kind);
bool TRANSFUNCTIONEXISTS(int32_t kind);
bool GR_TRANSITION_EXISTS(int32_t kind);
// Drops an unfinished transition first (both surfaces freed, the screen the
// target again).
bool GR_TRANSITION_START(int32_t kind);
bool GR_TRANSITION_FINISH();
// A transition was started and not finished (its new picture is being drawn).
bool GR_TRANSITION_PENDING();
// True while GR_TRANSITION_FINISH plays its own frames.
bool GR_TRANSITION_PLAYING();
bool GR_TRANSITION_DEFINE(int32_t kind, const std::string& name);
void TRANSFUNCTIONADD(int32_t kind, const std::string& name, int32_t callable);
void GR_TRANSITION_SETSTEPS(int32_t steps);
int32_t GR_TRANSITION_GETSTEPS();
void TRANSBUILTINPERFORM(int32_t kind, double f);
void TRANSFUNCTIONPERFORM(int32_t kind, double f);

}  // namespace tarvo
