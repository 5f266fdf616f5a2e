#pragma once
// Sound files the tests (and the demo game's generator) make for themselves.
#include <string>

namespace soundtest {

// Scratch folder of the running test ($TMPDIR, else /tmp), no trailing slash.
std::string ScratchFolder();

// A 16-bit PCM WAV file with a sine tone of `hz`.
void WriteWav(const std::string& path, double seconds, int rate = 22050, int channels = 1, double hz = 440.0);

// An Ogg Vorbis file with a sine tone of `hz`, made with libvorbisenc.
void WriteOgg(const std::string& path, double seconds, int rate = 22050, int channels = 1, double hz = 440.0);

// A file with the given bytes.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace soundtest
