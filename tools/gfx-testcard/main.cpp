// gfx-testcard OUT.bmp: draws the graphics test card in a 640 x 480 window
// and saves the screen as a BMP file (written atomically: a temporary file
// renamed over OUT.bmp). gfx-testcard --check CARD.bmp: compares a saved card with the
// card's pixel samples. Exit status: 0 done, 1 failed, 2 wrong arguments.
#include "TestCard.h"

#include "core/PlatformBitmap.h"
#include "gl/GlGraphics.h"
#include "graphics/Transform3D.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/Usage.h"

namespace {
int check(const std::string& path) {
    // A shot of the test card is some megabytes.
    std::string file;
    if (!kxtool::ReadInput("gfx-testcard", path, file, size_t{64} << 20)) return kxtool::kUnreadableStatus;
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    std::string error;
    auto card = tarvo::DecodeBmp(bytes.data(), bytes.size(), &error);
    if (!card) {
        std::cerr << "gfx-testcard: cannot read " << kxplat::QuotedName(path) << ": " << error << "\n";
        return 1;
    }
    const std::vector<std::string> wrong = testcard::Check(*card);
    for (const std::string& line : wrong) std::cerr << "gfx-testcard: " << line << "\n";
    if (wrong.empty()) std::cout << testcard::Samples().size() << " samples as expected\n";
    return wrong.empty() ? 0 : 1;
}

int draw(const std::string& path) {
    tarvo::SdlGlGraphicsLayer layer;
    tarvo::SetGraphicsLayer(&layer);
    // A display server that is still starting gets a few tries.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        started = layer.InitSdl();
        if (!started) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }
    if (!started || !layer.D3DInit(640, 480, false)) {
        std::cerr << "gfx-testcard: no OpenGL window: " << layer.LastError() << "\n";
        tarvo::SetGraphicsLayer(nullptr);
        return 1;
    }
    layer.WindowInit();
    layer.D3DStartFrame();
    testcard::Draw();
    auto shot = layer.D3DScreenshotFull();
    layer.D3DFinishFrame();
    tarvo::GR_3D_SET_MODE(false);
    tarvo::SetGraphicsLayer(nullptr);
    if (!shot) {
        std::cerr << "gfx-testcard: the screen could not be read\n";
        return 1;
    }
    const std::vector<uint8_t> bmp = tarvo::EncodeBmp(*shot);
    std::string error;
    if (!kxplat::WriteFileAtomically(path, bmp.data(), bmp.size(), &error)) {
        std::cerr << "gfx-testcard: " << error << "\n";
        return 1;
    }
    return 0;
}
}  // namespace

constexpr const char* kUsage = "usage: gfx-testcard OUT.bmp | gfx-testcard --check CARD.bmp\n";

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    if (argc == 3 && args.Is(1, "--check") && !args.Switch(2)) return check(argv[2]);
    if (argc == 2 && !args.SwitchAmong({1})) return draw(argv[1]);
    return kxtool::WrongCall(kUsage);
}
