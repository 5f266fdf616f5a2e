// The message dialog and the save utility of a platform with no such
// services: nothing is displayed (the text is dropped) and every question is
// answered at once.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace vgm {

class MessageDialog {
public:
    using Callback = void (*)(int result);

    // Sets the open flag, drops the text and answers at once: -1 when the
    // application was asked to quit, else 0. The callback is not called.
    int ShowText(const std::u32string& text);
    int ShowTextWithCallback(const std::u32string& text, Callback callback);
    // Sets the open flag; the application's quit flag.
    bool GetResult();
    bool IsOpen() const { return open_.load(std::memory_order_acquire); }
    void Close() { open_.store(false, std::memory_order_release); }
    // The text shown last (tests).
    std::u32string GetLastText() const;

    static MessageDialog& GetInstance();

private:
    std::atomic<bool> open_{false};
    mutable std::mutex textLock_;
    std::u32string lastText_;
};

// The platform's save utility: its busy flag is the save service's busy
// mark, which the result handling of a save service clears; no code of this
// platform sets it, so it is never busy here.
class SaveUtility {
public:
    static SaveUtility& GetInstance();
    bool IsBusy() const { return busy_.load(std::memory_order_acquire); }
    void SetBusy(bool busy) { busy_.store(busy, std::memory_order_release); }
    void Update() {}

private:
    std::atomic<bool> busy_{false};
};

}  // namespace vgm
