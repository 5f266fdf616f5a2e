// Fuzz target: a WAV or AU image on the fallback decoder's own road, as a
// file read whole gives it: the header and chunk checks that guard ALUT's
// loaders, the rewrite of an AU image's unknown data size, then ALUT's memory
// loader, whose output must stay within twice the image's size.
#include "FallbackDecoder.h"

#include <AL/alut.h>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        return alutInit(nullptr, nullptr) == AL_TRUE;  // the memory loader needs a context
    }();
    std::vector<unsigned char> image(data, data + size);
    if (tarvosound::PrepareAlutImage(image) != nullptr || !ready) return 0;
    const auto decoded = tarvosound::DecodeAlutImage(image);
    if (decoded && decoded->pcm.size() > 2 * size + 64) std::abort();
    return 0;
}
