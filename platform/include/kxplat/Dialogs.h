#pragma once
// Modal dialogs. Headless unless a program installed the desktop form
// (UseDesktopDialogs, GTK 3) and a display is present; KX_DIALOG_MODE=headless
// forces the headless mode. The headless mode writes the message to standard
// error and to the registered log sink and takes its answer from the
// environment:
//   KX_DIALOG_ANSWER     index of the button chosen (default 0)
//   KX_DIALOG_OPEN_FILE  path returned by the open dialog (default: cancel)
//   KX_DIALOG_TEXT       text returned by a text question (default: the default text)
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

// True when dialogs are answered from the environment instead of shown.
bool DialogsAreHeadless();

// Installs the desktop form of the dialogs (GTK 3; in kx_platform_ui). Called
// once at start by programs that show windows; tools and tests that never do
// leave it out and so never load the desktop libraries.
void UseDesktopDialogs();

// Every headless dialog also goes to this sink (the program's log).
void SetDialogLogSink(std::function<void(const std::string&)> sink);

}  // namespace kxplat
