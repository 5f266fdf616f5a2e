// The high-score entry decoder on any stored text: it never reads past what
// it holds, keeps names within the stored form's room, and a name it gives
// back encodes and decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/RunGlobals.h"
#include "support/HighScore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvo;
    if (size < 4) return 0;
    GAME_ID = static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24);
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    std::string name;
    int32_t score = 0;
    DECODESCORE(text, name, score);
    if (name.size() > HIGHSCORE_NAME_LIMIT) std::abort();
    std::string back;
    int32_t backScore = 0;
    DECODESCORE(ENCODESCORE(name, score), back, backScore);
    if (back != name || backScore != score) std::abort();
    return 0;
}
