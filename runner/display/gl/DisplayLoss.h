#pragma once
// The end of the X display under the runner (the server stopped, the session
// ended, a remote display dropped). Xlib's own answer to a broken connection
// is a line on standard error and exit() from inside the call that met it:
// the process then ran its exit handlers and static destructors while the
// sound mixer's and the software renderer's threads and the GL and SDL state
// were still live, and died on a corrupted heap. The platform's watch
// (kxplat/DisplayLoss.h) notes the loss instead, the call that met it
// returns as failed, and the program ends the game as on a close request
// (the handler it gives kxplat::SetDisplayLossHandler). Xlib's handler of
// such errors is one for the process and the desktop toolkit installs its
// own when it opens its connection, so the program watches that one too.

#include "kxplat/DisplayLoss.h"

namespace tarvo {

// The watch on SDL's two connections (its events' and its drawing's), once
// its video runs (GlWindowHandle.cpp).
void DISPLAY_LOSS_WATCH_SDL();

}  // namespace tarvo
