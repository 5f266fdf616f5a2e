// Fuzz target: the header and chunk checks that guard ALUT's loaders, run
// over the bytes directly. An image they accept is then decoded by ALUT's
// memory loader, which must stay within twice the image's size.
#include "FallbackDecoder.h"

#include <AL/alut.h>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        return alutInit(nullptr, nullptr) == AL_TRUE;  // the memory loader needs a context
    }();
    if (tarvosound::CheckAlutImage(data, size) != nullptr || !ready) return 0;
    ALenum format = 0;
    ALsizei decodedSize = 0;
    ALfloat frequency = 0.0f;
    void* decoded = alutLoadMemoryFromFileImage(data, static_cast<ALsizei>(size), &format, &decodedSize, &frequency);
    if (decoded != nullptr && static_cast<size_t>(decodedSize) > 2 * size + 64) std::abort();
    std::free(decoded);
    alutGetError();
    return 0;
}
