// The pieces every handler that scores a kill shares: the strike bonus rule,
// the score popup's text, the record of a kill's position and the push onto
// the message list.
#pragma once

#include <cstdint>

#include "vgame/PlayerHelpers.h"

namespace vgame {

// Sets `popup` (a popup's variable 83) to "+", string(points) and text 1474.
void SetPopupText(ScriptValueInterface& popup, ScriptValueInterface& points);

// Writes the actor's x and y into element global 76 of the arrays in globals
// 579 and 580, then adds 1 to global 76; an undefined, negative, non-integral
// or non-numeric global 76 writes no element (warned once in the log).
void RecordKillPosition(Self actor);

// Appends text `textId` to the message list in global 575 (no list: nothing).
void PushMessage(int32_t textId);

// StrikeBonusRule: unless the carrier's variable 92 already holds the bit in
// global `bit`, sets it, puts `points` in a new popup over the actor (the
// actor's variable 42), adds them to globals 105 and 578, 100 to global 576,
// and records the kill's position; a null carrier: nothing.
void StrikeBonusRule(Self carrier, Self actor, int32_t bit, ScriptValueInterface& points);

}  // namespace vgame
