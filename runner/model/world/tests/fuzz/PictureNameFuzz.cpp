// Fuzz target of picture files as `sprite_add` and `background_add` read
// them: the first byte chooses the file's name, the rest is the file. The
// name's extension chooses the reader (".gif" in any case the runner's own,
// a kind the picture loader reads that kind's checks and loader, any other
// name none), never the bytes, so the bytes of any kind meet every reader.
// (runner_gif_fuzz routes by the bytes instead.)
#include "resources/Background.h"
#include "resources/Sprite.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every kind the loaders name, some they do not, and none.
const char* const kNames[] = {"f.gif", "f.GIF", "f.png", "f.PNG", "f.bmp", "f.jpg", "f.jpeg", "f.tga",
                              "f.dat", "f.xpm", "f.pcx", "f.tif", "f.ico", "f.lbm", "f.pnm", "f.webp",
                              "f.xcf", "f.xv",  "f.cur", "f"};

// The run's own folder, removed at exit (never destroyed itself: the exit
// handler runs after the statics made before it are gone).
const fs::path& Folder() {
    static const fs::path* folder = [] {
        auto* made = new fs::path(fs::temp_directory_path() / ("picture_name_fuzz_" + std::to_string(::getpid())));
        fs::create_directories(*made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Folder(), ignored);
        });
        return made;
    }();
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fs::path path = Folder() / kNames[data[0] % std::size(kNames)];
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    // As the built-ins call them: no preload, the flags that make masks and
    // the transparent and smooth steps run.
    const int32_t sprite = tarvo::SPRITE_ADD(path.string(), 1, true, true, true, false, 0, 0);
    const int32_t alpha = tarvo::SPRITE_ADD_ALPHA(path.string(), 2, true, false, 0, 0);
    const int32_t background = tarvo::BACKGROUND_ADD(path.string(), true, true, false);
    (void)sprite;
    (void)alpha;
    (void)background;
    tarvo::SPRITE_INIT();
    tarvo::BACKGROUND_INIT();
    fs::remove(path);
    return 0;
}
