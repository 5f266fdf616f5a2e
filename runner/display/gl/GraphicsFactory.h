#pragma once
// The one place that chooses the runner's graphics layer.
#include "graphics/GraphicsLayer.h"

#include <memory>

namespace tarvo {

// True when KXRUN_HEADLESS is "1".
bool GRAPHICS_HEADLESS_REQUESTED();

// The layer the program draws with: the recording double with recording off
// (draws nothing) when `headless` or KXRUN_HEADLESS=1, else the SDL 1.2 /
// OpenGL window. The headless layer still starts SDL 1.2's video, with its
// dummy driver, and a 640 x 480 software screen, so that events, ticks and
// delays are real and the loading screen has a screen size.
std::unique_ptr<GraphicsLayer> MakeGraphicsLayer(bool headless);

}  // namespace tarvo
