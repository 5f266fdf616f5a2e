#pragma once
// Decoding sound files for OpenAL.
//
// ALUT's loaders trust the sizes a file declares: a 20-byte WAV whose data
// chunk claims 4 GiB makes them allocate 4 GiB before reading fails. So no
// file reaches ALUT as a path: it is read here (a regular file of bounded
// size), its RIFF (WAVE) or AU header and the chunks ALUT walks are checked
// against the bytes present, and only then is the image handed to ALUT.
//
// The fallback player's decoder, used for files ALUT cannot load into a
// buffer: Ogg Vorbis through libvorbisfile, else ALUT's memory loader (WAV
// and AU) over a checked image.
#include <AL/al.h>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvosound {

struct DecodedSound {
    std::vector<char> pcm;  // interleaved signed 16-bit (or as ALUT gives it)
    ALenum format = 0;      // AL_FORMAT_MONO16, AL_FORMAT_STEREO16, ...
    ALsizei frequency = 0;
};

// Upper bound of decoded data kept for one file; longer files are cut there.
inline constexpr size_t kMaxDecodedBytes = size_t{256} << 20;

// Largest file handed to ALUT: the decoded bound plus room for headers and
// other chunks.
inline constexpr size_t kMaxAlutFileBytes = kMaxDecodedBytes + (size_t{1} << 20);

// The largest buffer OpenAL takes: its byte count and its rate are ALsizei
// values, and it refuses a rate below 1 Hz. ALUT gives the rate as a float:
// kept up to the largest float below 2^31 (one at or past it does not
// convert to ALsizei).
inline constexpr size_t kMaxBufferBytes = 2147483647;
inline constexpr float kMinRate = 1.0f;
inline constexpr float kMaxRate = 2147483520.0f;

// Checks a whole file image before ALUT sees it: a RIFF (WAVE) file whose
// RIFF size and every chunk up to the data chunk lie within `size` bytes,
// with a format chunk of at least 16 bytes before the data, no odd-sized
// chunk before the data (ALUT cannot step past one), and data that decodes to
// at most kMaxDecodedBytes; or an AU file whose data lies within the image.
// Returns nullptr when the image may be handed to ALUT, else the reason.
const char* CheckAlutImage(const unsigned char* bytes, size_t size);

// Reads the file at `path` (a regular file of at most kMaxAlutFileBytes) and
// checks it with CheckAlutImage. Nothing when it cannot be read or fails the
// check; *why (when given) then says why. An AU image of unknown data size
// comes back with the size its file holds in that field.
std::optional<std::vector<unsigned char>> ReadAlutImage(const char* path, std::string* why = nullptr);

// What ReadAlutImage does to an image once read: checks it with
// CheckAlutImage (the reason when refused, else nullptr) and states an AU
// image's unknown data size as the size the image holds.
const char* PrepareAlutImage(std::vector<unsigned char>& bytes);

// Decodes an image PrepareAlutImage accepted through ALUT's memory loader;
// nothing when ALUT refuses it or gives more than kMaxDecodedBytes or a rate
// outside kMinRate-kMaxRate.
std::optional<DecodedSound> DecodeAlutImage(const std::vector<unsigned char>& image);

// ALUT's loader by file name takes a name ending in ".raw" (in any case) for
// headerless samples: every byte of the file one unsigned 8-bit mono sample
// at 8,000 Hz, whatever the bytes begin with.
bool IsRawSampleName(const char* path);
inline constexpr ALenum kRawSampleFormat = AL_FORMAT_MONO8;
inline constexpr ALsizei kRawSampleRate = 8000;

// Reads such a file whole (a regular file of at most kMaxBufferBytes);
// nothing when it cannot be read, *why (when given) then says why.
std::optional<std::vector<unsigned char>> ReadRawSamples(const char* path, std::string* why = nullptr);

// Decodes a file; nothing when it cannot be decoded at all.
std::optional<DecodedSound> DecodeFallbackFile(const char* path);

}  // namespace tarvosound
