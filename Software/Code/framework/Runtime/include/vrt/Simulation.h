// The runtime's own built-in globals, simulation start-up and shutdown, and
// the game-state save and load.
#pragma once

#include <cstdint>
#include <string>

#include "vrt/Value.h"

namespace vrt {

// The 43 built-in globals the runtime holds in handles of its own.
struct BuiltinGlobals {
    ValueHandle room;                // room value of the current room
    ValueHandle room_width;
    ValueHandle room_height;
    ValueHandle room_persistent;
    ValueHandle view_xview;
    ValueHandle view_yview;
    ValueHandle view_wview;
    ValueHandle view_hview;
    ValueHandle view_xport;
    ValueHandle view_yport;
    ValueHandle view_wport;
    ValueHandle view_hport;
    ValueHandle view_angle;
    ValueHandle working_directory;   // directory prefix put before file names
    ValueHandle load_request;        // a file name string when a load is asked for
    ValueHandle restart_request;
    ValueHandle quit_request;
    ValueHandle keyboard_lastkey;
    ValueHandle mouse_x;
    ValueHandle mouse_y;
    ValueHandle current_time;
    ValueHandle AltPointerX;
    ValueHandle AltPointerY;
    // The 19 colour constants.
    ValueHandle c_aqua, c_black, c_blue, c_dkgray, c_fuchsia, c_gray, c_green, c_lime, c_ltgray, c_maroon,
        c_navy, c_olive, c_orange, c_purple, c_red, c_silver, c_teal, c_white, c_yellow;
    // Further values only generated handlers use.
    ValueHandle extra[1];
};
inline constexpr int kBuiltinGlobalCount = 43;
static_assert(sizeof(BuiltinGlobals) == kBuiltinGlobalCount * sizeof(ValueHandle), "43 built-in globals");

BuiltinGlobals& Builtins();
extern bool SimulationInitialized;

void InitSimulation();
void SetBuiltinGlobalDefaults();
void ShutdownSimulation();

class ByteBuffer;
class RoomManager;
// The title's later-visit flag, which a restart clears.
inline constexpr int32_t kGlobalTitleVisited = 628;
// The game's restart, once its request was taken: the global variables
// rebuilt and the built-in globals at their defaults, the rooms reset and
// room 1 asked for, global 628 := the integer 0, the title music (the
// directory prefix followed by "\Track01.mp3"), no dynamic sprite and no
// sound effect, in that order.
void RestartGame(RoomManager& rooms);
bool Builtin_IsNonEnglishLanguage();

// Game state.
inline constexpr size_t kGameStateCapacity = 2u * 1024u * 1024u;
inline constexpr const char* kTempSaveName = "tempsave.sav";
// False (logged) when the state does not fit 2 MiB: the older file stays.
bool SaveGameState(const std::u32string& name);
// Serves a load request, if any; true when a state was loaded.
bool LoadGameState();
// The buffer the calling thread's saves are written into: 2 MiB from its
// first save on, never reallocated (empty before any save).
const ByteBuffer& GameStateSaveBuffer();
// Checks a whole game-state file without changing anything; false (with the
// reason) when it is malformed.
bool CheckGameState(const uint8_t* data, size_t size, std::string* reason);
// Its two halves. The scan makes no values: true when the reading would
// accept the file with the pools as they are; false with the reading's
// reason when it is sure the reading refuses it, false with an empty reason
// when it cannot tell. The reading reads every instance and value back, one
// at a time, and gives back what each took; it decides what the scan leaves.
bool ScanGameState(const uint8_t* data, size_t size, std::string* reason);
bool ReadGameStateBack(const uint8_t* data, size_t size, std::string* reason);
// Instance tables whose variables this thread's saves walked to count them
// (a table whose kept count stood for its walk is not one): the count a test
// reads to tell which instances a save looked at again.
uint64_t InstanceTablesCounted();

}  // namespace vrt
