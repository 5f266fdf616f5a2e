// Fuzz target: the fallback player's decoder over arbitrary file contents.
#include "FallbackDecoder.h"

#include <AL/alut.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
std::string scratchFile() {
    const char* t = std::getenv("TMPDIR");
    std::string folder = (t != nullptr && t[0] == '/') ? t : "/tmp";
    return folder + "/kxsound-fuzz-" + std::to_string(::getpid());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        alutInit(nullptr, nullptr);  // lets ALUT's memory loader run too
        return scratchFile();
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (auto decoded = tarvosound::DecodeFallbackFile(path.c_str())) {
        // What comes back must be usable as one OpenAL buffer.
        if (decoded->frequency <= 0 || decoded->pcm.size() > tarvosound::kMaxDecodedBytes) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
