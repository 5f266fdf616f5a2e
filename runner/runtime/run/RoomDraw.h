#pragma once
// Drawing the current room (RUN_ROOM): the views that follow an instance,
// one viewport per visible view, and in each the clear colour, the
// background layers, the tiles, instances and particle systems merged by
// depth, the foreground layers and the cursor sprite; then the caption.
// Nothing here fails: missing resources are skipped.
#include <cstdint>

namespace tarvo {

// Installs DRAW_ROOM and DRAW_ROOM_SETSIZE into the run hooks, the
// transitions' services (the room drawing with a pending room change held
// back, the lookup and call of a user kind's function, the non-fatal error
// display and the error text) and the fonts' string drawing into the text
// layer; once at start-up.
void ROOM_DRAW_UNIT_START();
// The user transition kinds' part of it: the lookup of a kind's function by
// name (CODE_FUNCTION_FIND), its call, the error display and the error text.
// A runner without a window (zdr-run) installs only this part.
void TRANSITION_USER_KINDS_START();

// Moves the views that follow an instance and hands every view rectangle to
// the graphics layer's view table.
void UPDATEVIEWS();
// Draws the current room into the window (or the current surface).
void DRAW_ROOM();
// Draws the layers of the current room for one view; (left, top, right,
// bottom) is the room area the view covers (tiling and tile culling).
void DRAWTHEROOM(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Sizes the drawing region to the room, or to the union of the visible
// view ports (at least 8 x 8), limited to the display.
void DRAW_ROOM_SETSIZE();

// Draws one frame of a user-defined transition kind: runs the script
// (callable >= 100000) or extension function (>= 500000) with the five
// arguments (surface 1, surface 2, width, height, fraction) for a temporary
// instance as self and other; a built-in function is not called. False when
// the call failed.
bool CALL_TRANSITION_FUNCTION(int32_t callable, double surf1, double surf2, double w, double h, double f);

// Depths handed to the layer for the fixed layers; tiles, instances and
// particles draw at min(depth, ROOM_DEPTH_LIMIT).
inline constexpr double ROOM_DEPTH_BACKGROUND = 12000;
inline constexpr double ROOM_DEPTH_LIMIT = 11000;
inline constexpr double ROOM_DEPTH_FOREGROUND = -12000;
inline constexpr double ROOM_DEPTH_CURSOR = -13000;

}  // namespace tarvo
