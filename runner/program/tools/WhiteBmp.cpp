// white-bmp OUT.bmp [SIZE]: writes a SIZE x SIZE (default 64) opaque white
// 32-bit BMP file through the runner's own BMP encoder, atomically. The
// build uses it for the bundle's "0.bmp", the file by which the runner
// finds its resources folder.
#include "Pictures.h"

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
    std::string error;
    if (!kxpic::WriteBmpFile(argv[1], kxpic::Filled(size, size, kxpic::Word(0xFFFFFF)), false, &error)) {
        std::cerr << "white-bmp: " << error << "\n";
        return 1;
    }
    return 0;
}
