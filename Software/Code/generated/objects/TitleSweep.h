// The title cards' sweep, shared by the card steps of objects 96 and 411:
// into the current drawing target, the level's title (global 577) twice,
// pulsing between white and black out of phase, 36 above the card; then the
// sweep (variable 228) moves 3 pixels and the level's name (global 100) is
// laid out letter by letter from minus half its width: each letter's wave
// colour (384), its streak of up to 15 copies by its distance from the sweep
// (129), its settle amount (array 64, held at 0 while the sweep is near,
// else rising by 0.025 while below 1) and its reveal (array 79). A card
// differs only in its title font and colours.
#pragma once

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/Simulation.h"

namespace vgame::title_sweep {

// A pair of colour constants merged by an amount, first to second.
struct Blend {
    ValueHandle vrt::BuiltinGlobals::*from;
    ValueHandle vrt::BuiltinGlobals::*to;
};

struct Card {
    ConstantRef titleFont;
    Blend waveHigh;  // merged by a random amount, drawn first
    Blend waveLow;   // merged by a second random amount; the wave runs from it to waveHigh
    Blend streak;    // from the letter along its streak, by copy / 15
    Blend flicker;   // a settling letter's flicker, by a random amount
};

// The card's step after its target is set. With `draw` false every rule and
// random draw runs as with it, and nothing is drawn.
void Step(Self self, const Card& card, bool draw);

}  // namespace vgame::title_sweep
