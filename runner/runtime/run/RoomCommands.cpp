/*
 * Carries out the room, saved game and screenshot commands of a running game. The room commands
 * only record a request in NEW_ROOM and do not switch rooms themselves. Saving writes the game
 * state as one fixed sequence of values; loading reads that sequence completely into a SavedGame
 * before applying it, so a refused file leaves the running game as it was. The global variables
 * are the exception, and are put back from a copy when the load fails.
 */
#include "run/RoomCommands.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/PlatformBitmap.h"
#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "core/RunnerLog.h"
#include "core/Stream.h"
#include "graphics/GraphicsLayer.h"
#include "instances/InstanceList.h"
#include "kxplat/AtomicFile.h"
#include "lang/Errors.h"
#include "lang/VariableAccess.h"
#include "run/RunLoopInternal.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "kxplat/QuotedInput.h"

namespace tarvo {

namespace {

constexpr const char* kLoadSource = "Command_Load_Game";

// Shows the error as fatal and replaces any room request already recorded with NEW_ROOM_FATAL.
void fatalRoomError(const std::string& message) {
    ERROR_SHOW_ACTION(message, true);
    NEW_ROOM = NEW_ROOM_FATAL;
}

// Everything a saved game holds, read in full before any of it is applied.
struct SavedGame {
    int32_t currentRoom = 0;
    int32_t transition = 0;
    int32_t score = 0;
    int32_t lives = 0;
    double health = 0;
    int32_t cursorSprite = 0;
    int32_t cursorSubimage = 0;
    bool drawAutomatic = true;
    std::vector<std::unique_ptr<CROOM>> rooms;
    int32_t maxId = 0;
    int32_t maxTileId = 0;
};

}  // namespace

void COMMAND_GOTOROOM(int32_t room, int32_t transition) {
    // Recorded before the room is checked, because fatalRoomError must have the last word on
    // NEW_ROOM; the other way round the bad number would overwrite the fatal request.
    NEW_ROOM = room;
    TRANSITION_KIND = transition;
    if (!ROOM_EXISTS(room)) fatalRoomError("Unexisting room number: " + std::to_string(room));
}

void COMMAND_PREVIOUSROOM(int32_t transition) {
    // The ends of the room order do not wrap round: leaving them is a fatal error, and
    // ROOM_PREVIOUS is not asked for a room that does not exist.
    if (CURRENT_ROOM == ROOM_FIRST())
        fatalRoomError("Moving to previous room before the first room.");
    else
        COMMAND_GOTOROOM(ROOM_PREVIOUS(CURRENT_ROOM), transition);
}

void COMMAND_NEXTROOM(int32_t transition) {
    if (CURRENT_ROOM == ROOM_LAST())
        fatalRoomError("Moving to next room after the last room.");
    else
        COMMAND_GOTOROOM(ROOM_NEXT(CURRENT_ROOM), transition);
}

void COMMAND_CURRENTROOM(int32_t transition) { COMMAND_GOTOROOM(CURRENT_ROOM, transition); }

// NEW_ROOM also carries requests that are not rooms; this one and the restart need no room check.
void COMMAND_ENDGAME() { NEW_ROOM = NEW_ROOM_END_GAME; }
void COMMAND_RESTARTGAME() { NEW_ROOM = NEW_ROOM_RESTART; }

// The order and types of these writes are the file format, and SAVEGAME_READ must read them in
// exactly the same sequence. A change on one side needs the same change on the other, and a new
// SAVEGAME_VERSION so that older files are refused instead of misread.
void SAVEGAME_WRITE(CSTREAM& st) {
    st.WRITEINTEGER(SAVEGAME_VERSION);
    st.WRITEINTEGER(GAME_ID);
    st.WRITEINTEGER(CURRENT_ROOM);
    st.WRITEINTEGER(TRANSITION_KIND);
    st.WRITEINTEGER(SCORE);
    st.WRITEINTEGER(LIVES);
    st.WRITEREAL(HEALTH);
    st.WRITEINTEGER(CURSOR_SPRITE);
    st.WRITEINTEGER(CURSOR_SUBIMAGE);
    st.WRITEBOOLEAN(DRAW_AUTOMATIC);
    VARIABLE_GLOBAL_SAVETOSTREAM(st);
    st.WRITEINTEGER(static_cast<int32_t>(RUN_ROOM_LIST.size()));
    for (const std::unique_ptr<CROOM>& room : RUN_ROOM_LIST) {
        // A room's position is its number, so a missing room is written as a false flag and not
        // left out. Rooms 0 and 2 of three give: 3, true, state, false, true, state.
        st.WRITEBOOLEAN(room != nullptr);
        if (room) room->SAVEGAMETOSTREAM(st);
    }
    st.WRITEINTEGER(ROOM_MAXID);
    st.WRITEINTEGER(ROOM_MAXTILEID);
}

// Returns false with a message for a refused or damaged file. Read errors arrive as exceptions and
// are turned into that result here, so they do not reach the caller.
bool SAVEGAME_READ(CSTREAM& st, std::string& message) {
    message.clear();
    // The global variables are the one part read straight into place (their
    // reader applies them); they are put back when anything after them
    // fails, so a damaged file changes nothing.
    std::string globalsBefore;
    bool globalsReplaced = false;
    SavedGame saved;
    try {
        // Version and game are checked before anything is changed, so these returns have nothing
        // to undo. COMMAND_LOADGAME recognises both messages by their exact wording, so the texts
        // there have to be kept the same.
        if (st.READINTEGER() != SAVEGAME_VERSION) {
            message = "Cannot load game saved with other version.";
            return false;
        }
        if (st.READINTEGER() != GAME_ID) {
            message = "This is a save file for a different game!";
            return false;
        }
        saved.currentRoom = st.READINTEGER();
        saved.transition = st.READINTEGER();
        saved.score = st.READINTEGER();
        saved.lives = st.READINTEGER();
        saved.health = st.READREAL();
        saved.cursorSprite = st.READINTEGER();
        saved.cursorSubimage = st.READINTEGER();
        saved.drawAutomatic = st.READBOOLEAN();

        LOG_STATUS("Load variables from stream", kLoadSource);
        VARIABLE_GLOBAL_SAVETOBYTES(globalsBefore);
        // Set before the load, not after it: a load that fails halfway may already have replaced
        // some variables and has to be undone too.
        globalsReplaced = true;
        VARIABLE_GLOBAL_LOADFROMSTREAM(st);

        LOG_STATUS("Load room_list", kLoadSource);
        // The count comes from the file and is tested before the list is sized, so a damaged
        // number cannot ask for a huge allocation. At 4 bytes for each flag, a count of 1000 needs
        // at least 4000 more bytes.
        const int32_t n = st.READINTEGER();
        // Each entry takes at least its presence flag.
        if (n < 0 || !st.ListCountFits(n, 4)) throw StreamReadError("Room count beyond the file.");
        saved.rooms.resize(static_cast<size_t>(n));
        for (std::unique_ptr<CROOM>& room : saved.rooms) {
            if (!st.READBOOLEAN()) continue;
            room = std::make_unique<CROOM>();
            if (!room->LOADGAMEFROMSTREAM(st)) throw StreamReadError("Damaged room state.");
        }
        saved.maxId = st.READINTEGER();
        saved.maxTileId = st.READINTEGER();
        // RUN_ROOM is taken from this entry below, so it must exist. A file with a count of 0
        // always fails here.
        if (saved.currentRoom < 0 || saved.currentRoom >= n || !saved.rooms[static_cast<size_t>(saved.currentRoom)])
            throw StreamReadError("The current room is missing.");
    } catch (const std::exception& e) {
        if (globalsReplaced) {
            size_t used = 0;
            VARIABLE_GLOBAL_LOADFROMBYTES(reinterpret_cast<const uint8_t*>(globalsBefore.data()),
                                          globalsBefore.size(), used);
        }
        message = e.what();
        return false;
    }

    // All reading is done at this point and the file can no longer be refused, so the running game
    // is changed only from here on.
    CURRENT_ROOM = saved.currentRoom;
    TRANSITION_KIND = saved.transition;
    SCORE = saved.score;
    LIVES = saved.lives;
    HEALTH = saved.health;
    CURSOR_SPRITE = saved.cursorSprite;
    CURSOR_SUBIMAGE = saved.cursorSubimage;
    DRAW_AUTOMATIC = saved.drawAutomatic;
    // The old rooms may still be on the stack of the caller (a step, an
    // event): they are freed once the step is over.
    RUN_RETIRE_ROOMS();
    RUN_ROOM_LIST = std::move(saved.rooms);
    // The list owns the rooms and RUN_ROOM only points into it, so it has to be set after the
    // move; the current instance list in turn belongs to that room and comes last.
    RUN_ROOM = RUN_ROOM_LIST[static_cast<size_t>(CURRENT_ROOM)].get();
    SET_CURRENT_INSTANCES(&RUN_ROOM->INSTANCES());
    ROOM_MAXID = saved.maxId;
    ROOM_MAXTILEID = saved.maxTileId;
    return true;
}

void COMMAND_SAVEGAME(const std::string& file) {
    // Secure mode accepts a bare file name only: game.sav passes, while saves/game.sav is refused
    // because of its separator.
    if (SECURE_MODE && file.find_first_of("\\/") != std::string::npos) {
        ERROR_SHOW_ACTION("In secure mode you cannot save game to file " + file, false);
        return;
    }
    CSTREAM st;
    SAVEGAME_WRITE(st);
    // Written whole or not at all: an older save of that name survives a
    // failed write.
    const std::vector<uint8_t>& bytes = st.Bytes();
    if (!kxplat::WriteFileAtomically(file, bytes.data(), bytes.size()))
        ERROR_SHOW_ACTION("Failed to save game to file " + file, false);
}

void COMMAND_LOADGAME(const std::string& file) {
    LOG_STATUS("Entering Command_LoadGame fname=" + kxplat::QuotedName(file), kLoadSource);
    std::error_code error;
    // A file that does not exist is no error and the game simply goes on. The error_code form
    // keeps a failed query from throwing; it also ends here.
    if (!std::filesystem::exists(file, error)) return;

    const std::string failed = "Failed to load game from file " + file;
    LOG_STATUS("Load From File", kLoadSource);
    CSTREAM st;
    if (!st.LoadFromFile(file)) {
        ERROR_SHOW_ACTION(failed, false);
        return;
    }
    LOG_STATUS("Reding integer sizeoffile=" + std::to_string(st.Size()), kLoadSource);
    std::string message;
    if (!SAVEGAME_READ(st, message)) {
        // A refused version or game says so; a short or damaged file gets
        // the read failure's message.
        const bool refused = message == "Cannot load game saved with other version." ||
                             message == "This is a save file for a different game!";
        // A refusal is shown to the player in its own words and not logged. For a damaged file the
        // log gets the exact reason and the player the general message.
        if (!refused) LOG_ERROR(message, kLoadSource);
        ERROR_SHOW_ACTION(refused ? message : failed, false);
        return;
    }
    LOG_STATUS("Set the size of the room", kLoadSource);
    // The loaded room may differ in size from the one that was showing. The hook may be unset, in
    // which case the step is left out.
    if (RUN_HOOKS().drawRoomSetSize) RUN_HOOKS().drawRoomSetSize();
    LOG_STATUS("Finished Loading Game", kLoadSource);
}

// Captures the screen, encodes it as BMP and writes the file whole. Only an empty name is
// reported; a capture that yields nothing ends the command silently.
void COMMAND_SCREENSHOT(const std::string& file) {
    if (file.empty()) {
        ERROR_SHOW_ACTION("Trying to save screen to empty image file name.", false);
        return;
    }
    std::unique_ptr<TBITMAP> shot = GRAPHICS().D3DScreenshotFull();
    // A region of no width or height: a BMP of no pixels, which picture
    // readers refuse, is not written.
    if (!shot || shot->width <= 0 || shot->height <= 0) return;
    const std::vector<uint8_t> bytes = EncodeBmp(*shot);
    kxplat::WriteFileAtomically(file, bytes.data(), bytes.size());  // a failure is ignored
}

}  // namespace tarvo
