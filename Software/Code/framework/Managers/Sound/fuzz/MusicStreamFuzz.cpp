// Music comes from the disk ("Theme.ogg" and the level tracks), streamed
// through the file reader's callbacks into the Ogg Vorbis decoder. Byte 0
// chooses the file: 0 the rest of the input as it is; 1, 2 a made mono or
// stereo tone; 3 the mono tone cut to byte 1's 256ths. For a made tone each
// following group of four bytes xors byte 3 into the file at the 24-bit
// offset of bytes 0-2 (modulo the size). The stream is then decoded four
// times, looping at its end: no call gives more than it was asked for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "EditList.h"
#include "QuietLog.h"
#include "SoundWriter.h"
#include "vgm/SoundManager.h"

namespace {

struct World {
    std::string path;
    std::string mono, stereo;
    World() {
        kxfuzz::InstallQuietLog();
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/music-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern + "/Theme.ogg";
        mono = soundwriter::EncodeOgg(1, 8000, 0.2f, 330.0f);
        stereo = soundwriter::EncodeOgg(2, 11025, 0.1f, 440.0f);
        if (mono.empty() || stereo.empty()) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size == 0 || size > 65536) return 0;
    std::string file;
    size_t at = 1;
    switch (data[0] & 3) {
    case 0: file.assign(reinterpret_cast<const char*>(data) + 1, size - 1); at = size; break;
    case 1: file = world.mono; break;
    case 2: file = world.stereo; break;
    default:
        file = world.mono;
        if (size > 1) file.resize(file.size() * data[1] / 256);
        at = 2;
        break;
    }
    if (at < size) kxfuzz::XorEdits(file, data + at, size - at);
    {
        std::ofstream out(world.path, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    vgm::OggMusicStream stream(world.path);
    std::vector<char> pcm(16384);
    for (int i = 0; i < 4; ++i) {
        const long got = stream.Decode(pcm.data(), static_cast<long>(pcm.size()), true);
        if (got < 0 || got > static_cast<long>(pcm.size())) std::abort();
    }
    return 0;
}
