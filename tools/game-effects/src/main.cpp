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

constexpr const char* kUsage = "usage: gameeffects OUT_DIR\n";

int main(int argc, char** argv) {
    if (kxtool::AnswerHelp(argc, argv, kUsage)) return 0;
    if (argc != 2 || argv[1][0] == '-') return kxtool::WrongCall(kUsage);
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PGeometry::PUtilityGeometry::GetModule();
    PRendering::Install();
    if (PEngine::Initialize() != PE_NOERROR) {
        std::fprintf(stderr, "gameeffects: the engine does not start\n");
        return 1;
    }
    int status = 0;
    for (const std::string& name : gamefx::EffectNames()) {
        std::vector<uint8_t> bytes;
        std::string error;
        const std::string path = std::string(argv[1]) + "/GL/" + gamefx::ClusterName(name) + ".kavex";
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
        if (!gamefx::WriteEffect(name, bytes, error) ||
            !kxplat::WriteFileAtomically(path, bytes.data(), bytes.size(), &error)) {
            std::fprintf(stderr, "gameeffects: %s: %s\n", kxplat::QuotedName(path).c_str(), error.c_str());
            status = 1;
            break;
        }
        std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    }
    PEngine::Terminate();
    return status;
}
