// scene2d OUT.ppm: draws the 2D scene (see Scene2D.h) through the drawing
// managers and the engine's renderer, writes it as a PPM (atomically) and
// prints "x y r g b" for five points, y counted from the top.
#include <cstdio>
#include <string>

#include "kxplat/AtomicFile.h"
#include "scene2d/Scene2D.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: scene2d OUT.ppm\n");
        return 2;
    }
    kxscene::SceneImage image;
    std::string error;
    if (!kxscene::RenderScene2D(image, error)) {
        std::fprintf(stderr, "scene2d: %s\n", error.c_str());
        return 1;
    }
    if (!kxplat::WriteFileAtomically(argv[1], kxscene::EncodePPM(image), &error)) {
        std::fprintf(stderr, "scene2d: cannot write %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (size_t i = 0; i < kxscene::kPrintedPoints; ++i) {
        const kxscene::ScenePoint& p = kxscene::ScenePoints()[i];
        const uint32_t c = image.at(p.x, p.y);
        std::printf("%d %d %u %u %u\n", p.x, p.y, c >> 16, (c >> 8) & 0xFF, c & 0xFF);
    }
    return 0;
}
