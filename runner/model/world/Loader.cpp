#include "world/Loader.h"

#include "core/Options.h"
#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"
#include "core/Hooks.h"
#include "objects/Action.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "resources/Background.h"
#include "resources/DataFile.h"
#include "resources/Extension.h"
#include "resources/Font.h"
#include "resources/Help.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "resources/Script.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

#include "kxplat/QuotedInput.h"

#include <SDL.h>
#include <sys/stat.h>

namespace tarvo {

namespace {
const char* const kLoadGameData = "Tarvo70.LoadGameData";

struct Section {
    int32_t percent;
    const char* text;
    bool (*reader)(CSTREAM&);
};

const Section kSections[] = {
    {0, "Loading extension packages", EXTENSION_LOAD},
    {5, "Loading sounds", SOUND_LOAD},
    {10, "Loading sprites", SPRITE_LOAD},
    {23, "Loading backgrounds", BACKGROUND_LOAD},
    {30, "Loading paths", PATH_LOAD},
    {32, "Loading scripts", SCRIPT_LOAD},
    {34, "Loading fonts", FONT_LOAD},
    {36, "Loading time lines", TIMELINE_LOAD},
    {38, "Loading objects", OBJECT_LOAD},
    {40, "Loading rooms", ROOM_LOAD},
    {43, "Loading included files", DATAFILE_LOAD},
    {45, "Loading help", HELP_LOAD},
    {47, "Loading library init code", LIBRARY_LOAD_INITCODE},
    {49, "Loading room order", ROOM_LOADORDER},
};
}  // namespace

void CLEAR_LOADED_GAME() {
    EXTENSION_INIT();
    SOUND_INIT();
    SPRITE_INIT();
    BACKGROUND_INIT();
    PATH_INIT();
    SCRIPT_INIT();
    FONT_INIT();
    TIMELINE_INIT();
    OBJECT_INIT();
    ROOM_INIT();
    DATAFILE_INIT();
    HELP_RESET();
    LIBCODE.clear();
    LIBNUMB = 0;
    GAME_ID = 0;
    GAME_GUID.fill(0);
    DEBUGMODE = false;
    OPTION_INIT();
}

namespace {
void releaseLoadingSurface(SDL_Surface* surface) { GRAPHICS().FreeSurface(surface); }
}  // namespace

void LOAD_SHOWFORM(bool) {
    // The layer makes the surfaces and frees them (FreeLoadingSurfaces).
    LOADING_SURFACE_RELEASE = releaseLoadingSurface;
    if (OPTION_LOADIMAGE) {
        G_IMGLOAD = GRAPHICS_CREATESDLSURFACEFROMBITMAP(*OPTION_LOADIMAGE);
        OPTION_LOADIMAGE.reset();
    }
    if (OPTION_SHOWPROGRESS) {
        if (OPTION_BACKIMAGE) G_IMGBACK = GRAPHICS_CREATESDLSURFACEFROMBITMAP(*OPTION_BACKIMAGE);
        if (OPTION_FRONTIMAGE) G_IMGFRONT = GRAPHICS_CREATESDLSURFACEFROMBITMAP(*OPTION_FRONTIMAGE);
    }
    OPTION_BACKIMAGE.reset();
    OPTION_FRONTIMAGE.reset();
    LOAD_DISPLAYPROGRESS(0, "Loading");
}

void LOAD_DISPLAYPROGRESS(int32_t percent, const std::string& text) {
    LOG_STATUS(text, "Tarvo70.Load_DisplayProgress");
    // The bar's place: inside the loading image; without one, centred on
    // the screen at the back image's own width (the front's when there is
    // no back image).
    const SDL_Surface* bar = G_IMGBACK != nullptr ? G_IMGBACK : G_IMGFRONT;
    if (G_SCREEN != nullptr && (G_IMGLOAD != nullptr || bar != nullptr)) {
        int32_t left, top, full;
        if (G_IMGLOAD != nullptr) {
            const int32_t x = (G_SCREEN->w - G_IMGLOAD->w) / 2;
            const int32_t y = (G_SCREEN->h - G_IMGLOAD->h) / 2;
            GR_TEXTURE_DRAW_SIMPLE(G_IMGLOAD, x, y);
            left = x + 8, top = y + G_IMGLOAD->h - 32, full = G_IMGLOAD->w - 20;
        } else {
            full = bar->w;
            left = (G_SCREEN->w - full) / 2, top = (G_SCREEN->h - bar->h) / 2;
        }
        if (OPTION_SHOWPROGRESS) {
            if (G_IMGBACK != nullptr)
                GR_TEXTURE_DRAW_STRETCHED(G_IMGBACK, left, top, full, G_IMGBACK->h, 0xFFFFFF, 0);
            if (G_IMGFRONT != nullptr)
                GR_TEXTURE_DRAW_STRETCHED(G_IMGFRONT, left, top,
                                          static_cast<double>(static_cast<int64_t>(full) * percent / 100),
                                          G_IMGFRONT->h, 0xFFFFFF, 0);
        }
    }
    if (CORE_HOOKS().displayProgress) CORE_HOOKS().displayProgress(percent, text);
    GRAPHICS_FLIP_SDL();
}

bool LOADACTUALGAME(CSTREAM& body) {
    const int32_t leading = body.READINTEGER();
    const int32_t trailing = body.READINTEGER();
    if (!body.CountFits(leading, 4)) throw StreamReadError("Stream read error: filler count");
    body.Seek(body.Position() + static_cast<size_t>(leading) * 4);
    const int32_t seed = body.READINTEGER();
    if (!body.CountFits(trailing, 4)) throw StreamReadError("Stream read error: filler count");
    body.Seek(body.Position() + static_cast<size_t>(trailing) * 4);
    const size_t p = body.Position();
    if (p + 1 < body.Size()) body.DECRYPT2(seed, static_cast<int32_t>(p + 1), 0);
    body.READINTEGER();
    GAME_ID = body.READINTEGER();
    body.ReadBytes(GAME_GUID.data(), GAME_GUID.size());
    for (const Section& s : kSections) {
        LOAD_DISPLAYPROGRESS(s.percent, s.text);
        if (!s.reader(body)) {
            // What the earlier sections built stays as it is: the run ends.
            LOG_ERROR("Error: Error in resource data.", "LoadActualGame");
            return false;
        }
    }
    return true;
}

bool LOADGAMEDATA(CSTREAM& package) {
    if (package.READINTEGER() != PACKAGE_MAGIC) {
        LOG_ERROR("Error: Not a valid game file.", kLoadGameData);
        return false;
    }
    if (package.READINTEGER() != PACKAGE_VERSION) {
        LOG_ERROR("Error: Wrong version number.", kLoadGameData);
        return false;
    }
    DEBUGMODE = package.READBOOLEAN();
    if (!OPTION_LOAD(package)) {
        LOG_ERROR("Error: Error in resource data.", kLoadGameData);
        return false;
    }
    LOG_STATUS("Reading data", kLoadGameData);
    package.READSTRING();
    package.SkipStreamC();
    if (!GRAPHICS_INIT_SDL()) {
        LOG_ERROR("Error: Failed to initialize SDL." + GRAPHICS().LastError(), kLoadGameData);
        return false;
    }
    LOAD_SHOWFORM(true);
    LOG_STATUS("Ready to load the actual game data! size=" + std::to_string(package.Size()), kLoadGameData);
    // Anything behind the body block is not read, and nothing is said of it.
    std::unique_ptr<CSTREAM> inflated = package.READSTREAMC();
    LOG_STATUS("Creating str2", kLoadGameData);
    CSTREAM body;
    LOG_STATUS("copy from memstr", kLoadGameData);
    // The inflated body is taken over, not copied: it is held once.
    body = std::move(*inflated);
    body.Seek(0);
    inflated.reset();
    LOG_STATUS("about to LoadActualGame", kLoadGameData);
    // Sounds, scripts, included files, the help text and extension files
    // state no size before their blocks: together the sections may inflate
    // to what the package file can hold.
    bool result = false;
    {
        InflateBudget budget(InflateBudget::PackageBudget(package.Size()));
        result = LOADACTUALGAME(body);
    }
    LOG_STATUS("about to free stream", kLoadGameData);
    body.Clear();
    LOG_STATUS("Finished", kLoadGameData);
    return result;
}

bool TARVO70_LOADGAME(const std::string& fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // The name as every tool shows one: escaped, so that it can neither
        // split the log line nor reach the terminal as a control sequence.
        LOG_ERROR("Unable to load Game File : " + kxplat::QuotedName(fileName), "LoadGame");
        return false;
    }
    LOG_STATUS("Loading Game File : " + kxplat::QuotedName(fileName), "LoadGame");
    bool result = false;
    try {
        // The file is read in place: its header is checked before anything
        // else is read, and only the inflated body is held in memory.
        CSTREAM package;
        if (!package.OpenFile(fileName)) throw StreamReadError("file unreadable");
        result = LOADGAMEDATA(package);
    } catch (const std::exception&) {
        LOG_ERROR("Error: Cannot read the game file.", "LoadGame");
        result = false;
    }
    return result;
}

}  // namespace tarvo
