// Small pieces the screens around a level share: view 0 turned and centred
// between a player and the room's centre, the level index of a level room,
// the striped background of the title card and the tally, and the drawing
// surface in a global cleared to a colour.
#pragma once

#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/Support.h"

namespace vgame {

// The player's variables 59 and 60 := its distance from the room centre and
// the direction from the centre to it; view 0 centred one fifth of the way
// from the player to the centre and turned by the tilt the distance gives.
void TiltViewTowardsRoomCentre(Self player);

// Variables 196 and 202 := the window's width and height (reals); globals
// 118 and 113 := the display size less half the window's, scaled by view
// 0's size over the window's (the pointer's scale).
void SetWindowScale(Self control);

// Localised text `id` into a variable, or into element i of one.
void SetLocalText(ScriptValueInterface& target, int32_t id);
void SetLocalTextElement(Self self, int32_t slot, uint32_t i, int32_t id);

// The level index (1-17) of a level room value, 0 for any other value.
int32_t LevelIndexOfRoom(ScriptValueInterface& room);

// Five instances of `object` at (random of view 0's width, 0), then the five
// stripes: variable 183[i] := view width / 4 x i, variable 239[i] := a random
// colour 0-5, with variable 46 counting the passes.
void MakeStripes(Self self, const ConstantRef& object);

// A title card's set-up after its alarm: the slide start (variable 228 :=
// -192), a shown flag and an unlit mark per letter of global 100's text
// (variables 64 and 79, counted in 46), the state variables 43, 67, 66, the
// stripes of object 97, `hints` localised hints from text `firstHint` in
// variable 155 and a random one of them in 246, the card at the view's centre.
void SetUpTitleCard(Self self, int32_t firstHint, int32_t hints);

// The surface in the global made the drawing target, cleared to black at
// alpha 0, the target reset.
void ClearSurfaceTransparent(int32_t global);

// The pause's preparation: object 44's first instance no longer persistent
// (when it was), global 634 := the room, the room persistent, the screen
// saved as the sprite "\pause.bmp" into global 50 (a picture still there from
// an earlier pause freed first).
void SavePauseScreen();
// The pause of object 1 (and of the scripts that share it): the preparation,
// then `room` := room 68, so `room` reads room 68 from then on.
void EnterPauseRoom();

// Element `index` of a global array := value, unless the index, a value read
// from saved state, is negative or not whole: then nothing is written and
// the first such refusal is logged under `what`.
// After a saved state came back: every instance of object 5 rebuilds its
// layer surfaces, and every instance of object 7 (and its descendants) is
// made anew at its place, but object 156's, which is marked (variable 87 :=
// 1). `control` is the caller, other of every visit.
void RebuildLayersAndItems(Self control);

void SetGlobalElementChecked(int32_t global, ScriptValueInterface& index, ScriptValueInterface& value,
                             const char* what);

}  // namespace vgame
