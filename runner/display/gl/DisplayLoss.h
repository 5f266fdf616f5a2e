#pragma once
// The end of the X display under the runner (the server stopped, the session
// ended, a remote display dropped). Xlib's own answer to a broken connection
// is a line on standard error and exit() from inside the call that met it:
// the process then ran its exit handlers and static destructors while the
// sound mixer's and the software renderer's threads and the GL and SDL state
// were still live, and died on a corrupted heap. Here the loss is noted
// instead, the call that met it returns as failed, and the program ends the
// game as on a close request (the handler set below).

namespace tarvo {

// Takes over the I/O error handling of an X connection (`xDisplay` is Xlib's
// Display*; null is ignored): its loss no longer exits. Xlib's handler of
// such errors is one for the process and the desktop toolkit installs its
// own when it opens its connection, so each call puts this one back.
void DISPLAY_LOSS_WATCH(void* xDisplay);
// The same for SDL's two connections (its events' and its drawing's), once
// its video runs (GlWindowHandle.cpp).
void DISPLAY_LOSS_WATCH_SDL();

// Called once, on the thread whose X call met the loss (the main thread):
// it must be cheap and must not wait (the program's requests the game's
// end). The display's name is Xlib's.
void DISPLAY_LOSS_SET_HANDLER(void (*onLost)(const char* displayName));

// True once a watched connection was lost; drawing then goes on into the
// window's framebuffer, but nothing reaches the display any more.
bool DISPLAY_LOST();

}  // namespace tarvo
