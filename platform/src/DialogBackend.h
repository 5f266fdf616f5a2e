#pragma once
// The seam between the dialog calls (Dialogs.cpp, headless by default) and a
// desktop form of them (DialogsGtk.cpp), exchanged once through
// SetDialogBackend. Every entry is filled by a backend.
#include <csetjmp>
#include <functional>
#include <string>
#include <vector>

#include "kxplat/Dialogs.h"

namespace kxplat {

struct DialogBackend {
    // True when the backend can show windows on this display (asked once).
    bool (*ready)();
    int (*message)(const std::string& title, const std::string& text, DialogKind kind,
                   const std::vector<std::string>& buttons);
    // The open-file dialog (see ShowOpenFileDialog; `driver` as for the
    // error window).
    std::string (*openFile)(const std::string& title, const std::string& filter,
                            const std::function<std::string(DialogControl&)>& driver);
    std::string (*textQuestion)(const std::string& title, const std::string& prompt, const std::string& defaultText,
                                bool* cancelled);
    // The error window (see ShowErrorWindow); `driver`, when set, presses its
    // buttons (tests).
    int (*errorWindow)(const std::string& title, std::string& text, bool canIgnore,
                       const std::function<std::string(DialogControl&)>& driver);
    void (*setClipboard)(const std::string& text);
    bool (*getClipboard)(std::string& text);
    // The standard choosers (see Dialogs.h; `driver` as for the error
    // window) and the clipboard's text test.
    std::string (*fileDialog)(FileDialogAction action, const FileDialogRequest& request,
                              const std::function<std::string(DialogControl&)>& driver);
    std::string (*folderDialog)(const std::string& title, const std::string& startFolder,
                                const std::function<std::string(DialogControl&)>& driver);
    int (*colorDialog)(const std::string& title, int initialColor,
                       const std::function<std::string(DialogControl&)>& driver);
    bool (*clipboardHasText)();
};

// Installs the backend (none: every dialog is headless).
void SetDialogBackend(const DialogBackend* backend);

// What SetDialogEndCheck set says (false without a check), or the display
// is gone.
bool DialogEndRequested();
// What SetDesktopDisplayHook set (none: null).
void (*DesktopDisplayHook())(void*);
// A dialog waits, shown, for the player (`escape`: where its wait is left,
// a sigsetjmp of the frame that runs it); null: it no longer does. The
// toolkit is not at work while a dialog waits.
void SetDesktopDialogWaiting(sigjmp_buf* escape);

}  // namespace kxplat
