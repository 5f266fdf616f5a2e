#pragma once
// Room transitions: the old room's picture in one surface, the new room's
// first picture in another, and the frames from one to the other (21 built-in
// kinds and kinds drawn by a script or extension function). The surfaces and
// frames are the graphics layer's (its state section), the room drawing and
// the user kinds' functions come through TransitionHooks, so the steps and
// the geometry of every kind run without a display.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {

// What a transition asks of the runtime.
struct TransitionHooks {
    // Draws the current room into the current target with no room change
    // pending (the runner core's request set to -1 and restored).
    std::function<void()> drawRoom;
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
// The layer freed every surface (its reset): the transition's two pictures
// went with them. Their ids are forgotten, so surfaces made afterwards under
// the same ids are neither drawn nor freed as the transition's, and an
// unfinished transition is dropped as after a failed start.
void GR_TRANSITION_SURFACES_FREED();
bool GR_TRANSITION_DEFINE(int32_t kind, const std::string& name);
void TRANSFUNCTIONADD(int32_t kind, const std::string& name, int32_t callable);
void GR_TRANSITION_SETSTEPS(int32_t steps);
int32_t GR_TRANSITION_GETSTEPS();
void TRANSBUILTINPERFORM(int32_t kind, double f);
void TRANSFUNCTIONPERFORM(int32_t kind, double f);

}  // namespace tarvo
