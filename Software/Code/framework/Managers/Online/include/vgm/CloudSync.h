// The main menu's cloud synchronisation of the save files. StartCloudSync
// marks the calling menu instance busy (instance variable 424 = 1) and runs
// the sync on the "CloudSyncThread"; OnCloudSyncDone clears the mark on the
// first main-menu instance and, after a good sync, reloads the save files.
//
// The platform's cloud layer is empty here: the thread ends at once, and the
// next UpdateCloudSync (main thread, each frame) completes the sync as failed,
// so the menu does not stay busy.
#pragma once

#include <cstdint>

#include "Kavex/Core/PResult.h"

namespace vrt {
class InstanceVariableTable;
}

namespace vgm {

inline constexpr int kCloudSyncBusyVariable = 424;
inline constexpr int kMainMenuObject = 20;

// Sets variable 424 of `caller` to 1 and starts the sync thread; 0, or 9 when
// the thread cannot be made (the mark is then cleared at the next update).
PResult StartCloudSync(vrt::InstanceVariableTable* caller);
// Main thread, each frame: delivers the completion of a finished sync.
void UpdateCloudSync();
// The completion: logs "sync done %i", closes the message dialog when asked,
// clears variable 424 of the first instance of object 20 and, on success,
// runs the save-file loading script with that instance as self.
void OnCloudSyncDone(bool success, bool closeDialog);
// Waits for a running sync thread (exit).
void ShutdownCloudSync();
bool IsCloudSyncRunning();

}  // namespace vgm
