// The census `vgame-tables --census` prints: the counts of the event tables,
// the script registry and the creation code beside the game's own, the
// stubbed handlers, and the stubbed scripts (copies included, in the
// registry's order).
#pragma once

#include <string>

#include "vgame/Scripts.h"

namespace vgametables {

// The whole census, on the compiled game's tables and creation code and the
// script registry given (the game's own: vgame::kScriptInfo).
std::string CensusText(const vgame::ScriptInfo* scripts, int scriptCount);

}  // namespace vgametables
