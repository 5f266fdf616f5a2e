// The checkpoint save every checkpoint writer shares: global 584 is 1 only
// while the state is written, so the stored copy carries 1 and the running
// game goes on with 0. Values a checkpoint must hold at 0 are the caller's to
// zero before the call and restore after it.
#pragma once

#include "vgame/Support.h"

namespace vgame {

// The checkpoint file: working_directory (the file-name prefix, empty here)
// followed by "\tempsave.sav".
ScriptString CheckpointFileName();

// Global 584 := 1; `afterFlag` (when given: the writes a checkpoint makes
// once the flag is up); the game state saved under `file`; global 584 := 0.
// False when the state could not be saved (logged by the runtime; the older
// file stays).
bool WriteCheckpoint(const ScriptString& file, void (*afterFlag)() = nullptr);
inline bool WriteCheckpoint() { return WriteCheckpoint(CheckpointFileName()); }

// The checkpoint with the player kept out of the carried instances: the
// player's `persistent` (object 44's first instance) into variable 56 of
// `holder` and cleared, the checkpoint written, the flag put back from
// variable 56, whether the save went through or was refused.
bool WriteCheckpointHoldingPlayer(Self holder);

}  // namespace vgame
