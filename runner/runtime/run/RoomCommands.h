#pragma once
// Commands that change the course of the game: room changes (requested
// through NEW_ROOM and applied by the run loop after the step), end and
// restart, saved games (written and read at once) and screenshots.
#include <cstdint>
#include <string>

namespace tarvo {

class CSTREAM;

inline constexpr int32_t SAVEGAME_VERSION = 540;

void COMMAND_GOTOROOM(int32_t room, int32_t transition);
void COMMAND_PREVIOUSROOM(int32_t transition);
void COMMAND_NEXTROOM(int32_t transition);
void COMMAND_CURRENTROOM(int32_t transition);
void COMMAND_ENDGAME();
void COMMAND_RESTARTGAME();

// Writes the whole game state to `file` (atomically: an older file of that
// name survives a failed write).
void COMMAND_SAVEGAME(const std::string& file);
// Restores the state saved in `file`. The file is read and checked in full
// before anything changes; a short or damaged file changes nothing.
void COMMAND_LOADGAME(const std::string& file);
// The saved-game image of the current state, and its reader: false with
// `message` saying why (another version or game, or what was damaged), and
// then nothing changed; true with the whole state replaced. COMMAND_SAVEGAME
// and COMMAND_LOADGAME add the file and the reports.
void SAVEGAME_WRITE(CSTREAM& stream);
bool SAVEGAME_READ(CSTREAM& stream, std::string& message);

// Writes the current screen as a BMP file.
void COMMAND_SCREENSHOT(const std::string& file);

}  // namespace tarvo
