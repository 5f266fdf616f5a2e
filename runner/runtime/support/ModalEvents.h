#pragma once
// What the modal displays (message boxes, the high-score table, the pop-up
// menu) share: whether there is a game window to draw in, and the source of
// their window events. The events come from the graphics layer's queue
// unless a test replaces the source.
#include <functional>

#include "graphics/WindowEvent.h"

namespace tarvo {

// True when the game window exists (G_SCREEN); without it the displays are
// answered by the platform's dialogs.
bool MODAL_HAS_WINDOW();
// The window's size in pixels (0 without a window).
int MODAL_WINDOW_WIDTH();
int MODAL_WINDOW_HEIGHT();

// True when no wait for the player may go on: game code is to stop, or the
// program is ending from outside (a signal, the lost display).
bool MODAL_WAIT_ENDS();

// Takes the next waiting event; false when none is waiting. While
// MODAL_WAIT_ENDS, every other look finds a close request (a look's loop
// over the events still ends), so each display ends as the window's close
// ends it.
bool MODAL_POLL_EVENT(WindowEvent& event);
// Replaces the event source (tests); an empty function restores the layer's
// queue.
void SetModalEventSource(std::function<bool(WindowEvent&)> source);

// Typed characters on key events on or off.
void MODAL_UNICODE(bool on);

}  // namespace tarvo
