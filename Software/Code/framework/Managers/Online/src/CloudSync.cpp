/*
 * Runs a cloud sync on a worker thread and hands its end back to whichever thread calls
 * UpdateCloudSync. StartCloudSync raises the busy variable and creates the thread, the thread
 * raises finished, and UpdateCloudSync has to be polled to join it, drop running and clear the
 * busy variable. The two flags are atomics read without the mutex, which covers the thread handle
 * and joinable.
 */
#include "vgm/CloudSync.h"

#include <atomic>
#include <mutex>

#include "Kavex/Core/PPlatform.h"
#include "vgm/ManagerHost.h"
#include "vgm/MessageDialog.h"
#include "vgm/OnlineService.h"

namespace vgm {

namespace {

struct SyncState {
    std::mutex lock;  // the thread handle
    PThread thread;
    bool joinable = false;
    std::atomic<bool> running{false};
    // Set by the thread when it ends: a completion to deliver on the main thread.
    std::atomic<bool> finished{false};
};

SyncState& State() {
    static SyncState state;
    return state;
}

void* CloudSyncThreadMain(void*) {
    // The platform's cloud layer and the online service's request pump: both
    // empty here, so the sync ends without success.
    OnlineService::GetInstance().ProcessRequests(nullptr);
    State().finished.store(true, std::memory_order_release);
    return nullptr;
}

// Blocks until the thread returns, and does nothing if there is none to join. It takes the mutex
// itself, so a caller that already holds it would deadlock.
void JoinFinished(SyncState& state) {
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.joinable) return;
    state.thread.join(nullptr);
    state.thread.close();
    state.joinable = false;
}

}  // namespace

PResult StartCloudSync(vrt::InstanceVariableTable* caller) {
    GetManagerHost().SetInstanceVariable(caller, kCloudSyncBusyVariable, 1);
    SyncState& state = State();
    if (state.running.load(std::memory_order_acquire)) return PE_NOERROR;  // one sync at a time
    JoinFinished(state);
    state.running.store(true, std::memory_order_release);
    // Cleared before the thread exists: a quick thread may set it before create returns, and a
    // later clear would lose that completion.
    state.finished.store(false, std::memory_order_release);
    PThreadCreateInfo info(&CloudSyncThreadMain);
    info.m_priority = 2;
    info.m_name = "CloudSyncThread";
    std::lock_guard<std::mutex> hold(state.lock);
    state.joinable = true;
    const PResult result = state.thread.create(info);
    if (result != PE_NOERROR) {
        state.joinable = false;
        state.thread.close();
        // A failed create ends like a sync: the next UpdateCloudSync finds nothing to join, then
        // drops running and the busy variable.
        state.finished.store(true, std::memory_order_release);
    }
    return result;
}

void UpdateCloudSync() {
    SyncState& state = State();
    if (!state.finished.exchange(false, std::memory_order_acq_rel)) return;
    JoinFinished(state);
    state.running.store(false, std::memory_order_release);
    OnCloudSyncDone(false, false);
}

void OnCloudSyncDone(bool success, bool closeDialog) {
    PTTYCallback::Printf(PLOG_INFO, "sync done %i\n", success ? 1 : 0);
    if (closeDialog) MessageDialog::GetInstance().Close();
    ManagerHost& host = GetManagerHost();
    vrt::InstanceVariableTable* menu = host.FindFirstInstance(kMainMenuObject);
    host.SetInstanceVariable(menu, kCloudSyncBusyVariable, 0);
    if (success) host.RunSaveFileLoader(menu);
}

void ShutdownCloudSync() {
    SyncState& state = State();
    // Waits for a running sync; clearing finished afterwards keeps a later UpdateCloudSync from
    // reporting it.
    JoinFinished(state);
    state.running.store(false, std::memory_order_release);
    state.finished.store(false, std::memory_order_release);
}

bool IsCloudSyncRunning() { return State().running.load(std::memory_order_acquire); }

}  // namespace vgm
