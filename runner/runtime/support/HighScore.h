#pragma once
// The high-score table of the running game: ten places (name and score) kept
// in the settings store under "\Software\Ludomat\Scores\<game id>", one text
// value "Rank1" ... "Rank10" per place, and the modal display that enters a
// new score and lets the player type a name for it.
#include <cstdint>
#include <string>

#include "graphics/Colour.h"

namespace tarvo {

// Display settings (the "highscore_set_*" built-ins change them).
extern int32_t HIGHSCORE_BACKGROUND;
extern TGRAPHICSCOLOR HIGHSCORE_BACKCOLOR;
extern TGRAPHICSCOLOR HIGHSCORE_COLOR1;
extern TGRAPHICSCOLOR HIGHSCORE_COLOR2;
extern std::string HIGHSCORE_CAPTION;
extern std::string HIGHSCORE_NOBODY;
extern std::string HIGHSCORE_ESC;
extern std::string HIGHSCORE_FONTNAME;
extern int32_t HIGHSCORE_FONTSIZE;
extern int32_t HIGHSCORE_FONTSTYLE;
extern bool HIGHSCORE_BORDER;
// The place being named during a display (-1 none) and the name so far.
extern int32_t NEWIND;
extern std::string NEWNAME;

// Names are cut to this many bytes when stored; a stored text is read up to
// twice the letters it can hold.
inline constexpr size_t HIGHSCORE_NAME_LIMIT = 240;
inline constexpr size_t HIGHSCORE_TEXT_LIMIT = 512;

// The entry encoding: 16 score bytes (least significant first) and the
// name's bytes, each masked with its 1-based position and the game id, two
// letters "A".."P" per byte, high nibble first.
std::string ENCODESCORE(const std::string& name, int32_t score);
// Missing score letters count as 0; letters outside "A".."P" count as their
// distance from "A" as the encoding would have it, masked to a nibble.
void DECODESCORE(const std::string& text, std::string& name, int32_t& score);

void GETALL(int32_t place, std::string& name, int32_t& score);
std::string GETNAME(int32_t place);
int32_t GETSCORE(int32_t place);
void SETALL(int32_t place, const std::string& name, int32_t score);

int32_t HIGHSCORE_VALUE(int32_t place);
std::string HIGHSCORE_NAME(int32_t place);
void HIGHSCORE_CLEAR();
// Below every equal score; nothing when no place holds a smaller one.
void HIGHSCORE_ADD(const std::string& name, int32_t score);
// Enters the score (when it qualifies) and runs the display until Return,
// Escape or a close request; the typed name is stored in the new entry.
// Without a game window the name is asked through the platform's text
// question.
void HIGHSCORE_SHOW(int32_t score);

// The settings back at their start values (tests).
void HIGHSCORE_RESET();

}  // namespace tarvo
