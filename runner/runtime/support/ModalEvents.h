#pragma once
// What the modal displays (message boxes, the high-score table, the pop-up
// menu) share: whether there is a game window to draw in, and the source of
// their window events. The events come from SDL's queue unless a test
// replaces the source.
#include <functional>

union SDL_Event;

namespace tarvo {

// True when the game window exists (G_SCREEN); without it the displays are
// answered by the platform's dialogs.
bool MODAL_HAS_WINDOW();
// The window's size in pixels (0 without a window).
int MODAL_WINDOW_WIDTH();
int MODAL_WINDOW_HEIGHT();

// Takes the next waiting event; false when none is waiting.
bool MODAL_POLL_EVENT(SDL_Event& event);
// Replaces the event source (tests); an empty function restores SDL's queue.
void SetModalEventSource(std::function<bool(SDL_Event&)> source);

// Unicode translation of key events on or off (SDL_EnableUNICODE).
void MODAL_UNICODE(bool on);

}  // namespace tarvo
