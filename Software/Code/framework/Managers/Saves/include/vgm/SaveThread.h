// The thread that writes one user-folder file at a time ("Save Thread", below
// normal priority) from its own copy of the bytes, so the game never waits
// for the disk and later saves never race with a running write. The file is
// written atomically (temporary file, then rename): a failed or interrupted
// write leaves the old file whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Core/PPlatform.h"

namespace vgm {

class SaveThread {
public:
    static constexpr size_t kMaxNameLength = 15;
    // Results: none yet or the last write succeeded; the file could not be
    // written; a request came while a write was running.
    static constexpr int32_t kResultNone = -1;
    static constexpr int32_t kResultWriteFailed = 2;
    static constexpr int32_t kResultBusy = 3;

    SaveThread() = default;
    // Waits until the running write is over.
    ~SaveThread();
    SaveThread(const SaveThread&) = delete;
    SaveThread& operator=(const SaveThread&) = delete;

    // Writes `data` to the user-folder file `name` (15 characters at most) on
    // the thread. Refused (result 3, false) while a write is running.
    bool StartWrite(const char* name, const uint8_t* data, size_t length);
    // The same, taking the bytes over (no copy).
    bool StartWrite(const char* name, std::vector<uint8_t>&& data);

    bool IsBusy() const { return busy_.load(std::memory_order_acquire); }
    int32_t GetResult() const { return result_.load(std::memory_order_acquire); }
    // Why the last write failed (empty after a write that succeeded).
    std::string GetError() const;
    // Sleeps 20 ms at a time until no write runs.
    void WaitUntilIdle() const;

private:
    bool begin(const char* name);
    bool launch();
    static void* Entry(void* self);
    void run();
    void joinFinished();

    std::atomic<bool> busy_{false};
    std::atomic<int32_t> result_{kResultNone};
    std::string name_;
    std::vector<uint8_t> data_;
    mutable std::mutex errorLock_;
    std::string error_;
    std::mutex handleLock_;  // thread_ and joinable_
    PThread thread_;
    bool joinable_ = false;
};

}  // namespace vgm
