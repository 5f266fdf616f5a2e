#pragma once
// Modal dialogs. Headless unless a program installed the desktop form
// (UseDesktopDialogs, GTK 3) and a display is present; KX_DIALOG_MODE=headless
// forces the headless mode. The headless mode writes the message to standard
// error and to the registered log sink and takes its answer from the
// environment:
//   KX_DIALOG_ANSWER     index of the button chosen (default 0)
//   KX_DIALOG_OPEN_FILE  path returned by the open dialog (default: cancel)
//   KX_DIALOG_TEXT       text returned by a text question (default: the default text)
//   KX_DIALOG_SAVE_FILE  path returned by the save dialog (default: cancel)
//   KX_DIALOG_FOLDER     folder returned by the folder dialog (default: cancel)
//   KX_DIALOG_COLOR      colour returned by the colour dialog, a number in C
//                        notation ("255", "0xFF0000"; default or not a number: cancel)
// The open dialog of ShowFileDialog answers KX_DIALOG_OPEN_FILE as well.
#include <functional>
#include <string>
#include <vector>

namespace kxplat {

enum class DialogKind { Information, Warning, Error, Question, Confirmation };

// Shows a message with the given buttons (at least one; "OK" when empty) and
// returns the index of the button chosen, or -1 when the dialog was closed.
int ShowMessageDialog(const std::string& title, const std::string& text, DialogKind kind,
                      const std::vector<std::string>& buttons);

// Asks for a file to open; empty when cancelled. `filter` is "Name|*.ext".
std::string ShowOpenFileDialog(const std::string& title, const std::string& filter);

// Asks for a line of text; returns `defaultText` in headless mode without an
// answer, and sets *cancelled when the user cancelled.
std::string ShowTextQuestion(const std::string& title, const std::string& prompt,
                             const std::string& defaultText, bool* cancelled = nullptr);

// The error window: a modal window titled `title` with a read-only
// monospace text that the caller keeps between calls (`text` in and out: the
// Clear button empties it), and the buttons Abort (the default), Ignore
// (only when `canIgnore`), Copy (the whole text to the clipboard; the window
// stays) and Clear (empties the text; the window stays). Returns 1 for
// Ignore, 0 for Abort and for the close box. Headless: the text is reported
// and the answer is KX_DIALOG_ANSWER (1 ignores when allowed).
int ShowErrorWindow(const std::string& title, std::string& text, bool canIgnore);

// The clipboard's text. Without the desktop form (or a display) a process-wide
// stand-in holds it.
void SetClipboardText(const std::string& text);
std::string GetClipboardText();

// For tests under a display: called each time the error window waits for a
// button, with the window up; returns the button to press ("Abort",
// "Ignore", "Copy", "Clear" or "close" for the close box). The choosers call
// it once they are up: "Cancel" or "close" cancels, anything else confirms
// what the chooser shows; their Text() is the folder a file or folder
// chooser shows, or the colour a colour chooser shows (as a decimal number).
class DialogControl {
public:
    virtual ~DialogControl() = default;
    virtual std::string Text() const = 0;
    virtual bool ButtonVisible(const std::string& button) const = 0;
    // Writes the window's pixels as a PNG file.
    virtual bool SaveScreenshot(const std::string& path) const = 0;
};
void SetDialogDriver(std::function<std::string(DialogControl&)> driver);

// True when dialogs are answered from the environment instead of shown.
bool DialogsAreHeadless();

// Installs the desktop form of the dialogs (GTK 3; in kx_platform_ui). Called
// once at start by programs that show windows; tools and tests that never do
// leave it out and so never load the desktop libraries.
void UseDesktopDialogs();

// Every headless dialog also goes to this sink (the program's log).
void SetDialogLogSink(std::function<void(const std::string&)> sink);

// A program that is to end (a signal, its display lost) must not wait on a
// desktop dialog: `check` is asked before one is shown and ten times a
// second while one is up; once it says true, a dialog not shown yet answers
// at once as one closed by its close box would (the message and colour
// dialogs -1, the error window Abort, the choosers and the text question
// cancelled), one that is up is closed so, and the clipboard is the
// process's stand-in. None: never.
void SetDialogEndCheck(bool (*check)());

// The loss of the X display, for a program that handles it itself. The
// desktop toolkit (GTK) installs its own handling when it starts, which ends
// the process at once; `hook` hears of the toolkit's X connection (Xlib's
// Display*) each time the toolkit is readied, to take it over. None: nothing
// is told.
void SetDesktopDisplayHook(void (*hook)(void* xDisplay));
// Tells the hook of the toolkit's connection (no display, or one that is not
// X: nothing; in kx_platform_ui). The desktop dialogs call it; another window
// of the program made with the toolkit calls it after the toolkit's start.
void NoteDesktopDisplay();
// The program's display is gone: from now on no dialog is shown (each
// answers as closed), one that waits is closed without a word to the
// display, and the clipboard is the process's stand-in.
void NoteDesktopDisplayLost();
bool DesktopDisplayLost();
// The toolkit cannot go on once its display is lost: it stops on errors of
// its own or frees what it never had. A program's handler of that loss,
// called from inside the toolkit's calls, must therefore not return into
// them. While a desktop dialog waits, shown, for the player, the wait can be
// left: LeaveWaitingDialog does not return then, the dialog answers as
// closed, and the toolkit is left as it is (it is not called again once
// NoteDesktopDisplayLost was). Otherwise it returns.
void LeaveWaitingDialog();
// True while the toolkit works on its windows (makes, closes or updates
// them, or starts), where nothing can be left: the desktop dialogs mark
// their work so (all but the wait), another window of the program marks its
// own with a DesktopToolkitWork.
bool DesktopToolkitAtWork();
class DesktopToolkitWork {
public:
    DesktopToolkitWork();
    ~DesktopToolkitWork();
    DesktopToolkitWork(const DesktopToolkitWork&) = delete;
    DesktopToolkitWork& operator=(const DesktopToolkitWork&) = delete;
};

// --- Standard choosers --------------------------------------------------------

// A filter as games write it: name and pattern alternate, separated by "|";
// a pattern may hold several, separated by ";" ("Pictures|*.png;*.bmp|All|*").
// A name without a pattern is left out; an empty text gives no filter.
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

enum class FileDialogAction { Open, Save };
struct FileDialogRequest {
    std::string title;
    std::string filter;    // as ParseFileFilter reads it
    std::string fileName;  // offered first; a folder part in it is where the chooser starts
    std::string folder;    // where the chooser starts otherwise; empty: its own choice
};
// The chosen file's path; empty when cancelled.
std::string ShowFileDialog(FileDialogAction action, const FileDialogRequest& request);
// The chosen folder's path, starting at `startFolder` (empty: the chooser's
// own choice); empty when cancelled.
std::string ShowFolderDialog(const std::string& title, const std::string& startFolder);
// Colours are red | green << 8 | blue << 16. The chosen colour, or -1 when
// cancelled.
int ShowColorDialog(const std::string& title, int initialColor);

// True when the clipboard holds text (the stand-in: once a text was set).
bool ClipboardHasText();

}  // namespace kxplat
