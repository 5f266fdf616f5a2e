#pragma once
// Game options: the settings the game's author chose, read from the options
// section of the package header and kept for the whole run.
#include "core/PlatformBitmap.h"
#include "core/Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

inline constexpr int32_t OPTION_SECTION_VERSION = 702;

extern bool OPTION_FULLSCREEN;
extern bool OPTION_INTERPOLATE;
extern bool OPTION_NOBORDER;
extern bool OPTION_SHOWCURSOR;
extern int32_t OPTION_SCALE;
extern bool OPTION_SIZEABLE;
extern bool OPTION_STAYONTOP;
extern int32_t OPTION_WINDOWCOLOR;
extern bool OPTION_CHANGERESOLUTION;
extern int32_t OPTION_COLORDEPTH;
extern int32_t OPTION_RESOLUTION;
extern int32_t OPTION_FREQUENCY;
extern bool OPTION_NOBUTTONS;
extern bool OPTION_SYNC;
extern bool OPTION_SCREENKEY;
extern bool OPTION_HELPKEY;
extern bool OPTION_QUITKEY;
extern bool OPTION_SAVEKEY;
extern bool OPTION_SCREENSHOTKEY;
extern bool OPTION_CLOSEESC;
extern int32_t OPTION_PRIORITY;
extern bool OPTION_FREEZE;
extern bool OPTION_SHOWPROGRESS;
extern std::unique_ptr<TBITMAP> OPTION_BACKIMAGE;
extern std::unique_ptr<TBITMAP> OPTION_FRONTIMAGE;
extern std::unique_ptr<TBITMAP> OPTION_LOADIMAGE;
extern bool OPTION_LOADTRANSPARENT;
extern int32_t OPTION_LOADALPHA;
extern bool OPTION_SCALEPROGRESS;
extern bool OPTION_DISPLAYERRORS;
extern bool OPTION_WRITEERRORS;
extern bool OPTION_ABORTERRORS;
extern bool OPTION_VARIABLEERRORS;
extern int32_t OPTION_CONST_NUMB;
extern std::vector<std::string> OPTION_CONST_NAME;
extern std::vector<std::string> OPTION_CONST_VAL;

// Every option to its default; the images are released, the arrays emptied.
void OPTION_INIT();
// Reads the options section, every option at its default first. False for
// a wrong version (nothing more is read) or a constant count below 0 or
// beyond the list limit; a count larger than the bytes left can hold raises
// the stream's read error. After a refused count or a read error the options
// read before it keep what was read, and there are no constants.
bool OPTION_LOAD(CSTREAM& stream);

}  // namespace tarvo
