/*
 * Answers dialog and clipboard calls, either without a display or through a desktop backend. Each
 * dialog first asks DialogsAreHeadless; if so, it reports a line to stderr and the log sink and
 * takes its answer from an environment variable. Otherwise desktopAnswer runs the backend's
 * window, or returns the closed answer once the program is ending. The toolkit work count and the
 * escape point together tell whether the toolkit is busy or a dialog is waiting. The clipboard
 * keeps a copy of its own besides the desktop's.
 */
#include "kxplat/Dialogs.h"

#include "DialogBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <string>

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
    // The lock is still held while the sink runs, so a sink must not replace itself or open a
    // headless dialog: either would lock this non-recursive mutex again.
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) g_sink(line);
}

const DialogBackend* g_backend = nullptr;
int g_backendReady = -1;  // unknown until first asked
std::atomic<bool (*)()> g_endCheck {nullptr};
std::atomic<void (*)(void*)> g_displayHook {nullptr};
std::atomic<bool> g_displayLost {false};
// The toolkit's work is the main thread's: the dialogs run on it, and the
// display's loss is met there.
int g_toolkitWork = 0;
sigjmp_buf* g_dialogEscape = nullptr;

// The desktop form, unless the program is ending (its dialogs then answer
// as closed).
bool desktop() { return !DialogsAreHeadless() && !DialogEndRequested(); }

// A desktop dialog's answer: `closed` once the program is ending, else the
// backend's, as the toolkit's work.
template <typename Answer, typename Show>
Answer desktopAnswer(Answer closed, Show show) {
    // Tested again here because DialogsAreHeadless says nothing about the program ending. The work
    // object below counts until show has returned.
    if (DialogEndRequested()) return closed;
    const DesktopToolkitWork work;
    return show();
}

bool backendReady() {
    if (g_backendReady < 0) {
        const DesktopToolkitWork work;
        // The result is kept, so the backend is asked once until SetDialogBackend resets it.
        // Having no backend counts as not ready.
        g_backendReady = g_backend != nullptr && g_backend->ready() ? 1 : 0;
    }
    return g_backendReady == 1;
}

}  // namespace

bool DialogsAreHeadless() {
    // The environment is read on every call, so a change takes effect at once. The backend is
    // asked last, and is not asked at all when neither display variable has a value; an empty
    // variable counts as unset.
    const char* mode = std::getenv("KX_DIALOG_MODE");
    if (mode != nullptr && std::strcmp(mode, "headless") == 0) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool hasDisplay = (display != nullptr && display[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
    return !hasDisplay || !backendReady();
}

void SetDialogBackend(const DialogBackend* backend) {
    // The pointer is stored, not the struct, so the backend must stay alive while it is installed.
    // Resetting the flag makes the next query ask the new backend.
    g_backend = backend;
    g_backendReady = -1;
}

void SetDialogEndCheck(bool (*check)()) { g_endCheck.store(check); }
bool DialogEndRequested() {
    bool (*check)() = g_endCheck.load();
    // A lost display ends the dialogs even when no check is installed, and the check is then not
    // called.
    return DesktopDisplayLost() || (check != nullptr && check());
}
void SetDesktopDisplayHook(void (*hook)(void*)) { g_displayHook.store(hook); }
void (*DesktopDisplayHook())(void*) { return g_displayHook.load(); }
void NoteDesktopDisplayLost() { g_displayLost.store(true); }
bool DesktopDisplayLost() { return g_displayLost.load(); }

DesktopToolkitWork::DesktopToolkitWork() { ++g_toolkitWork; }
DesktopToolkitWork::~DesktopToolkitWork() { --g_toolkitWork; }
// Work can nest, so it is a count and not a flag. A waiting dialog is still inside its work
// object, but the toolkit is idle then, which is why the escape point turns the answer to false.
bool DesktopToolkitAtWork() { return g_toolkitWork > 0 && g_dialogEscape == nullptr; }
void SetDesktopDialogWaiting(sigjmp_buf* escape) { g_dialogEscape = escape; }
// Only C frames of the toolkit and the handler's lie between (nothing with
// a destructor is skipped).
void LeaveWaitingDialog() {
    if (sigjmp_buf* escape = g_dialogEscape; escape != nullptr) {
        // Cleared before the jump, so a second call cannot jump into a frame that has already been
        // left. Without a waiting dialog the function simply returns.
        g_dialogEscape = nullptr;
        siglongjmp(*escape, 1);
    }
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
        // An answer of -1 is let through, the same value a closed desktop dialog gives. With two
        // buttons, "1" picks the second, while "2" or text that is not a number falls back to 0.
        if (answer < -1 || answer >= static_cast<int>(buttons.size())) answer = 0;
        report(std::string("[dialog ") + kindName(kind) + "] " + title + ": " + text);
        return answer;
    }
    return desktopAnswer(-1, [&] { return g_backend->message(title, text, kind, buttons); });
}

namespace {
std::function<std::string(DialogControl&)> g_driver;
}  // namespace

std::string ShowOpenFileDialog(const std::string& title, const std::string& filter) {
    if (DialogsAreHeadless()) {
        const char* answer = std::getenv("KX_DIALOG_OPEN_FILE");
        report("[dialog open] " + title + " (" + filter + ")");
        // An unset variable gives an empty string, the same answer as a dialog closed because the
        // program is ending.
        return answer != nullptr ? answer : "";
    }
    return desktopAnswer(std::string(), [&] { return g_backend->openFile(title, filter, g_driver); });
}

std::string ShowTextQuestion(const std::string& title, const std::string& prompt, const std::string& defaultText,
                             bool* cancelled) {
    if (cancelled != nullptr) *cancelled = false;
    if (DialogsAreHeadless()) {
        report("[dialog text] " + title + ": " + prompt);
        const char* answer = std::getenv("KX_DIALOG_TEXT");
        return answer != nullptr ? answer : defaultText;
    }
    // desktopAnswer will return the default text, which looks just like an accepted answer, so the
    // cancelled flag has to be set here.
    if (DialogEndRequested() && cancelled != nullptr) *cancelled = true;
    return desktopAnswer(defaultText, [&] { return g_backend->textQuestion(title, prompt, defaultText, cancelled); });
}

// --- Error window and clipboard ------------------------------------------------

namespace {
std::mutex g_clipboardMutex;
std::string g_clipboard;  // the stand-in without a desktop clipboard
bool g_clipboardSet = false;
}  // namespace

void SetDialogDriver(std::function<std::string(DialogControl&)> driver) { g_driver = std::move(driver); }

int ShowErrorWindow(const std::string& title, std::string& text, bool canIgnore) {
    if (DialogsAreHeadless()) {
        int answer = 0;
        if (const char* a = std::getenv("KX_DIALOG_ANSWER"); a != nullptr && a[0] != '\0') answer = std::atoi(a);
        report("[dialog error] " + title + ": " + text);
        // Headless, 1 is returned just when ignoring is allowed and the variable says 1; any other
        // value gives 0. The text is left unchanged.
        return canIgnore && answer == 1 ? 1 : 0;
    }
    return desktopAnswer(0, [&] { return g_backend->errorWindow(title, text, canIgnore, g_driver); });
}

void SetClipboardText(const std::string& text) {
    {
        // The block releases the lock before the backend is called. The local copy is written even
        // with a desktop, so GetClipboardText has something to fall back on.
        std::lock_guard<std::mutex> lock(g_clipboardMutex);
        g_clipboard = text;
        g_clipboardSet = true;
    }
    if (desktop()) {
        const DesktopToolkitWork work;
        g_backend->setClipboard(text);
    }
}

std::string GetClipboardText() {
    std::string shared;
    if (desktop()) {
        const DesktopToolkitWork work;
        // When the backend supplies no text, the local copy below is returned instead.
        if (g_backend->getClipboard(shared)) return shared;
    }
    std::lock_guard<std::mutex> lock(g_clipboardMutex);
    return g_clipboard;
}

// --- Standard choosers ------------------------------------------------------------

namespace {

std::string envAnswer(const char* name) {
    const char* answer = std::getenv(name);
    return answer != nullptr ? answer : "";
}

}  // namespace

// Pieces between bars are taken in pairs of name and pattern list. "Text|*.txt; *.log|Any|*.*"
// gives Text with "*.txt" and "*.log", then Any with "*.*". A last name without a partner is
// dropped.
std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Allowing start to equal the size keeps the empty piece after a closing bar, so "Text|"
    // yields two parts. An empty filter yields none.
    while (start <= filter.size() && !filter.empty()) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter f;
        f.name = parts[i];
        size_t at = 0;
        const std::string& list = parts[i + 1];
        while (at <= list.size()) {
            const size_t semi = list.find(';', at);
            std::string pattern = list.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
            const size_t first = pattern.find_first_not_of(' ');
            const size_t last = pattern.find_last_not_of(' ');
            // Spaces around a pattern are trimmed, and a pattern that was all spaces becomes empty
            // and is skipped.
            pattern = first == std::string::npos ? std::string() : pattern.substr(first, last - first + 1);
            if (!pattern.empty()) f.patterns.push_back(pattern);
            if (semi == std::string::npos) break;
            at = semi + 1;
        }
        // A name whose list holds no usable pattern is left out of the result.
        if (!f.patterns.empty()) filters.push_back(std::move(f));
    }
    return filters;
}

std::string ShowFileDialog(FileDialogAction action, const FileDialogRequest& request) {
    if (DialogsAreHeadless()) {
        const bool open = action == FileDialogAction::Open;
        report(std::string(open ? "[dialog open] " : "[dialog save] ") + request.title + " (" + request.filter +
               ") " + request.fileName);
        return envAnswer(open ? "KX_DIALOG_OPEN_FILE" : "KX_DIALOG_SAVE_FILE");
    }
    return desktopAnswer(std::string(), [&] { return g_backend->fileDialog(action, request, g_driver); });
}

std::string ShowFolderDialog(const std::string& title, const std::string& startFolder) {
    if (DialogsAreHeadless()) {
        report("[dialog folder] " + title + " " + startFolder);
        return envAnswer("KX_DIALOG_FOLDER");
    }
    return desktopAnswer(std::string(), [&] { return g_backend->folderDialog(title, startFolder, g_driver); });
}

int ShowColorDialog(const std::string& title, int initialColor) {
    if (DialogsAreHeadless()) {
        report("[dialog colour] " + title + " " + std::to_string(initialColor));
        const std::string answer = envAnswer("KX_DIALOG_COLOR");
        if (answer.empty()) return -1;
        char* end = nullptr;
        // Base 0 accepts decimal, hexadecimal and octal: "0xFF" and "255" both give 255, but "010"
        // gives 8.
        const long long value = std::strtoll(answer.c_str(), &end, 0);
        // The whole string must be a number between 0 and 0xFFFFFF. Anything else answers -1, the
        // same as no choice.
        if (end == answer.c_str() || *end != '\0' || value < 0 || value > 0xFFFFFF) return -1;
        return static_cast<int>(value);
    }
    return desktopAnswer(-1, [&] { return g_backend->colorDialog(title, initialColor, g_driver); });
}

bool ClipboardHasText() {
    if (desktop()) {
        const DesktopToolkitWork work;
        return g_backend->clipboardHasText();
    }
    std::lock_guard<std::mutex> lock(g_clipboardMutex);
    // Tells whether SetClipboardText has been called, so setting an empty text also counts as
    // having text.
    return g_clipboardSet;
}

}  // namespace kxplat
