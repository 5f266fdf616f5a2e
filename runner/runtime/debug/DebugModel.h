#pragma once
// The debug form of a game run in debug mode, without its window: the watch
// list and its evaluation, the text views (global variables, local variables
// of chosen instances, all instances, messages), the status panels, which
// run commands are enabled, and the commands themselves. A window (or a test)
// shows what the model holds and calls its commands; everything the model
// asks of the user goes through DebugQuestions.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lang/Value.h"

namespace tarvo {

// The questions the debug form puts to the user. Each returns false when the
// user cancels.
class DebugQuestions {
public:
    virtual ~DebugQuestions() = default;
    virtual bool AskText(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                         std::string& answer) = 0;
    // A text file to read the watches from / to write them to.
    virtual bool AskOpenFile(std::string& path) = 0;
    virtual bool AskSaveFile(std::string& path) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
};

// Answers through the platform's dialogs (headless: from the environment).
DebugQuestions& DEBUG_PLATFORM_QUESTIONS();

// The text a value is shown as: strings unchanged; whole reals without
// decimals; other reals with the fewest of 2, 4, 6 or 8 decimals that show
// them exactly (within 1e-12), else with 10.
std::string VALUETOSTR(const RVALUE& value);
// One view line: "name:" padded to 20 characters, the value text, CR LF; NUL
// characters are left out.
std::string ADDVARTOSTR(const std::string& name, const RVALUE& value);

struct DebugWatch {
    std::string expression;
    std::string value;
};

// One read-only text view.
struct DebugView {
    std::string caption;
    std::string text;
    bool visible = false;
    // Local views: the text typed, and its whole-number value (-1 when it is
    // not one).
    std::string name;
    int32_t id = -1;
};

// The run commands that can be used now.
struct DebugEnabled {
    bool run = false, pause = false, step = false, stop = false, restart = false;
};
DebugEnabled DEBUG_ENABLED_ACTIONS();

inline constexpr int32_t DEBUG_LOCAL_MAX = 100;

class CDEBUGMODEL {
public:
    explicit CDEBUGMODEL(DebugQuestions& questions);

    // The form is shown (refreshes do nothing before).
    bool visible = false;
    // Message lines also go to the runner log (no window to show them).
    bool logMessages = false;

    // The watch grid: row 0 the titles, rows 1 .. RowCount - 2 the watches,
    // the last row empty (a new watch). `selected` is a grid row.
    int32_t RowCount() const { return static_cast<int32_t>(watches.size()) + 2; }
    std::vector<DebugWatch> watches;
    int32_t selected = 1;

    void WatchAdd();
    void WatchChange();
    void WatchDelete();
    void WatchClear();
    // Ask for a file, then read or write it.
    void WatchLoad();
    void WatchSave();
    // The same with the file given: false with `error` set when the file
    // cannot be read (nothing added) or written (the old file kept).
    bool WatchLoadFrom(const std::string& path, std::string* error = nullptr);
    bool WatchSaveTo(const std::string& path, std::string* error = nullptr) const;

    // Evaluates every watch; no error window opens and no code error stays
    // recorded.
    void ComputeWatches();
    // Status panels, watches and the visible views (only while visible).
    void Refresh();
    std::array<std::string, 3> panels;

    // The views, created on first use.
    std::unique_ptr<DebugView> globalView, instanceView, messageView;
    std::vector<std::unique_ptr<DebugView>> localViews;  // at most DEBUG_LOCAL_MAX
    void ShowGlobal();
    void ShowLocal();
    void ShowInstances();
    void ShowMessages();
    void AddMessage(const std::string& message);
    // The texts of the views for the current room and globals.
    static std::string GlobalText();
    static std::string LocalText(const DebugView& view);
    static std::string InstanceText();

    // Run commands (each acts only when enabled).
    void Run();
    void Pause();
    void Step();
    void Stop();
    void Restart();
    // Closing the form ends the game.
    void Close() { Stop(); }

    void ExecuteCode();
    void SetSpeed();
    std::string codeText;  // offered again by the next Execute Code

private:
    void appendWatch(const std::string& expression);
    DebugQuestions& questions_;
};

// The run's debug form: none unless the game runs in debug mode.
CDEBUGMODEL* DEBUGFORM();
// Creates (show = true) or frees the form; returns it.
CDEBUGMODEL* DEBUG_FORM_SET(bool show, DebugQuestions& questions);

// "show_debug_message": appends the message and an empty line to the message
// view (created hidden when needed); nothing when there is no debug form.
void ADDDEBUGMESSAGE(const std::string& message);
// Where a message goes when no debug form is up; none by default (the
// runner), standard error in the headless tool zdr-run.
std::function<void(const std::string&)>& DEBUG_MESSAGE_FALLBACK();

}  // namespace tarvo
