#pragma once
// The events section over SDL's event queue (GlEvents.cpp), shared by the
// layers that run SDL's video: the SDL/OpenGL layer and the program's
// headless layer.
#include "graphics/WindowEvent.h"

namespace tarvo {

bool SdlEventPoll(WindowEvent& event);
// False for a kind SDL has no event for, or when SDL's queue is not running.
bool SdlEventPush(const WindowEvent& event);
void SdlEventPump();
// With SDL's video only: pumps, then looks for a quit without taking it.
bool SdlEventQuitWaiting();
void SdlEventCharacters(bool on);

}  // namespace tarvo
