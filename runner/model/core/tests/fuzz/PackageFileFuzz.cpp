// Fuzz target of the package loader through a real file: the input is
// written as a package file and loaded by TARVO70_LOADGAME, which reads it in
// place (header first, compressed blocks piece by piece, trailing bytes
// counted).
#include "world/Loader.h"
#include "core/Support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        tarvo::MAKETEMPDIR();
        std::atexit(tarvo::DESTROYTEMPDIR);
        return tarvo::FILE_TEMPDIR() + "/fuzz.qrb";
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) std::abort();
    tarvo::TARVO70_LOADGAME(path);  // catches read errors itself
    tarvo::CLEAR_LOADED_GAME();
    return 0;
}
