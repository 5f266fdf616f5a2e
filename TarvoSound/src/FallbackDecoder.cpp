#include "FallbackDecoder.h"

#include <AL/alut.h>
#include <cstdlib>
#include <cstring>
#include <vorbis/vorbisfile.h>

namespace tarvosound {

namespace {

std::optional<DecodedSound> decodeOgg(const char* path) {
    OggVorbis_File file;
    if (ov_fopen(path, &file) != 0) return std::nullopt;
    std::optional<DecodedSound> result;
    const vorbis_info* info = ov_info(&file, -1);
    if (info != nullptr && (info->channels == 1 || info->channels == 2) && info->rate > 0 &&
        info->rate <= 384000) {
        DecodedSound sound;
        sound.format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        sound.frequency = static_cast<ALsizei>(info->rate);
        const size_t frameBytes = static_cast<size_t>(info->channels) * 2;
        char chunk[16384];
        int section = 0;
        bool failed = false;
        while (sound.pcm.size() < kMaxDecodedBytes) {
            const long n = ov_read(&file, chunk, sizeof(chunk), 0 /* little endian */, 2, 1, &section);
            if (n == 0) break;                // end of stream
            if (n == OV_HOLE) continue;       // a gap in the data: skip it
            if (n < 0) {                      // broken stream: keep what was decoded
                failed = sound.pcm.empty();
                break;
            }
            // A chained stream may change its layout; keep the first one only.
            const vorbis_info* now = ov_info(&file, section);
            if (now == nullptr || now->channels != info->channels || now->rate != info->rate) break;
            sound.pcm.insert(sound.pcm.end(), chunk, chunk + n);
        }
        sound.pcm.resize(sound.pcm.size() - sound.pcm.size() % frameBytes);
        if (!failed && !sound.pcm.empty()) result = std::move(sound);
    }
    ov_clear(&file);
    return result;
}

std::optional<DecodedSound> decodeWithAlut(const char* path) {
    ALenum format = 0;
    ALsizei size = 0;
    ALfloat frequency = 0.0f;
    void* data = alutLoadMemoryFromFile(path, &format, &size, &frequency);
    if (data == nullptr) {
        alutGetError();  // clear the complaint; the caller traces its own errors
        return std::nullopt;
    }
    std::optional<DecodedSound> result;
    if (size > 0 && frequency >= 1.0f && frequency <= 384000.0f && static_cast<size_t>(size) <= kMaxDecodedBytes) {
        DecodedSound sound;
        sound.format = format;
        sound.frequency = static_cast<ALsizei>(frequency);
        sound.pcm.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
        result = std::move(sound);
    }
    std::free(data);
    return result;
}

}  // namespace

std::optional<DecodedSound> DecodeFallbackFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return std::nullopt;
    if (auto ogg = decodeOgg(path)) return ogg;
    return decodeWithAlut(path);
}

}  // namespace tarvosound
