#include "vgm/MessageDialog.h"

#include "Kavex/Core/PResult.h"
#include "vgm/ManagerHost.h"

namespace vgm {

namespace {
// Multibyte form of the text (characters above 0x7F as UTF-8).
std::string ToMultibyte(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += '?';
        }
    }
    return out;
}
}  // namespace

MessageDialog& MessageDialog::GetInstance() {
    static MessageDialog dialog;
    return dialog;
}

int MessageDialog::ShowText(const std::u32string& text) { return ShowTextWithCallback(text, nullptr); }

int MessageDialog::ShowTextWithCallback(const std::u32string& text, Callback) {
    open_.store(true, std::memory_order_release);
    PTTYCallback::Printf(PLOG_INFO, "MessageDialog: %s\n", ToMultibyte(text).c_str());
    return GetManagerHost().IsQuitRequested() ? -1 : 0;
}

bool MessageDialog::GetResult() {
    open_.store(true, std::memory_order_release);
    return GetManagerHost().IsQuitRequested();
}

}  // namespace vgm
