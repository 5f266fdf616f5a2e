// The controller and key pieces the menu steps share (the main menu 171 and
// the mask selection menu 137): a press acting once through its latch, up
// and down by the left stick beyond the dead zone of global 605 or the pad,
// the re-bound up and down keys (globals 14 and 15) performed as the
// object's own "W" and "S" key presses, and the layer surface of global 75
// prepared for a step's drawing (the title card's too).
#pragma once

#include "vgame/Support.h"

namespace vgame::menu_step {

// When `held` is false the latch clears; on the first held step the latch
// is set and `action` runs.
void OnPress(Self self, Self other, bool held, int32_t latch, StatementScript action);
// The confirm control: pad button 5 (start), else the button of global 600.
bool ConfirmDown(Self self, Self other);
// The stick above global 605 (strictly), else pad button 1.
bool UpHeld(Self self, Self other);
// The stick below minus global 605 (strictly), else pad button 2.
bool DownHeld(Self self, Self other);
// The key of global 14's (15's) first character pressed this step performs
// self's key press "W" ("S") with other as the other instance; with `sides`
// globals 16 and 17 perform "A" and "D" too.
void BoundKeys(Self self, Self other, bool sides = false);
// The layer surface of global 75 made anew at view 0's size when gone or
// smaller than the view, then set as the drawing target and cleared to
// transparent black.
void PrepareLayer();

}  // namespace vgame::menu_step
