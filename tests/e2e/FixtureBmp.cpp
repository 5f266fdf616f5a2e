// fixture-bmp OUT.bmp WIDTH HEIGHT COLOUR [X Y W H COLOUR]...: writes an
// opaque picture filled with COLOUR, then with each rectangle painted over
// it, through the runner's own BMP encoder, atomically. Colours are
// 0xRRGGBB. The end-to-end fixture packages are built from these pictures,
// so no picture is kept in the sources.
#include "Pictures.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

bool Number(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 0);
    return end != text && *end == '\0' && out >= min && out <= max;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 5) % 5 != 0) {
        std::cerr << "usage: fixture-bmp OUT.bmp WIDTH HEIGHT COLOUR [X Y W H COLOUR]...\n";
        return 2;
    }
    long w = 0, h = 0, colour = 0;
    if (!Number(argv[2], 1, 4096, w) || !Number(argv[3], 1, 4096, h) || !Number(argv[4], 0, 0xFFFFFF, colour)) {
        std::cerr << "fixture-bmp: sizes must be 1 to 4096 and colours 0 to 0xFFFFFF\n";
        return 2;
    }
    tarvo::TBITMAP bitmap =
        kxpic::Filled(static_cast<int32_t>(w), static_cast<int32_t>(h), kxpic::Word(static_cast<uint32_t>(colour)));
    for (int i = 5; i < argc; i += 5) {
        long x = 0, y = 0, rw = 0, rh = 0, c = 0;
        if (!Number(argv[i], 0, 4096, x) || !Number(argv[i + 1], 0, 4096, y) || !Number(argv[i + 2], 0, 4096, rw) ||
            !Number(argv[i + 3], 0, 4096, rh) || !Number(argv[i + 4], 0, 0xFFFFFF, c)) {
            std::cerr << "fixture-bmp: bad rectangle at argument " << i << "\n";
            return 2;
        }
        kxpic::FillRect(bitmap, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(rw),
                        static_cast<int32_t>(rh), kxpic::Word(static_cast<uint32_t>(c)));
    }
    std::string error;
    if (!kxpic::WriteBmpFile(argv[1], bitmap, false, &error)) {
        std::cerr << "fixture-bmp: " << error << "\n";
        return 1;
    }
    return 0;
}
