/*
 * Keeps the last message text in place of showing a box, for callers on more than one thread: the
 * text sits behind a mutex, the open mark is atomic. Answers depend only on whether the host was
 * asked to quit.
 */
#include "vgm/MessageDialog.h"

#include "Kavex/Core/PResult.h"
#include "vgm/ManagerHost.h"
#include "vrt/Utf8.h"

namespace vgm {

MessageDialog& MessageDialog::GetInstance() {
    static MessageDialog dialog;
    return dialog;
}

int MessageDialog::ShowText(const std::u32string& text) { return ShowTextWithCallback(text, nullptr); }

// The callback is never called; the return value is -1 once a quit was requested, otherwise 0.
int MessageDialog::ShowTextWithCallback(const std::u32string& text, Callback) {
    {
        std::lock_guard<std::mutex> hold(textLock_);
        lastText_ = text;
    }
    open_.store(true, std::memory_order_release);
    // Converted to a multibyte text and dropped: this platform shows no box.
    (void)vrt::ToUtf8(text);
    return GetManagerHost().IsQuitRequested() ? -1 : 0;
}

SaveUtility& SaveUtility::GetInstance() {
    static SaveUtility utility;
    return utility;
}

std::u32string MessageDialog::GetLastText() const {
    std::lock_guard<std::mutex> hold(textLock_);
    return lastText_;
}

bool MessageDialog::GetResult() {
    open_.store(true, std::memory_order_release);
    return GetManagerHost().IsQuitRequested();
}

}  // namespace vgm
