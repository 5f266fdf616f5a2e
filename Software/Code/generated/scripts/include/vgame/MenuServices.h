// Services the title menu's scripts reach outside the game code: the cloud
// synchronisation of the save files belongs to the online managers, which the
// program installs here at start-up.
#pragma once

#include "vgame/Support.h"

namespace vgame {

// Starts the sync for the calling menu instance (which it marks busy).
using CloudSyncStarter = void (*)(Self caller);
// Installs the starter; returns the one installed before. Without one a
// confirm that asks for a sync logs once and does nothing else.
CloudSyncStarter SetCloudSyncStarter(CloudSyncStarter starter);

}  // namespace vgame
