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

int MessageDialog::ShowTextWithCallback(const std::u32string& text, Callback) {
    {
        std::lock_guard<std::mutex> hold(textLock_);
        lastText_ = text;
    }
    open_.store(true, std::memory_order_release);
    PTTYCallback::Printf(PLOG_INFO, "MessageDialog: %s\n", vrt::ToUtf8(text).c_str());
    return GetManagerHost().IsQuitRequested() ? -1 : 0;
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
