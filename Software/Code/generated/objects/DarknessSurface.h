// The darkness overlay's layer (object 152): the surface of global 75 it
// paints its dark tint and lights into, 432 x 272.
#pragma once

namespace vgame {

// Frees the surface global 75 holds, makes one of 432 x 272 there and clears
// it to white.
void MakeDarknessSurface();
// True when global 75 holds a surface of another size than that (a menu of
// the pause made it anew at the view's size while the room was kept).
bool DarknessSurfaceResized();

}  // namespace vgame
