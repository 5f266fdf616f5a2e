// Fuzz target of qrbpack's manifest: any input is the manifest.xml of a
// copy of the example folder (its images, scripts and files beside it),
// read into the writer's model and packed in memory. A refused manifest
// gives a message; an accepted one packs.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzFolder.h"
#include "Manifest.h"
#include "QrbWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const std::string folder = [] {
        const fs::path copy = fs::path(kxfuzz::RunFolder()) / "game";
        fs::copy(QRBPACK_EXAMPLE, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return copy.string();
    }();
    kxfuzz::WriteInputFile("game/manifest.xml", data, size);
    qrb::Game game;
    std::string error;
    if (!qrb::LoadSourceFolder(folder, game, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (qrb::BuildPackage(game).empty()) std::abort();
    return 0;
}
