// Fuzz target of the package reader. The first byte chooses what the rest
// is: 0 a whole package file (LOADGAMEDATA), 1 an inflated, still scrambled
// body (LOADACTUALGAME, which reaches every section reader directly).
#include "world/Loader.h"
#include "core/Stream.h"
#include "core/Support.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        tarvo::MAKETEMPDIR();
        std::atexit(tarvo::DESTROYTEMPDIR);
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    tarvo::CSTREAM stream(std::vector<uint8_t>(data + 1, data + size));
    try {
        if ((data[0] & 1) == 0)
            tarvo::LOADGAMEDATA(stream);
        else
            tarvo::LOADACTUALGAME(stream);
    } catch (const std::exception&) {
        // A read error: the caller's failure path.
    }
    tarvo::CLEAR_LOADED_GAME();
    return 0;
}
