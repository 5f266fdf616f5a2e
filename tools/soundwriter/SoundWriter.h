#pragma once
// Writers of the sound files the game reads: RIFF WAV files (PCM, 8 or 16
// bits, mono or stereo, chunks in any order) and Ogg Vorbis tracks. Test
// fixtures and the demo content are made with them.
#include <cstdint>
#include <string>
#include <vector>

namespace soundwriter {

struct WavLayout {
    uint16_t channels = 1;
    uint16_t bitsPerSample = 16;
    uint32_t sampleRate = 22050;
    uint32_t frames = 2205;      // samples per channel
    float frequency = 440.0f;    // a sine tone
    // Chunks of another kind written before "fmt " and before "data".
    bool chunkBeforeFormat = false;
    bool chunkBeforeData = false;
    // "data" before "fmt ".
    bool dataFirst = false;
    // Bytes added to the format chunk beyond its 16 (an extension).
    uint16_t formatExtra = 0;
};

// The sample bytes alone (what a reader should find in the data chunk).
std::string WavSamples(const WavLayout& layout);
// The whole file.
std::string MakeWav(const WavLayout& layout);

// An Ogg Vorbis file of a sine tone; empty when the encoder refuses.
std::string EncodeOgg(int channels, long sampleRate, float seconds, float frequency);

}  // namespace soundwriter
