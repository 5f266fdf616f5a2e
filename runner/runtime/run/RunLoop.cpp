#include "run/RunLoop.h"

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/Random.h"
#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Errors.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "objects/Action.h"
#include "objects/ObjectLists.h"
#include "run/ActionPerform.h"
#include "run/EventPasses.h"
#include "run/EventWalk.h"
#include "run/RoomCommands.h"
#include "run/RunClock.h"
#include "run/RunLoopInternal.h"
#include "world/Room.h"
#include "world/RunRoom.h"

namespace tarvo {

namespace {

// Persistent instances carried from the room that ended to the next one.
std::vector<std::unique_ptr<CINSTANCE>> g_persinst;
int32_t g_persnumb = 0;

std::vector<std::unique_ptr<CROOM>> g_retired;

RunLoopObserver g_observer;
int64_t g_steps = 0;

using event_kind::kOther;

// The keys the run loop handles itself, each when the game's options allow.
constexpr int32_t kKeyHelp = 112;        // F1: the game information
constexpr int32_t kKeyScreenshot = 113;  // F2: the next free screenshotNNN.bmp
constexpr int32_t kKeyFullscreen = 115;  // F4: window and full screen
constexpr int32_t kKeySave = 116;        // F5: save to _saveID.sav
constexpr int32_t kKeyLoad = 117;        // F6: load from _saveID.sav
constexpr int32_t kKeyEscape = 27;       // end the game

void makeCurrent(CROOM* room) {
    RUN_ROOM = room;
    SET_CURRENT_INSTANCES(room != nullptr ? &room->INSTANCES() : nullptr);
}

void emptyPersistent() {
    g_persinst.clear();
    g_persinst.reserve(10);
    g_persnumb = 0;
}

// Compiles and runs a piece of creation code; a compile failure is shown and
// logged, and the code does not run.
void runCreationCode(const std::string& text, CINSTANCE* self, const std::string& shown,
                     const std::string& logged) {
    CCODE code(text, false);
    if (!code.COMPILE()) {
        ERROR_SHOW(shown + "\r" + CODE_ERROR_STRING, false);
        G_CODE_ERROR_OCCURED = false;
        LOG_ERROR(logged, "StartRoom");
        return;
    }
    RVALUE dropped;
    CODE_EXECUTE(self, self, &code, dropped);
}

uint32_t clockSeed() {
    if (const char* text = std::getenv("KXRUN_TEST_SEED"); text != nullptr && *text != '\0') {
        char* end = nullptr;
        const long long n = std::strtoll(text, &end, 10);
        if (end != nullptr && *end == '\0') return static_cast<uint32_t>(n);
    }
    return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Applies a pending change between turns (or before the loop).
// Returns false when the loop is to stop.
bool applyPendingChange(bool logLines) {
    const int32_t change = NEW_ROOM;
    if (change == NEW_ROOM_END_GAME || change == NEW_ROOM_FATAL) {
        if (logLines) LOG_STATUS("EndGame", "MainLoop");
        RUN_RUNNING = false;
        return false;
    }
    if (change == NEW_ROOM_RESTART) {
        if (logLines) LOG_STATUS("RestartGame", "MainLoop");
        RUN_ENDGAME();
        STARTGAME();
    } else if (change == NEW_ROOM_LOAD) {
        if (logLines) LOG_STATUS("LoadGame", "MainLoop");
        RUN_LOADGAME();
    } else if (change >= 0) {
        if (logLines) LOG_STATUS("SwitchRoom to " + std::to_string(change), "MainLoop");
        SWITCHROOM(change);
    }
    return true;
}

int64_t closeRequests = 0;

void endAsClosed() {
    ++closeRequests;
    PERFORM_EVENT_ALL(kOther, other_event::kCloseButton);
    RUN_RUNNING = false;
}

// What the log says of a request from outside (the lost display logs its
// own line when it is met).
std::string requestCause(int signal) {
    switch (signal) {
        case 0: return {};
        case SIGTERM: return " (SIGTERM)";
        case SIGINT: return " (SIGINT)";
        case SIGHUP: return " (SIGHUP)";
        default: return " (signal " + std::to_string(signal) + ")";
    }
}

// Takes every pending window event. The run loop's turn (`loopTurn`) also
// takes a termination request first, so that the close event and the game's
// end that follow run whole, and ends the game as the close button does;
// a built-in that takes the events inside game code leaves the request to
// the loop (the code stops at its next call).
void takeEvents(bool loopTurn) {
    int signal = 0;
    const bool requested = loopTurn && TAKE_TERMINATION_REQUEST(&signal);
    if (requested && ENDING_FROM_OUTSIDE() && RUN_RUNNING)
        LOG_STATUS("The game ends as on a close request" + requestCause(signal), "MainLoop");
    GraphicsLayer& window = GRAPHICS();
    WindowEvent event;
    while (window.EventPoll(event)) {
        if (event.kind == WindowEventKind::Quit) {
            endAsClosed();
        } else if (event.kind == WindowEventKind::Active) {
            // Losing the focus changes nothing here (OPTION_FREEZE is only
            // consulted).
        } else {
            IO_HANDLE_EVENT(event);
        }
    }
    window.EventPump();
    if (requested && RUN_RUNNING) endAsClosed();
}

// The passes of a step before the motion, each followed by a check: false
// when the step is to end (a room change is pending, or the pass threw:
// that ends the step without a word).
template <typename Pass>
bool runPass(Pass pass) {
    const RunUnwindMark mark;
    try {
        pass();
    } catch (...) {
        mark.Restore();
        return false;
    }
    return NEW_ROOM == NEW_ROOM_NONE;
}

}  // namespace

void RUN_RETIRE_ROOMS() {
    for (std::unique_ptr<CROOM>& room : RUN_ROOM_LIST)
        if (room) g_retired.push_back(std::move(room));
    RUN_ROOM_LIST.clear();
    makeCurrent(nullptr);
}

void RUN_FREE_RETIRED_ROOMS() { g_retired.clear(); }

RunUnwindMark::RunUnwindMark()
    : nesting(EXECUTE_NESTING()), object(CURRENT_OBJECT), type(CURRENT_EVENT_TYPE), number(CURRENT_EVENT_NUMBER) {}

void RunUnwindMark::Restore() const {
    while (EXECUTE_NESTING() > nesting) EXECUTE_NESTING_LEAVE();
    CURRENT_OBJECT = object;
    CURRENT_EVENT_TYPE = type;
    CURRENT_EVENT_NUMBER = number;
}

RunLoopObserver& RUN_LOOP_OBSERVER() { return g_observer; }
int64_t RUN_STEP_COUNT() { return g_steps; }
void RUN_RESET_STEP_COUNT() { g_steps = 0; }
int32_t RUN_PERSISTENT_COUNT() { return g_persnumb; }

void RUN_START() {
    if (!RUN_RUNNING) {
        RUN_RUNNING = true;
        LOG_STATUS("Calling StartGame", "Run_Start");
        STARTGAME();
    }
    RUN_PAUSED = false;
    LOG_STATUS("Calling MainLoop", "Run_Start");
    MAINLOOP();
    if (!RUN_RUNNING) {
        LOG_STATUS("Calling EndGame", "Run_Start");
        // A request that came after the loop's last turn took the events
        // (the game was ending already) must not cut the game's end short.
        TAKE_TERMINATION_REQUEST();
        RUN_ENDGAME();
    }
}

void RUN_STOP() {
    RUN_RUNNING = false;
    RUN_PAUSED = false;
}

void RUN_PAUSE() { RUN_DOSTEP = true; }

void RUN_STEP() {
    RUN_PAUSED = false;
    RUN_DOSTEP = true;
}

void RUN_PROCESSMESSAGES() { takeEvents(false); }

int64_t RUN_CLOSE_REQUESTS() { return closeRequests; }

void STARTGAME() {
    CREATE_OBJECT_LISTS();
    VARIABLE_GLOBAL_INIT();
    SCORE = 0;
    LIVES = -1;
    CURSOR_SPRITE = -1;
    CURSOR_SUBIMAGE = 0;
    TRANSITION_KIND = 0;
    RANDOM_SET_SEED(clockSeed());
    LIBRARY_EXECUTE_INITCODE();
    RunHooks& hooks = RUN_HOOKS();
    const bool extensions = hooks.extensionInitialize ? hooks.extensionInitialize() : true;
    if (!extensions) return;
    GRAPHICS().WindowSetCursor(OPTION_SHOWCURSOR ? 0 : -1);
    makeCurrent(nullptr);
    RUN_ROOM_LIST.clear();
    RUN_ROOM_LIST.resize(static_cast<size_t>(std::max(ROOM_NUMBER(), 0)));
    // The persistent instances of the game that ended are not carried into
    // this one.
    emptyPersistent();
    STARTROOM(ROOM_FIRST(), true);
}

void STARTROOM(int32_t room, bool first) {
    NEW_ROOM = NEW_ROOM_NONE;
    IO_CLEAR();
    RunHooks& hooks = RUN_HOOKS();
    if (hooks.effectClear) hooks.effectClear();

    // A room that does not exist cannot start: the game ends with an error
    // instead of running without a room.
    const bool kept = room >= 0 && static_cast<size_t>(room) < RUN_ROOM_LIST.size() &&
                      RUN_ROOM_LIST[static_cast<size_t>(room)] != nullptr;
    if (!kept && (!ROOM_EXISTS(room) || ROOM_DATA(room) == nullptr)) {
        ERROR_SHOW("Unexisting room number: " + std::to_string(room), true);
        NEW_ROOM = NEW_ROOM_FATAL;
        emptyPersistent();
        makeCurrent(nullptr);
        return;
    }
    if (RUN_ROOM_LIST.size() <= static_cast<size_t>(room)) RUN_ROOM_LIST.resize(static_cast<size_t>(room) + 1);
    CURRENT_ROOM = room;
    std::unique_ptr<CROOM>& entry = RUN_ROOM_LIST[static_cast<size_t>(room)];
    const bool isNew = entry == nullptr;
    if (isNew) {
        entry = std::make_unique<CROOM>();
        entry->ASSIGN(*ROOM_DATA(room));
    }
    CROOM* current = entry.get();
    makeCurrent(current);

    if (hooks.drawRoomSetSize) hooks.drawRoomSetSize();
    if (first) GRAPHICS().WindowSetVisible(true);

    // The persistent instances arrive behind the room's own, replacing any
    // instance of the same id (a persistent room may still hold it).
    for (std::unique_ptr<CINSTANCE>& carried : g_persinst) {
        const int32_t n = current->INSTANCECOUNT();
        for (int32_t k = 0; k < n; ++k) {
            CINSTANCE* i = current->GETINSTANCE(k);
            if (i != nullptr && i->id == carried->id) i->marked = true;
        }
        CINSTANCE* arrived = current->ADDINSTANCE(carried->x, carried->y, carried->object_index);
        arrived->ASSIGN(*carried);
        carried.reset();
    }

    if (isNew) {
        const int32_t own = current->INSTANCECOUNT() - g_persnumb;
        for (int32_t k = 0; k < own; ++k) {
            CINSTANCE* i = current->GETINSTANCE(k);
            if (i == nullptr || i->marked) continue;
            if (!i->creation_code.empty())
                runCreationCode(i->creation_code, i, "COMPILATION ERROR in initialization code for instance",
                                "COMPILATION ERROR in initialization code for instance");
            // The code may have destroyed the instance; it is only marked,
            // so the pointer stays valid.
            PERFORM_EVENT_OBJECT(i, i, i->object_index, event_kind::kCreate, 0);
        }
    }
    emptyPersistent();

    if (first) PERFORM_EVENT_ALL(kOther, other_event::kGameStart);
    if (isNew && !current->creation_code.empty()) {
        CINSTANCE temporary(0, 0, 0, 0);
        runCreationCode(current->creation_code, &temporary, "COMPILATION ERROR in room script",
                        "COMPILATION ERROR in in room script");
    }
    PERFORM_EVENT_ALL(kOther, other_event::kRoomStart);

    // DRAW_AUTOMATIC ("set_automatic_draw") is kept for saved games only:
    // the room is drawn whatever it says.
    if (NEW_ROOM == NEW_ROOM_NONE) {
        if (hooks.drawRoom) hooks.drawRoom();
        GRAPHICS().TransitionFinish();
        GR_D3D_START_FRAME();
        TRANSITION_KIND = 0;
    }
}

void ENDROOM(bool last) {
    GRAPHICS().TransitionStart(TRANSITION_KIND);
    emptyPersistent();
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;  // no room runs (the game never started one)
    room->REMOVEMARKED();

    const int32_t pending = NEW_ROOM;
    NEW_ROOM = NEW_ROOM_NONE;
    PERFORM_EVENT_ALL(kOther, other_event::kRoomEnd);
    if (last) PERFORM_EVENT_ALL(kOther, other_event::kGameEnd);
    NEW_ROOM = pending;

    const int32_t n = room->INSTANCECOUNT();
    for (int32_t k = 0; k < n; ++k) {
        CINSTANCE* i = room->GETINSTANCE(k);
        if (i == nullptr || i->marked || !i->persistent) continue;
        auto copy = std::make_unique<CINSTANCE>(i->x, i->y, i->id, i->object_index);
        copy->ASSIGN(*i);
        g_persinst.push_back(std::move(copy));
        i->marked = true;
    }
    g_persnumb = static_cast<int32_t>(g_persinst.size());

    if (!room->persistent) {
        for (std::unique_ptr<CROOM>& entry : RUN_ROOM_LIST)
            if (entry.get() == room) entry.reset();
        makeCurrent(nullptr);
    }
}

void SWITCHROOM(int32_t room) {
    ENDROOM(false);
    STARTROOM(room, false);
}

void RUN_ENDGAME() {
    ENDROOM(true);
    RUN_ROOM_RESET();
    RUN_FREE_RETIRED_ROOMS();
    RunHooks& hooks = RUN_HOOKS();
    const bool finalized = hooks.extensionFinalize ? hooks.extensionFinalize() : true;
    if (finalized) GRAPHICS().WindowSetCursor(0);
}

void RUN_LOADGAME() {
    NEW_ROOM = NEW_ROOM_NONE;
    IO_CLEAR();
    COMMAND_LOADGAME(LOAD_GAMENAME);
}

void MAINLOOP() {
    LOG_STATUS("In Mainloop", "MainLoop");
    if (!applyPendingChange(true)) return;

    LOG_STATUS("InitTiming", "MainLoop");
    RunClock& clock = RUN_CLOCK();
    clock.Init();
    int64_t due = clock.Now();
    int64_t second = due;
    FPS = 0;
    int32_t turns = 0;

    while (RUN_RUNNING) {
        const RunUnwindMark mark;
        // A step that throws still counts for the observer (the test
        // switches' step limit ends such a game too).
        bool stepBegun = false;
        const auto thrown = [&] {
            mark.Restore();
            if (stepBegun && g_observer.afterStep) g_observer.afterStep(g_steps);
        };
        try {
            if (g_observer.beforeEvents) g_observer.beforeEvents(g_steps + 1);
            GRAPHICS().EventCharacters(true);
            takeEvents(true);
            if (const RunHooks& hooks = RUN_HOOKS(); hooks.debugTick) hooks.debugTick();

            const int64_t now = clock.Now();
            if (now < due) due = now;
            int32_t speed = RUN_ROOM != nullptr ? RUN_ROOM->speed : 0;
            if (speed <= 0) {
                speed = 1;
                if (RUN_ROOM != nullptr) RUN_ROOM->speed = 1;
            }
            int64_t wait = 1000000 / speed - (now - due);
            if (wait < 0) wait = 0;
            if (wait > 1000000) wait = 1000000;
            clock.Sleep(wait);
            due = now + wait;

            if (due < second) second = due;
            if (due / 1000000 > second / 1000000) {
                FPS = turns;
                turns = 0;
                second = due;
            }
            ++turns;

            if (RUN_PAUSED) continue;

            ++g_steps;
            stepBegun = true;
            DOASTEP();
            if (NEW_ROOM == NEW_ROOM_NONE) {
                GR_D3D_FINISH_FRAME();
                GR_D3D_START_FRAME();
            }
            if (g_observer.afterStep) g_observer.afterStep(g_steps);

            if (!applyPendingChange(false)) break;
            RUN_PAUSED = RUN_DOSTEP;
            RUN_DOSTEP = false;
        } catch (const std::exception& e) {
            LOG_ERROR(std::string("Error : ") + e.what() + " SDL Error : " + GRAPHICS().LastError(), "MainLoop");
            thrown();
        } catch (...) {
            LOG_ERROR(std::string("Error : ") + "Unknown error" + " SDL Error : " + GRAPHICS().LastError(), "MainLoop");
            thrown();
        }
    }
}

void DOASTEP() {
    HANDLESPECIALKEYS();
    // The special keys may have loaded a saved game: the step goes on in the
    // restored room.
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;

    {
        const int32_t n = room->INSTANCECOUNT();
        for (int32_t k = 0; k < n; ++k) {
            CINSTANCE* i = room->GETINSTANCE(k);
            if (i == nullptr) continue;
            i->xprevious = i->x;
            i->yprevious = i->y;
            i->SET_PATHPOSITIONPREVIOUS(i->path_position);
        }
    }

    if (!runPass([] { HANDLESTEP(1); })) return;
    if (!runPass([] { HANDLETIMELINE(); })) return;
    if (!runPass([] { HANDLEALARM(); })) return;
    if (!runPass([] { HANDLEKEYBOARD(); })) return;
    if (!runPass([] { HANDLEJOYSTICK(); })) return;
    if (!runPass([] { HANDLEMOUSE(); })) return;
    if (!runPass([] { HANDLESTEP(0); })) return;

    {
        const int32_t n = room->INSTANCECOUNT();
        for (int32_t k = 0; k < n; ++k) {
            CINSTANCE* i = room->GETINSTANCE(k);
            if (i == nullptr) continue;
            i->ADAPT_SPEED();
            if (i->ADAPT_PATH()) PERFORM_EVENT(i, i, kOther, other_event::kEndOfPath);
            i->SETPOSITION(i->x + i->hspeed, i->y + i->vspeed);
        }
    }

    // The passes after the motion only check for a pending change: what
    // they throw goes to the turn, which logs it.
    HANDLEOTHER();
    if (NEW_ROOM != NEW_ROOM_NONE) return;
    HANDLECOLLISION();
    if (NEW_ROOM != NEW_ROOM_NONE) return;
    HANDLESTEP(2);
    if (NEW_ROOM != NEW_ROOM_NONE) return;

    RunHooks& hooks = RUN_HOOKS();
    if (hooks.particlesUpdateAll) hooks.particlesUpdateAll();
    room->REMOVEMARKED();
    if (hooks.drawRoom) hooks.drawRoom();
    room->SCROLLBACKGROUND();

    {
        const int32_t n = room->INSTANCECOUNT();
        for (int32_t k = 0; k < n; ++k) {
            CINSTANCE* i = room->GETINSTANCE(k);
            if (i == nullptr) continue;
            i->image_index += i->image_speed;
            const int32_t images = i->GET_IMAGENUMBER();
            if (std::floor(i->image_index) >= images) {
                i->image_index -= images;
                PERFORM_EVENT(i, i, kOther, other_event::kAnimationEnd);
            }
        }
    }
    ++CURSOR_SUBIMAGE;
    IO_START_STEP();
    if (hooks.soundUpdate) hooks.soundUpdate();
    RUN_FREE_RETIRED_ROOMS();
}

bool HANDLESPECIALKEYS() {
    const int32_t key = IO_KEY_LAST_GET();
    const auto handled = [] { IO_KEY_LAST_SET(0); };
    const std::string saveName = "_save" + std::to_string(GAME_ID) + ".sav";
    if (key == kKeyHelp && OPTION_HELPKEY) {
        handled();
        if (RUN_HOOKS().showGameInformation) RUN_HOOKS().showGameInformation();
        IO_CLEAR();
    } else if (key == IO_KEY_QUIT) {
        handled();
        COMMAND_ENDGAME();
    } else if (key == kKeyEscape && OPTION_QUITKEY) {
        handled();
        COMMAND_ENDGAME();
    } else if (key == kKeyFullscreen && OPTION_SCREENKEY) {
        handled();
        GRAPHICS().WindowSetFullscreen(!GRAPHICS().WindowGetFullscreen());
    } else if (key == kKeySave && OPTION_SAVEKEY) {
        handled();
        COMMAND_SAVEGAME(saveName);
    } else if (key == kKeyLoad && OPTION_SAVEKEY) {
        handled();
        COMMAND_LOADGAME(saveName);
    } else if (key == kKeyScreenshot && OPTION_SCREENSHOTKEY) {
        handled();
        for (int32_t n = 100;; ++n) {
            const std::string name = "screenshot" + std::to_string(n) + ".bmp";
            std::error_code error;
            if (std::filesystem::exists(name, error)) continue;
            COMMAND_SCREENSHOT(name);
            break;
        }
    }
    return false;
}

void RUN_RESET() {
    RUN_ROOM_RESET();
    RUN_FREE_RETIRED_ROOMS();
    emptyPersistent();
    g_observer = RunLoopObserver {};
    g_steps = 0;
    RUN_RUNNING = false;
    RUN_PAUSED = false;
    RUN_DOSTEP = false;
    EVENT_PASSES_RESET();
}

}  // namespace tarvo
