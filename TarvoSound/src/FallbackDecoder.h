#pragma once
// The fallback player's decoder, used for files ALUT cannot load into a
// buffer: Ogg Vorbis through libvorbisfile, else whatever ALUT can decode into
// memory (WAV and its relatives).
#include <AL/al.h>
#include <cstddef>
#include <optional>
#include <vector>

namespace tarvosound {

struct DecodedSound {
    std::vector<char> pcm;  // interleaved signed 16-bit (or as ALUT gives it)
    ALenum format = 0;      // AL_FORMAT_MONO16, AL_FORMAT_STEREO16, ...
    ALsizei frequency = 0;
};

// Upper bound of decoded data kept for one file; longer files are cut there.
inline constexpr size_t kMaxDecodedBytes = size_t{256} << 20;

// Decodes a file; nothing when it cannot be decoded at all.
std::optional<DecodedSound> DecodeFallbackFile(const char* path);

}  // namespace tarvosound
