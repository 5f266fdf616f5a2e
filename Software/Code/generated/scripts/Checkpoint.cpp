// The shared checkpoint save (vgame/Checkpoint.h).
#include "vgame/Checkpoint.h"

#include "vrt/Simulation.h"

namespace vgame {

ScriptString CheckpointFileName() {
    ValueHandle& directory = vrt::Builtins().working_directory;
    ScriptString name = directory.value != nullptr ? vrt::StringOf(*directory.value) : ScriptString();
    return name + U"\\tempsave.sav";
}

bool WriteCheckpoint(const ScriptString& file) {
    SetInt(Global(584), 1);
    const bool saved = vrt::SaveGameState(file);
    SetInt(Global(584), 0);
    return saved;
}

}  // namespace vgame
