#include "vgm/SaveThread.h"

#include <cstdio>

#include "Kavex/Core/PResult.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/UserPaths.h"
#include "vgm/ManagerHost.h"

namespace vgm {

SaveThread::~SaveThread() {
    WaitUntilIdle();
    joinFinished();
}

void SaveThread::WaitUntilIdle() const {
    while (IsBusy()) PThread::Sleep(20);
}

void SaveThread::joinFinished() {
    std::lock_guard<std::mutex> hold(handleLock_);
    if (!joinable_) return;
    thread_.join(nullptr);
    thread_.close();
    joinable_ = false;
}

bool SaveThread::begin(const char* name) {
    // One starter wins; a second one (another thread) is refused like a
    // request during a write.
    bool idle = false;
    if (!busy_.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) {
        result_.store(kResultBusy, std::memory_order_release);
        return false;
    }
    // The previous thread has cleared busy as its last step: joining it is immediate.
    joinFinished();
    result_.store(kResultNone, std::memory_order_release);
    {
        std::lock_guard<std::mutex> hold(errorLock_);
        error_.clear();
    }
    name_.assign(name != nullptr ? name : "");
    if (name_.size() > kMaxNameLength) name_.resize(kMaxNameLength);
    return true;
}

bool SaveThread::StartWrite(const char* name, const uint8_t* data, size_t length) {
    if (!begin(name)) return false;
    data_.assign(data, data + length);
    return launch();
}

bool SaveThread::StartWrite(const char* name, std::vector<uint8_t>&& data) {
    if (!begin(name)) return false;
    data_ = std::move(data);
    return launch();
}

bool SaveThread::launch() {
    PThreadCreateInfo info(&SaveThread::Entry);
    info.m_argument = this;
    info.m_priority = 2;
    info.m_name = "Save Thread";
    {
        // The handle is still being filled in when the thread may already
        // have finished and the next starter (another thread) wants to join it.
        std::lock_guard<std::mutex> hold(handleLock_);
        joinable_ = true;
        if (thread_.create(info) == PE_NOERROR) return true;
        joinable_ = false;
        thread_.close();
    }
    // No thread: write on the caller's thread rather than lose the save.
    PTTYCallback::Printf(PLOG_WARNING, "SaveThread - no thread could be started; writing at once\n");
    run();
    return true;
}

std::string SaveThread::GetError() const {
    std::lock_guard<std::mutex> hold(errorLock_);
    return error_;
}

void* SaveThread::Entry(void* self) {
    static_cast<SaveThread*>(self)->run();
    return nullptr;
}

void SaveThread::run() {
    const std::string folder = GetManagerHost().GetGameFolder();
    const std::string path = folder + "/" + name_;
    std::string error;
    // The path helper never creates the folder: a first save makes it.
    const bool written = kxplat::EnsureFolder(folder) && kxplat::WriteFileAtomically(path, data_.data(), data_.size(), &error);
    if (!written) {
        std::printf(" %s\n", path.c_str());
        std::fflush(stdout);
        if (error.empty()) error = folder + ": the game folder cannot be made";
        PTTYCallback::Printf(PLOG_ERROR, "SaveThread - %s\n", error.c_str());
        {
            std::lock_guard<std::mutex> hold(errorLock_);
            error_ = error;
        }
        result_.store(kResultWriteFailed, std::memory_order_release);
    }
    // Last touch of this object by the thread.
    busy_.store(false, std::memory_order_release);
}

}  // namespace vgm
