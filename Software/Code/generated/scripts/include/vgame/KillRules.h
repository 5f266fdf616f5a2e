// The pieces every handler that scores a kill shares: the strike bonus rule,
// the score popup's text, the record of a kill's position and the push onto
// the message list.
#pragma once

#include <cstdint>

#include "vgame/PlayerHelpers.h"

namespace vgame {

// Sets `popup` (a score popup's variable 83) to "+", string(points) and text 1474.
void SetPopupText(ScriptValueInterface& popup, ScriptValueInterface& points);

// The actor's x, y into element global 76 (taken as an integer) of globals 579, 580; 76 += 1.
void RecordKillPosition(Self actor);

// Appends text `textId` to the message list in global 575 (no list there: nothing).
void PushMessage(int32_t textId);

// Unless carrier.92 holds global `bit`'s bit: sets it, pops `points` up over the actor, scores them, records the kill.
// True when it scored (the bit was not yet held).
bool StrikeBonusRule(Self carrier, Self actor, int32_t bit, ScriptValueInterface& points);

}  // namespace vgame
