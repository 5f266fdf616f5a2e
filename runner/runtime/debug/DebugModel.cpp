/*
 * Keeps the state behind the debug form and turns the running game into text for it. User commands
 * change the watches, views or run flags. The ones that alter what is shown mostly end in Refresh,
 * which rebuilds the status panels, evaluates the watches and rewrites the visible views from
 * CURRENT_INSTANCES and the variable tables. Refresh does nothing until `visible` is set, so the
 * owner sets that first. Watches and typed code run on a throwaway instance, so their local
 * variables do not end up in an instance of the room. One form at most exists, held in g_form, and
 * messages from the game reach it through ADDDEBUGMESSAGE.
 */
#include "debug/DebugModel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "graphics/Region.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/RegularFile.h"
#include "kxplat/Dialogs.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "objects/Object.h"
#include "run/RoomCommands.h"
#include "run/RunLoop.h"
#include "support/RealText.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo {

namespace {

// Pairs of label and pattern separated by bars; shared by the open and save dialogs.
const char* const kTextFilter = "Text Files|*.txt|All Files|*.*";

class PlatformQuestions : public DebugQuestions {
public:
    bool AskText(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                 std::string& answer) override {
        // Cancelling needs its own flag because an empty text is a valid answer: ExecuteCode, for
        // one, stores it.
        bool cancelled = false;
        answer = kxplat::ShowTextQuestion(caption, prompt, defaultText, &cancelled);
        return !cancelled;
    }
    bool AskOpenFile(std::string& path) override {
        path = kxplat::ShowOpenFileDialog("Load watches", kTextFilter);
        // Here an empty path is the sign of a cancelled dialog, unlike in AskText.
        return !path.empty();
    }
    bool AskSaveFile(std::string& path) override {
        kxplat::FileDialogRequest request;
        request.title = "Save watches";
        request.filter = kTextFilter;
        path = kxplat::ShowFileDialog(kxplat::FileDialogAction::Save, request);
        return !path.empty();
    }
    void ShowMessage(const std::string& text) override {
        kxplat::ShowMessageDialog("Debug Information", text, kxplat::DialogKind::Information, {"OK"});
    }
};

// Values closer than this to a whole number of the step are shown at it.
constexpr double kExact = 1e-12;

// For NaN and the infinities the difference is NaN and the comparison false, so VALUETOSTR falls
// through to its 10-decimal form for them.
bool wholeAt(double v) { return std::fabs(v - std::nearbyint(v)) < kExact; }

std::string separator(size_t n) { return std::string(n, '_') + "\r\n"; }

std::string builtinLine(CINSTANCE* instance, const std::string& name) {
    RVALUE value;
    const int32_t id = VARIABLE_BUILTIN_FIND(name);
    // A name the table lacks keeps its line, with an empty value.
    if (id < 0) return ADDVARTOSTR(name, RVALUE::String(""));
    VARIABLE_GETVALUE_DIRECT(instance, id, 0, value);
    return ADDVARTOSTR(name, value);
}

// Lines come out in the order of `names`, which fixes the layout of the views.
std::string builtinLines(CINSTANCE* instance, std::initializer_list<const char*> names) {
    std::string text;
    for (const char* name : names) text += builtinLine(instance, name);
    return text;
}

// The list holds variable ids, not names, so each name is looked up again for display.
std::string listLines(const CVARIABLELIST& list) {
    std::string text;
    for (const RVARIABLE& v : list.entries()) text += ADDVARTOSTR(CODE_VARIABLE_FIND_NAME(v.id), v.value);
    return text;
}

// Object 0 at (0, 0) with id 0, in no room: the self of watches and typed code.
std::unique_ptr<CINSTANCE> scratchInstance() { return std::make_unique<CINSTANCE>(0.0, 0.0, 0, 0); }

// Returns the id of the instance under the mouse by a precise test, or -1. The loop goes on after
// a hit, so where instances overlap the last one in list order wins.
int32_t mouseInstance() {
    const double mx = GR_WINDOW_VIEWS_MOUSE_GET_X();
    const double my = GR_WINDOW_VIEWS_MOUSE_GET_Y();
    int32_t found = -1;
    for (CINSTANCE* instance : CURRENT_INSTANCES().ITEMS())
        if (instance != nullptr && !instance->marked && instance->COLLISION_POINT(mx, my, true)) found = instance->id;
    return found;
}

// Accepts text that is a decimal 32-bit number to its last character; otherwise returns false and
// leaves `out` untouched, so callers set their own default. "12a" fails because parsing stops at
// the a, and "3000000000" fails because it fits a long long but exceeds INT32_MAX.
bool wholeNumber(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would
    // reject a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Owns the only form; DEBUGFORM and DEBUG_FORM_SET hand out plain pointers that die with it.
std::unique_ptr<CDEBUGMODEL> g_form;

}  // namespace

// The static object lives until the program ends, so a form may keep the reference for its whole
// life.
DebugQuestions& DEBUG_PLATFORM_QUESTIONS() {
    static PlatformQuestions questions;
    return questions;
}

std::string VALUETOSTR(const RVALUE& value) {
    if (value.IsString()) return value.str;
    const double v = value.real;
    if (wholeAt(v)) return REAL_FIXED_TEXT(v, 0);
    double scale = 1;
    for (int decimals = 2; decimals <= 8; decimals += 2) {
        scale *= 100;
        if (wholeAt(v * scale)) return REAL_FIXED_TEXT(v, decimals);
    }
    return REAL_FIXED_TEXT(v, 10);
}

std::string ADDVARTOSTR(const std::string& name, const RVALUE& value) {
    std::string line = name + ":";
    // Pads but never cuts: "x:" gets 18 spaces, while a name of 19 or more characters is followed
    // by its value at once.
    if (line.size() < 20) line.resize(20, ' ');
    line += VALUETOSTR(value);
    std::string clean;
    clean.reserve(line.size() + 2);
    for (char c : line)
        if (c != '\0') clean += c;
    return clean + "\r\n";
}

// Run and step need a paused game and pause an unpaused one, so run and pause are never enabled
// together. The run commands below test the same flags themselves and do not rely on the caller
// having asked here.
DebugEnabled DEBUG_ENABLED_ACTIONS() {
    DebugEnabled e;
    e.run = e.step = RUN_RUNNING && RUN_PAUSED;
    e.pause = RUN_RUNNING && !RUN_PAUSED;
    e.stop = e.restart = RUN_RUNNING;
    return e;
}

// Keeps a reference, not a copy: `questions` must outlive the form.
CDEBUGMODEL::CDEBUGMODEL(DebugQuestions& questions) : questions_(questions) {}

void CDEBUGMODEL::appendWatch(const std::string& expression) { watches.push_back({expression, ""}); }

void CDEBUGMODEL::WatchAdd() {
    std::string text;
    if (!questions_.AskText("Provide an expression.", "Please type in the expression", "", text)) return;
    if (text.empty()) return;
    appendWatch(text);
    Refresh();
}

// The title row and the empty last row hold no watch, so choosing them adds one. With three
// watches RowCount is 5: rows 1 to 3 are changed, row 4 adds. Unlike in WatchAdd, an empty answer
// is stored and the row stays.
void CDEBUGMODEL::WatchChange() {
    if (selected < 1 || selected >= RowCount() - 1) {
        WatchAdd();
        return;
    }
    DebugWatch& watch = watches[static_cast<size_t>(selected - 1)];
    std::string text;
    if (!questions_.AskText("Provide an expression.", "Please type in the expression", watch.expression, text)) return;
    watch.expression = text;
    Refresh();
}

// Grid row r is watches[r - 1]. `selected` stays as it is: after deleting row 2 of two watches it
// points at the empty last row, and a further delete does nothing.
void CDEBUGMODEL::WatchDelete() {
    if (selected < 1 || selected >= RowCount() - 1) return;
    watches.erase(watches.begin() + (selected - 1));
}

void CDEBUGMODEL::WatchClear() { watches.clear(); }

// Loaded watches are appended to the present ones, not put in their place.
void CDEBUGMODEL::WatchLoad() {
    std::string path;
    if (!questions_.AskOpenFile(path)) return;
    std::string error;
    if (!WatchLoadFrom(path, &error)) questions_.ShowMessage(error);
    Refresh();
}

void CDEBUGMODEL::WatchSave() {
    std::string path;
    if (!questions_.AskSaveFile(path)) return;
    std::string error;
    if (!WatchSaveTo(path, &error)) questions_.ShowMessage(error);
}

bool CDEBUGMODEL::WatchLoadFrom(const std::string& path, std::string* error) {
    // A FIFO is not waited on, nor a device read without end.
    std::string bytes;
    if (!kxplat::ReadRegularFile(path, bytes)) {
        if (error != nullptr) *error = "Cannot read the file " + path;
        return false;
    }
    std::istringstream content(bytes);
    std::string line;
    // Every carriage return before a line's end belongs to the end: a watch
    // read with one of them kept would be written back with a line feed alone
    // and read again without it, another list than the one saved.
    while (std::getline(content, line)) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are kept as watches with an empty expression, matching what WatchSaveTo
        // writes for them.
        appendWatch(line);
    }
    return true;
}

// Writes one expression per line; values are left out since ComputeWatches makes them anew.
bool CDEBUGMODEL::WatchSaveTo(const std::string& path, std::string* error) const {
    std::string text;
    for (const DebugWatch& w : watches) text += w.expression + "\n";
    std::string why;
    if (kxplat::WriteFileAtomically(path, text, &why)) return true;
    if (error != nullptr) *error = "Cannot write the file " + path + (why.empty() ? "" : ": " + why);
    return false;
}

void CDEBUGMODEL::ComputeWatches() {
    // Watches run all the time: their errors must neither show nor linger
    // as the game's own recorded error.
    const bool hadError = G_CODE_ERROR_OCCURED;
    // Both parts of the error state are copied before the first watch runs, as evaluation may
    // overwrite them.
    const std::string errorText = CODE_ERROR_STRING;
    for (DebugWatch& watch : watches) {
        CCODE code(watch.expression, true);
        if (!code.COMPILE()) {
            watch.value = "COMPILE ERROR";
        } else {
            // A fresh instance per watch keeps a local variable set by one expression out of the
            // next.
            std::unique_ptr<CINSTANCE> scratch = scratchInstance();
            RVALUE result;
            CODE_EXECUTE_SPECIAL(scratch.get(), scratch.get(), &code, result);
            watch.value = VALUETOSTR(result);
        }
        // Restored inside the loop, after failures too, so that each watch starts from the game's
        // own error state and not from its predecessor's.
        G_CODE_ERROR_OCCURED = hadError;
        CODE_ERROR_STRING = errorText;
    }
}

// Built-in variables are read through an instance, so a scratch one stands in; the globals set by
// the game follow after the last separator.
std::string CDEBUGMODEL::GlobalText() {
    std::unique_ptr<CINSTANCE> scratch = scratchInstance();
    CINSTANCE* self = scratch.get();
    std::string text = builtinLines(self, {"mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key",
                                           "keyboard_lastkey", "keyboard_lastchar", "keyboard_string"});
    text += separator(32);
    text += builtinLines(self, {"score", "lives", "health", "room", "room_width", "room_height", "room_speed",
                                "room_persistent", "cursor_sprite"});
    text += separator(32);
    text += builtinLines(self, {"working_directory", "temp_directory", "program_directory", "secure_mode",
                                "error_occurred", "error_last"});
    text += separator(32);
    text += listLines(VARIABLE_GLOBAL_LIST());
    return text;
}

// Shows the first unmarked instance that matches by id or by object name. Both tests are made on
// each instance in turn, so list order decides when a name fits several. The search is repeated at
// each refresh: a view opened by object name moves on to another instance when its first one is
// gone.
std::string CDEBUGMODEL::LocalText(const DebugView& view) {
    CINSTANCE* found = nullptr;
    for (CINSTANCE* instance : CURRENT_INSTANCES().ITEMS()) {
        if (instance == nullptr || instance->marked) continue;
        if (instance->id == view.id || OBJECT_NAME(instance->object_index) == view.name) {
            found = instance;
            break;
        }
    }
    if (found == nullptr) return "NO SUCH INSTANCE EXISTS";
    std::string text = builtinLines(found, {"x", "y", "direction", "speed", "hspeed", "vspeed", "friction",
                                            "gravity", "gravity_direction"});
    text += separator(32);
    text += builtinLines(found, {"id", "object_index", "sprite_index", "image_index", "image_single", "image_speed",
                                 "image_scale", "mask_index", "solid", "visible", "persistent", "depth"});
    text += separator(32);
    text += builtinLines(found, {"path_index", "path_position", "path_orientation", "path_scale"});
    text += separator(32);
    text += listLines(found->variables);
    return text;
}

std::string CDEBUGMODEL::InstanceText() {
    std::string text = "   Id     Object Name    Sprite Name\r\n" + separator(36);
    char line[256];
    for (CINSTANCE* instance : CURRENT_INSTANCES().ITEMS()) {
        if (instance == nullptr || instance->marked) continue;
        // The widths 6, 14 and 14 with two spaces make 36 characters, the length of the separator.
        // They are minimums: a longer name pushes the rest of its line to the right.
        std::snprintf(line, sizeof line, "%6d %14s %14s\r\n", instance->id, OBJECT_NAME(instance->object_index).c_str(),
                      SPRITE_NAME(instance->sprite_index).c_str());
        text += line;
    }
    return text;
}

// Hidden views keep their old text until shown again. The message view is not rebuilt here because
// AddMessage appends to it directly.
void CDEBUGMODEL::Refresh() {
    if (!visible) return;
    panels[0] = std::to_string(FPS) + " fps";
    panels[1] = std::to_string(CURRENT_INSTANCES().COUNT()) + " inst";
    const int32_t under = mouseInstance();
    panels[2] = "mouse id: " + (under >= 0 ? std::to_string(under) : std::string());
    ComputeWatches();
    if (globalView && globalView->visible) globalView->text = GlobalText();
    for (const std::unique_ptr<DebugView>& view : localViews)
        if (view->visible) view->text = LocalText(*view);
    if (instanceView && instanceView->visible) instanceView->text = InstanceText();
}

namespace {
// Creates the view once and afterwards only shows it again, so text gathered while hidden, as
// AddMessage does for messages, is still there.
void showView(std::unique_ptr<DebugView>& view, const char* caption) {
    if (!view) {
        view = std::make_unique<DebugView>();
        view->caption = caption;
    }
    view->visible = true;
}
}  // namespace

void CDEBUGMODEL::ShowGlobal() {
    showView(globalView, "Global Variables");
    Refresh();
}

void CDEBUGMODEL::ShowInstances() {
    showView(instanceView, "All Instances");
    Refresh();
}

void CDEBUGMODEL::ShowMessages() {
    showView(messageView, "Messages");
    Refresh();
}

void CDEBUGMODEL::ShowLocal() {
    std::string text;
    if (!questions_.AskText("Showing Local Variables.", "Please provide the instance id or object name.", "", text))
        return;
    DebugView* view = nullptr;
    // A hidden view is reused before a new one is made, so DEBUG_LOCAL_MAX limits the views open
    // at once. When all 100 are visible the request is dropped.
    for (const std::unique_ptr<DebugView>& v : localViews) {
        if (!v->visible) {
            view = v.get();
            break;
        }
    }
    if (view == nullptr) {
        if (static_cast<int32_t>(localViews.size()) >= DEBUG_LOCAL_MAX) return;
        localViews.push_back(std::make_unique<DebugView>());
        view = localViews.back().get();
    }
    view->name = text;
    // A reused view still holds its former id, and wholeNumber leaves it alone on failure, so it
    // must be reset here or an object name would also match the old instance.
    if (!wholeNumber(text, view->id)) view->id = -1;
    view->caption = "Local Variables for " + text;
    view->visible = true;
    Refresh();
}

// Collects messages whether or not the form or the view is visible, creating the view hidden if
// needed, so early messages can be read later.
void CDEBUGMODEL::AddMessage(const std::string& message) {
    if (!messageView) {
        messageView = std::make_unique<DebugView>();
        messageView->caption = "Messages";
    }
    messageView->text += message + "\r\n\r\n";
    if (logMessages) LOG_STATUS(message, "show_debug_message");
}

void CDEBUGMODEL::Run() {
    if (RUN_RUNNING && RUN_PAUSED) RUN_PAUSED = false;
}

void CDEBUGMODEL::Pause() {
    if (RUN_RUNNING && !RUN_PAUSED) RUN_PAUSE();
}

void CDEBUGMODEL::Step() {
    if (RUN_RUNNING && RUN_PAUSED) RUN_STEP();
}

void CDEBUGMODEL::Stop() {
    if (RUN_RUNNING) RUN_STOP();
}

// Run comes last to lift a pause; otherwise a game restarted while paused would stay paused.
void CDEBUGMODEL::Restart() {
    if (!RUN_RUNNING) return;
    COMMAND_RESTARTGAME();
    Run();
}

void CDEBUGMODEL::ExecuteCode() {
    std::string text;
    if (!questions_.AskText("Execute some code.", "Please type in the code", codeText, text)) return;
    // Stored before the empty test and the compile, so code that fails is offered again for
    // correction, and an empty answer clears what was remembered. Cancelling keeps the former
    // text.
    codeText = text;
    if (text.empty()) return;
    CCODE code(text, false);
    if (!code.COMPILE()) {
        questions_.ShowMessage("COMPILE ERROR");
        return;
    }
    std::unique_ptr<CINSTANCE> scratch = scratchInstance();
    RVALUE result;
    // Run-time errors are shown as for any code of the game.
    CODE_EXECUTE(scratch.get(), scratch.get(), &code, result);
}

void CDEBUGMODEL::SetSpeed() {
    if (RUN_ROOM == nullptr) return;
    std::string text;
    if (!questions_.AskText("Changing Game Speed.", "Please provide the new speed", std::to_string(RUN_ROOM->speed),
                            text))
        return;
    int32_t speed = 0;
    // The room is tested again because it may have ended while the question was open. Text that is
    // not a whole number leaves the speed alone.
    if (wholeNumber(text, speed) && RUN_ROOM != nullptr) RUN_ROOM->speed = speed;
}

CDEBUGMODEL* DEBUGFORM() { return g_form.get(); }

// Showing again replaces the present form: its watches, views and messages are lost and earlier
// pointers to it become invalid. The new form starts with `visible` false. Returns null after
// freeing.
CDEBUGMODEL* DEBUG_FORM_SET(bool show, DebugQuestions& questions) {
    if (show) {
        g_form = std::make_unique<CDEBUGMODEL>(questions);
    } else {
        g_form.reset();
    }
    return g_form.get();
}

// Returned by reference so that a program installs its handler by assigning to the result.
std::function<void(const std::string&)>& DEBUG_MESSAGE_FALLBACK() {
    static std::function<void(const std::string&)> fallback;
    return fallback;
}

// A form takes the message even while hidden. The fallback is tested first because calling an
// empty std::function throws.
void ADDDEBUGMESSAGE(const std::string& message) {
    if (g_form)
        g_form->AddMessage(message);
    else if (DEBUG_MESSAGE_FALLBACK())
        DEBUG_MESSAGE_FALLBACK()(message);
}

}  // namespace tarvo
