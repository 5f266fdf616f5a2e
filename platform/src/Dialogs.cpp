#include "kxplat/Dialogs.h"

#include "DialogBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kxplat {

namespace {
std::mutex g_sinkMutex;
std::function<void(const std::string&)> g_sink;

const char* kindName(DialogKind kind) {
    switch (kind) {
        case DialogKind::Information: return "information";
        case DialogKind::Warning: return "warning";
        case DialogKind::Error: return "error";
        case DialogKind::Question: return "question";
        case DialogKind::Confirmation: return "confirmation";
    }
    return "message";
}

void report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) g_sink(line);
}

const DialogBackend* g_backend = nullptr;
int g_backendReady = -1;  // unknown until first asked

bool backendReady() {
    if (g_backendReady < 0) g_backendReady = g_backend != nullptr && g_backend->ready() ? 1 : 0;
    return g_backendReady == 1;
}

}  // namespace

bool DialogsAreHeadless() {
    const char* mode = std::getenv("KX_DIALOG_MODE");
    if (mode != nullptr && std::strcmp(mode, "headless") == 0) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool hasDisplay = (display != nullptr && display[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
    return !hasDisplay || !backendReady();
}

void SetDialogBackend(const DialogBackend* backend) {
    g_backend = backend;
    g_backendReady = -1;
}

void SetDialogLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

int ShowMessageDialog(const std::string& title, const std::string& text, DialogKind kind,
                      const std::vector<std::string>& buttonsIn) {
    std::vector<std::string> buttons = buttonsIn.empty() ? std::vector<std::string>{"OK"} : buttonsIn;
    if (DialogsAreHeadless()) {
        int answer = 0;
        if (const char* a = std::getenv("KX_DIALOG_ANSWER"); a != nullptr && a[0] != '\0') answer = std::atoi(a);
        if (answer < -1 || answer >= static_cast<int>(buttons.size())) answer = 0;
        report(std::string("[dialog ") + kindName(kind) + "] " + title + ": " + text);
        return answer;
    }
    return g_backend->message(title, text, kind, buttons);
}

std::string ShowOpenFileDialog(const std::string& title, const std::string& filter) {
    if (DialogsAreHeadless()) {
        const char* answer = std::getenv("KX_DIALOG_OPEN_FILE");
        report("[dialog open] " + title + " (" + filter + ")");
        return answer != nullptr ? answer : "";
    }
    return g_backend->openFile(title, filter);
}

std::string ShowTextQuestion(const std::string& title, const std::string& prompt, const std::string& defaultText,
                             bool* cancelled) {
    if (cancelled != nullptr) *cancelled = false;
    if (DialogsAreHeadless()) {
        report("[dialog text] " + title + ": " + prompt);
        const char* answer = std::getenv("KX_DIALOG_TEXT");
        return answer != nullptr ? answer : defaultText;
    }
    return g_backend->textQuestion(title, prompt, defaultText, cancelled);
}

// --- Error window and clipboard ------------------------------------------------

namespace {
std::mutex g_clipboardMutex;
std::string g_clipboard;  // the stand-in without a desktop clipboard
std::function<std::string(DialogControl&)> g_driver;
}  // namespace

void SetDialogDriver(std::function<std::string(DialogControl&)> driver) { g_driver = std::move(driver); }

int ShowErrorWindow(const std::string& title, std::string& text, bool canIgnore) {
    if (DialogsAreHeadless()) {
        int answer = 0;
        if (const char* a = std::getenv("KX_DIALOG_ANSWER"); a != nullptr && a[0] != '\0') answer = std::atoi(a);
        report("[dialog error] " + title + ": " + text);
        return canIgnore && answer == 1 ? 1 : 0;
    }
    return g_backend->errorWindow(title, text, canIgnore, g_driver);
}

void SetClipboardText(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(g_clipboardMutex);
        g_clipboard = text;
    }
    if (!DialogsAreHeadless()) g_backend->setClipboard(text);
}

std::string GetClipboardText() {
    std::string desktop;
    if (!DialogsAreHeadless() && g_backend->getClipboard(desktop)) return desktop;
    std::lock_guard<std::mutex> lock(g_clipboardMutex);
    return g_clipboard;
}

}  // namespace kxplat
