// white-bmp OUT.bmp [SIZE]: writes a SIZE x SIZE (default 64) opaque white
// 32-bit BMP file through the runner's own BMP encoder, atomically. The
// build uses it for the bundle's "0.bmp", the file by which the runner
// finds its resources folder.
#include "core/PlatformBitmap.h"
#include "kxplat/AtomicFile.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: white-bmp OUT.bmp [SIZE]\n";
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : 64;
    if (size <= 0 || size > 4096) {
        std::cerr << "white-bmp: size must be 1 to 4096\n";
        return 2;
    }
    tarvo::TBITMAP bitmap;
    bitmap.width = size;
    bitmap.height = size;
    bitmap.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0xFFFFFFFFu);
    const std::vector<uint8_t> bytes = tarvo::EncodeBmp(bitmap);
    std::string error;
    if (!kxplat::WriteFileAtomically(argv[1], bytes.data(), bytes.size(), &error)) {
        std::cerr << "white-bmp: " << error << "\n";
        return 1;
    }
    return 0;
}
