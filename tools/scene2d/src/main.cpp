// scene2d [--demo] OUT.ppm: draws the 2D scene (see Scene2D.h; with --demo
// from the game's demo content) through the drawing managers and the
// engine's renderer, writes it as a PPM (atomically) and prints "x y r g b"
// for five points, y counted from the top.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "kxplat/QuotedInput.h"
#include "kxplat/AtomicFile.h"
#include "scene2d/Scene2D.h"
#include "kxtool/Usage.h"

constexpr const char* kUsage = "usage: scene2d [--demo] OUT.ppm\n";

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    const int literal = args.Literal();
    const bool demo = argc == 3 && std::string(argv[1]) == "--demo" && literal > 1;
    if ((argc != 2 && !demo) || args.SwitchAmong({argc - 1})) return kxtool::WrongCall(kUsage);
    const char* out = argv[argc - 1];
    kxscene::SceneImage image;
    std::string error;
    // What the managers and the engine print while drawing (their log lines,
    // "Initializing Font 0") goes to standard error: standard output holds
    // the five probes alone (eleven lines stood among them).
    std::fflush(stdout);
    const int probesOut = ::dup(STDOUT_FILENO);
    if (probesOut >= 0) ::dup2(STDERR_FILENO, STDOUT_FILENO);
    const bool drawn = kxscene::RenderScene2D(image, error, demo ? kxscene::SceneSource::Demo : kxscene::SceneSource::Own);
    std::fflush(stdout);
    if (probesOut >= 0) {
        ::dup2(probesOut, STDOUT_FILENO);
        ::close(probesOut);
    }
    if (!drawn) {
        std::fprintf(stderr, "scene2d: %s\n", error.c_str());
        return 1;
    }
    if (!kxplat::WriteFileAtomically(out, kxscene::EncodePPM(image), &error)) {
        std::fprintf(stderr, "scene2d: %s\n", error.c_str());  // "cannot write FILE: why"
        return 1;
    }
    const auto& points = demo ? kxscene::DemoScenePoints() : kxscene::ScenePoints();
    for (size_t i = 0; i < kxscene::kPrintedPoints; ++i) {
        const kxscene::ScenePoint& p = points[i];
        const uint32_t c = image.at(p.x, p.y);
        std::printf("%d %d %u %u %u\n", p.x, p.y, c >> 16, (c >> 8) & 0xFF, c & 0xFF);
    }
    return 0;
}
