// The options record of a game package. Kept apart from the option globals
// (Options.cpp) because it reads bitmaps: programs that only need the
// defaults, such as the language tools, then need no image decoder.
#include "core/Options.h"
#include "core/RunnerLog.h"
#include "core/Stream.h"

namespace tarvo {

bool OPTION_LOAD(CSTREAM& stream) {
    OPTION_INIT();
    if (stream.READINTEGER() != OPTION_SECTION_VERSION) return false;
    OPTION_FULLSCREEN = stream.READBOOLEAN();
    OPTION_INTERPOLATE = stream.READBOOLEAN();
    OPTION_NOBORDER = stream.READBOOLEAN();
    OPTION_SHOWCURSOR = stream.READBOOLEAN();
    OPTION_SCALE = stream.READINTEGER();
    OPTION_SIZEABLE = stream.READBOOLEAN();
    OPTION_STAYONTOP = stream.READBOOLEAN();
    OPTION_WINDOWCOLOR = stream.READINTEGER();
    OPTION_CHANGERESOLUTION = stream.READBOOLEAN();
    OPTION_COLORDEPTH = stream.READINTEGER();
    OPTION_RESOLUTION = stream.READINTEGER();
    OPTION_FREQUENCY = stream.READINTEGER();
    OPTION_NOBUTTONS = stream.READBOOLEAN();
    OPTION_SYNC = stream.READBOOLEAN();
    OPTION_SCREENKEY = stream.READBOOLEAN();
    OPTION_HELPKEY = stream.READBOOLEAN();
    OPTION_QUITKEY = stream.READBOOLEAN();
    OPTION_SAVEKEY = stream.READBOOLEAN();
    OPTION_SCREENSHOTKEY = stream.READBOOLEAN();
    OPTION_CLOSEESC = stream.READBOOLEAN();
    OPTION_PRIORITY = stream.READINTEGER();
    OPTION_FREEZE = stream.READBOOLEAN();
    OPTION_SHOWPROGRESS = stream.READBOOLEAN();
    if (OPTION_SHOWPROGRESS) {
        OPTION_BACKIMAGE = stream.READBITMAP();
        if (!OPTION_BACKIMAGE) LOG_ERROR("Could not Load Image : option_backimage", "Option_Load");
        OPTION_FRONTIMAGE = stream.READBITMAP();
        if (!OPTION_FRONTIMAGE) LOG_ERROR("Could not Load Image : option_frontimage", "Option_Load");
    }
    OPTION_LOADIMAGE = stream.READBITMAP();
    if (!OPTION_LOADIMAGE) LOG_ERROR("Could not Load Image : option_loadimage", "Option_Load");
    OPTION_LOADTRANSPARENT = stream.READBOOLEAN();
    OPTION_LOADALPHA = stream.READINTEGER();
    OPTION_SCALEPROGRESS = stream.READBOOLEAN();
    OPTION_DISPLAYERRORS = stream.READBOOLEAN();
    OPTION_WRITEERRORS = stream.READBOOLEAN();
    OPTION_ABORTERRORS = stream.READBOOLEAN();
    OPTION_VARIABLEERRORS = stream.READBOOLEAN();
    const int32_t n = stream.READINTEGER();
    // Each constant is two strings of at least their 4 count bytes: a count
    // the bytes left cannot hold is the read that ends early, raised before
    // anything is sized; what was read before it stays, as after any failed
    // read. A count below 0 or beyond the list limit is refused.
    if (n < 0) return false;
    stream.RequireCount(n, 8, "constant count");
    if (n > RESOURCE_LIST_LIMIT) return false;
    OPTION_CONST_NUMB = n;
    OPTION_CONST_NAME.resize(static_cast<size_t>(n));
    OPTION_CONST_VAL.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        OPTION_CONST_NAME[static_cast<size_t>(i)] = stream.READSTRING();
        OPTION_CONST_VAL[static_cast<size_t>(i)] = stream.READSTRING();
    }
    return true;
}

}  // namespace tarvo
