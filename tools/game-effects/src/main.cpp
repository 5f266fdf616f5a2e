// gameeffects OUT_DIR: writes the eight game effects as
// OUT_DIR/GL/Shaders/<Name>.cgfx.kavex (each written atomically).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "gameeffects/GameEffects.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/AtomicFile.h"
#include "kxtool/Usage.h"

// Builds each effect named by gamefx::EffectNames() in memory and stages its bytes in one file
// set, which is committed after the loop. The engine is started before the first WriteEffect and
// terminated once the loop is over, whatever its outcome. A failure leaves its message in error,
// ends the loop and turns done false, which skips the commit and gives exit status 1.
constexpr const char* kUsage = "usage: gameeffects OUT_DIR\n";

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    if (argc != 2 || args.SwitchAmong({1})) return kxtool::WrongCall(kUsage);
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PGeometry::PUtilityGeometry::GetModule();
    PRendering::Install();
    if (PEngine::Initialize() != PE_NOERROR) {
        std::fprintf(stderr, "gameeffects: the engine does not start\n");
        return 1;
    }
    // Every effect or none: a run that fails leaves the folder as it was.
    kxplat::AtomicFileSet set;
    std::vector<std::string> written;
    std::string error;
    bool done = true;
    for (const std::string& name : gamefx::EffectNames()) {
        std::vector<uint8_t> bytes;
        const std::string path = std::string(argv[1]) + "/GL/" + gamefx::ClusterName(name) + ".kavex";
        if (!gamefx::WriteEffect(name, bytes, error)) {
            error = kxplat::QuotedName(path) + ": " + error;
            done = false;
            break;
        }
        // The short circuit keeps the message of the step that failed, since Add is not tried once
        // MakeFolders returns false.
        done = set.MakeFolders(std::filesystem::path(path).parent_path().string(), &error) &&
               set.Add(path, bytes.data(), bytes.size(), &error);
        if (!done) break;
        // Held back until the commit has succeeded, so a failing run lists no file as written.
        written.push_back(path + " (" + std::to_string(bytes.size()) + " bytes)");
    }
    done = done && set.Commit(&error);
    PEngine::Terminate();
    if (!done) {
        std::fprintf(stderr, "gameeffects: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& line : written) std::printf("%s\n", line.c_str());
    return 0;
}
