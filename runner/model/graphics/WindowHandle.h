#pragma once
// The game window's handle as the desktop knows it: the current layer's
// answer (the X11 window id of the game window), 0 without a window (or on
// a video driver that has no X11 window).
#include <cstdint>

namespace tarvo {

uint32_t GR_WINDOW_GET_HANDLE();

}  // namespace tarvo
