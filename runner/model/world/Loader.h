#pragma once
// The game package loader: the outer level (magic, version, debug flag,
// options, two skipped items, the compressed body) and the body (fillers,
// seed, descrambling, game id and GUID, then every resource section in its
// order). Loading screen routines and the file-level reader are here too.
#include "core/Stream.h"

#include <string>

namespace tarvo {

inline constexpr int32_t PACKAGE_MAGIC = 1234321;
inline constexpr int32_t PACKAGE_VERSION = 700;

// Loads a package file, read in place (never whole). Missing file: "Unable
// to load Game File : " + name; data that ends early or cannot be read:
// "Error: Cannot read the game file." (both from "LoadGame").
bool TARVO70_LOADGAME(const std::string& fileName);
// The outer level, from position 0 of the package stream. Bytes behind the
// body block are not read: a warning gives their number and loading goes on.
bool LOADGAMEDATA(CSTREAM& package);
// The body, from position 0 of the inflated body stream.
bool LOADACTUALGAME(CSTREAM& body);

// Sets up the loading screen from the option images.
void LOAD_SHOWFORM(bool unused);
// Logs the step (source "Tarvo70.Load_DisplayProgress") and redraws the
// loading screen.
void LOAD_DISPLAYPROGRESS(int32_t percent, const std::string& text);

// Empties every list a package fills and puts the options, the debug flag,
// the game id and GUID back to their defaults: after a failed load nothing
// half-loaded stays in use.
void CLEAR_LOADED_GAME();

}  // namespace tarvo
