/*
 * Holds the game options as globals and fills them from a package's options section. OPTION_LOAD
 * resets them through OPTION_INIT and then reads the fields one after another from the stream. The
 * stream has no field names or tags here, so the order of the reads is the format itself.
 */
#include "core/Options.h"

#include "core/RunnerLog.h"

namespace tarvo {

// These initial values repeat those in OPTION_INIT; a changed default has to be changed in both
// places, or the first run and a later reset would differ.
bool OPTION_FULLSCREEN = false;
bool OPTION_INTERPOLATE = false;
bool OPTION_NOBORDER = false;
bool OPTION_SHOWCURSOR = true;
int32_t OPTION_SCALE = 100;
bool OPTION_SIZEABLE = false;
bool OPTION_STAYONTOP = false;
int32_t OPTION_WINDOWCOLOR = 0xFFFFFF;
bool OPTION_CHANGERESOLUTION = false;
int32_t OPTION_COLORDEPTH = 0;
int32_t OPTION_RESOLUTION = 0;
int32_t OPTION_FREQUENCY = 0;
bool OPTION_NOBUTTONS = false;
bool OPTION_SYNC = false;
bool OPTION_SCREENKEY = true;
bool OPTION_HELPKEY = true;
bool OPTION_QUITKEY = true;
bool OPTION_SAVEKEY = true;
bool OPTION_SCREENSHOTKEY = true;
bool OPTION_CLOSEESC = true;
int32_t OPTION_PRIORITY = 0;
bool OPTION_FREEZE = false;
bool OPTION_SHOWPROGRESS = true;
// The three images are owned here, and null means there is none; code that borrows a raw pointer
// loses it at the next OPTION_INIT.
std::unique_ptr<TBITMAP> OPTION_BACKIMAGE;
std::unique_ptr<TBITMAP> OPTION_FRONTIMAGE;
std::unique_ptr<TBITMAP> OPTION_LOADIMAGE;
bool OPTION_LOADTRANSPARENT = false;
int32_t OPTION_LOADALPHA = 255;
bool OPTION_SCALEPROGRESS = true;
bool OPTION_DISPLAYERRORS = true;
bool OPTION_WRITEERRORS = false;
bool OPTION_ABORTERRORS = false;
bool OPTION_VARIABLEERRORS = false;
// Equals the length of both vectors below, where entry i of one is the name and entry i of the
// other its value.
int32_t OPTION_CONST_NUMB = 0;
std::vector<std::string> OPTION_CONST_NAME;
std::vector<std::string> OPTION_CONST_VAL;

void OPTION_INIT() {
    OPTION_FULLSCREEN = false;
    OPTION_INTERPOLATE = false;
    OPTION_NOBORDER = false;
    OPTION_SHOWCURSOR = true;
    OPTION_SCALE = 100;
    OPTION_SIZEABLE = false;
    OPTION_STAYONTOP = false;
    OPTION_WINDOWCOLOR = 0xFFFFFF;
    OPTION_CHANGERESOLUTION = false;
    OPTION_COLORDEPTH = 0;
    OPTION_RESOLUTION = 0;
    OPTION_FREQUENCY = 0;
    OPTION_NOBUTTONS = false;
    OPTION_SYNC = false;
    OPTION_SCREENKEY = true;
    OPTION_HELPKEY = true;
    OPTION_QUITKEY = true;
    OPTION_SAVEKEY = true;
    OPTION_SCREENSHOTKEY = true;
    OPTION_CLOSEESC = true;
    OPTION_PRIORITY = 0;
    OPTION_FREEZE = false;
    OPTION_SHOWPROGRESS = true;
    OPTION_BACKIMAGE.reset();
    OPTION_FRONTIMAGE.reset();
    OPTION_LOADIMAGE.reset();
    OPTION_LOADTRANSPARENT = false;
    OPTION_LOADALPHA = 255;
    OPTION_SCALEPROGRESS = true;
    OPTION_DISPLAYERRORS = true;
    OPTION_WRITEERRORS = false;
    OPTION_ABORTERRORS = false;
    OPTION_VARIABLEERRORS = false;
    OPTION_CONST_NUMB = 0;
    OPTION_CONST_NAME.clear();
    OPTION_CONST_VAL.clear();
}

// Returns false for a foreign section version or a refused constant count, in both cases with the
// defaults in place. A stream that ends early throws StreamReadError, which is not caught here, so
// the options read up to that point keep their values until the next OPTION_INIT.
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
    // The back and front images are in the stream only when the flag just read is true. Reading
    // them regardless would consume the load image and shift the later fields.
    if (OPTION_SHOWPROGRESS) {
        OPTION_BACKIMAGE = stream.READBITMAP();
        // A missing image is logged but does not fail the load; the pointer stays null.
        if (!OPTION_BACKIMAGE) LOG_ERROR("Could not Load Image : option_backimage", "Option_Load");
        OPTION_FRONTIMAGE = stream.READBITMAP();
        if (!OPTION_FRONTIMAGE) LOG_ERROR("Could not Load Image : option_frontimage", "Option_Load");
    }
    // Stored whatever the progress flag says, so it is read outside the condition.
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
    // Each constant is two strings of at least their 4 count bytes.
    if (!stream.ListCountFits(n, 8)) {
        // Everything above has already been taken from the stream, so a second reset drops it,
        // images included.
        OPTION_INIT();
        return false;
    }
    OPTION_CONST_NUMB = n;
    OPTION_CONST_NAME.resize(static_cast<size_t>(n));
    OPTION_CONST_VAL.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // Name and value alternate in the stream; separate statements fix the order of the two
        // reads.
        OPTION_CONST_NAME[static_cast<size_t>(i)] = stream.READSTRING();
        OPTION_CONST_VAL[static_cast<size_t>(i)] = stream.READSTRING();
    }
    return true;
}

}  // namespace tarvo
