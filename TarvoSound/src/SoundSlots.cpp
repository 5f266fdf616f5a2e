// The 512 sound slots.
//
// A slot holds one sound file. Files ALUT can read become one OpenAL buffer
// shared by all voices of the slot (one OpenAL source per simultaneous
// playback). Files ALUT cannot read go to the fallback player: the slot's
// buffer id is -1 and its one voice owns a decoded buffer and a source, or
// nothing at all when the file cannot be decoded (a silent voice).
#include "TarvoSound.h"

#include "FallbackDecoder.h"
#include "SoundHelpers.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSlotCount = 512;
constexpr int32_t kFallbackBuffer = -1;
constexpr const char* kFreeSlotName = "(free)";

struct Voice {
    ALuint source = 0;     // 0: a silent fallback voice
    ALuint ownBuffer = 0;  // fallback voices own their decoded buffer
};

struct SoundSlotRecord {
    std::optional<std::string> name;  // set exactly while the slot is in use
    int32_t volume = 0;
    int32_t panning = 0;
    int32_t buffer = 0;        // OpenAL buffer id, or kFallbackBuffer
    std::vector<Voice> voices; // newest first
};

SoundSlotRecord g_sounds[kSlotCount];
int32_t g_volume = 128;
bool g_fTrace = false;

bool validSlot(int32_t slot) { return static_cast<uint32_t>(slot) < static_cast<uint32_t>(kSlotCount); }

bool haveContext() { return alcGetCurrentContext() != nullptr; }

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* format, ...) {
    if (!g_fTrace) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

const char* traceName(const SoundSlotRecord& s) { return s.name ? s.name->c_str() : kFreeSlotName; }

// Reads and clears the pending OpenAL and ALUT errors, printing them while
// tracing. Returns true when OpenAL had an error; the ALUT error read goes
// to `alutError` when asked for.
bool CheckALError(ALenum* alutError = nullptr) {
    const ALenum al = alGetError();
    if (al != AL_NO_ERROR) trace("KXSound :: AL Error : %08x(%d)\n", static_cast<unsigned>(al), static_cast<int>(al));
    const ALenum alut = alutGetError();
    if (alut != ALUT_ERROR_NO_ERROR) trace("KXSound :: ALUT Error : %s\n", alutGetErrorString(alut));
    if (alutError != nullptr) *alutError = alut;
    return al != AL_NO_ERROR;
}

void applyGain(const SoundSlotRecord& s) {
    if (!haveContext()) return;
    const float gain = tarvosound::VoiceGain(s.volume, g_volume);
    for (const Voice& v : s.voices) {
        if (v.source != 0) alSourcef(v.source, AL_GAIN, gain);
    }
}

// Makes a voice for the slot and puts it at the head of its list. Returns
// false when no voice could be made (no OpenAL context, out of sources).
bool makeVoice(SoundSlotRecord& s) {
    Voice voice;
    if (s.buffer == kFallbackBuffer) {
        if (haveContext()) {
            if (std::optional<tarvosound::DecodedSound> decoded = tarvosound::DecodeFallbackFile(s.name->c_str())) {
                alGetError();
                ALuint buffer = 0;
                alGenBuffers(1, &buffer);
                if (alGetError() == AL_NO_ERROR && buffer != 0) {
                    alBufferData(buffer, decoded->format, decoded->pcm.data(),
                                 static_cast<ALsizei>(decoded->pcm.size()), decoded->frequency);
                    ALuint source = 0;
                    if (alGetError() == AL_NO_ERROR) alGenSources(1, &source);
                    if (alGetError() == AL_NO_ERROR && source != 0) {
                        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
                        voice.source = source;
                        voice.ownBuffer = buffer;
                    } else {
                        if (source != 0) alDeleteSources(1, &source);
                        alDeleteBuffers(1, &buffer);
                        alGetError();
                    }
                }
            }
        }
        // A file that cannot be decoded still gets its (silent) voice.
    } else {
        if (!haveContext()) return false;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) return false;
        alSourcei(source, AL_BUFFER, s.buffer);
        voice.source = source;
    }
    s.voices.insert(s.voices.begin(), voice);
    applyGain(s);
    return true;
}

// A ".raw" file as ALUT's loader by name makes it: its bytes as unsigned
// 8-bit mono samples at 8,000 Hz in a new buffer. AL_NONE when the file
// cannot be read or no buffer can be made.
ALuint rawSampleBuffer(const char* path) {
    const std::optional<std::vector<unsigned char>> samples = tarvosound::ReadRawSamples(path);
    if (!samples || !haveContext()) return AL_NONE;
    alGetError();
    ALuint buffer = AL_NONE;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || buffer == AL_NONE) return AL_NONE;
    alBufferData(buffer, tarvosound::kRawSampleFormat, samples->data(), static_cast<ALsizei>(samples->size()),
                 tarvosound::kRawSampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return AL_NONE;
    }
    return buffer;
}

// Plays one voice; false when it is busy.
bool actualPlay(const SoundSlotRecord& s, const Voice& v, int32_t loop) {
    if (s.buffer == kFallbackBuffer) {
        // Like the system player: the one voice always takes the request, and
        // a sound that is playing is not restarted.
        if (v.source == 0 || !haveContext()) return true;
        alSourcei(v.source, AL_LOOPING, loop != 0 ? AL_TRUE : AL_FALSE);
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) alSourcePlay(v.source);
        CheckALError();
        return true;
    }
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    CheckALError();
    if (state == AL_PLAYING) return false;
    alSourcei(v.source, AL_LOOPING, loop != 0 ? AL_TRUE : AL_FALSE);
    CheckALError();
    alSourcePlay(v.source);
    CheckALError();
    return true;
}

void playSlot(SoundSlotRecord& s, int32_t loop) {
    for (const Voice& v : s.voices) {
        if (actualPlay(s, v, loop)) return;
    }
    if (makeVoice(s)) actualPlay(s, s.voices.front(), loop);
}

void stopSlot(const SoundSlotRecord& s) {
    if (!haveContext()) return;
    for (const Voice& v : s.voices) {
        if (v.source != 0) alSourceStop(v.source);
    }
}

bool slotIsPlaying(const SoundSlotRecord& s) {
    if (!haveContext()) return false;
    for (const Voice& v : s.voices) {
        if (v.source == 0) continue;
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        CheckALError();
        if (state == AL_PLAYING) return true;
    }
    return false;
}

// Deletes the slot's voices and buffer (sources playing are stopped by their
// deletion). The name is left to the caller.
void deleteSlotSound(SoundSlotRecord& s) {
    if (haveContext()) {
        for (const Voice& v : s.voices) {
            if (v.source != 0) alDeleteSources(1, &v.source);
            if (v.ownBuffer != 0) alDeleteBuffers(1, &v.ownBuffer);
        }
        if (s.buffer != kFallbackBuffer && s.buffer > 0) {
            const ALuint buffer = static_cast<ALuint>(s.buffer);
            alDeleteBuffers(1, &buffer);
        }
    }
    s.voices.clear();
}

}  // namespace

extern "C" {

void KXSound_Init(void) {
    if (g_fTrace) {
        std::printf("KXSound :: Init called\n");
        std::fflush(stdout);
    }
    // Nothing is in use when the runner calls this; a slot that still is gets
    // released rather than left sounding with no way to reach it.
    for (SoundSlotRecord& s : g_sounds) {
        if (s.name) {
            stopSlot(s);
            deleteSlotSound(s);
        }
        s = SoundSlotRecord{};
    }
    // ALUT is asked to start at every call: once it runs, it refuses, and
    // that complaint is traced (with the trace flag of the earlier call: the
    // flag is read last). No command line is handed over (ALUT wants both
    // the count and the vector null in that case). Without a device the
    // sound system writes lines of its own on standard error; they are kept
    // off it unless tracing, and the failure itself is only traced, as every
    // ALUT error is.
    const bool traceWanted = std::getenv("KXSOUND_TRACE") != nullptr;
    std::fflush(stderr);
    const int saved = traceWanted ? -1 : ::dup(STDERR_FILENO);
    if (saved >= 0) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    alutInit(nullptr, nullptr);
    if (saved >= 0) {
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    CheckALError();
    g_fTrace = traceWanted;
}

void KXSound_Quit(void) {
    if (g_fTrace) {
        std::printf("KXSound :: Quit called\n");
        std::fflush(stdout);
    }
    for (SoundSlotRecord& s : g_sounds) {
        if (!s.name) continue;
        stopSlot(s);
        s.name.reset();
        deleteSlotSound(s);
    }
    // Asked at every call: a second Quit in a row finds ALUT ended, and its
    // complaint is only traced.
    alutExit();
    CheckALError();
}

int32_t KXSound_Create(const char* fileName) {
    if (fileName == nullptr) return -1;
    int32_t slot = -1;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (!g_sounds[i].name) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return -1;

    SoundSlotRecord& s = g_sounds[slot];
    s.name = std::string(fileName);
    s.buffer = kFallbackBuffer;
    s.voices.clear();
    // ALUT sees only images whose declared sizes were checked against the file.
    // A refused file goes to the fallback player, as a file ALUT cannot read.
    // A ".raw" name is headerless samples, as ALUT's loader by name has it.
    ALuint buffer = AL_NONE;
    if (tarvosound::IsRawSampleName(s.name->c_str()))
        buffer = rawSampleBuffer(s.name->c_str());
    else if (const auto image = tarvosound::ReadAlutImage(s.name->c_str()))
        buffer = alutCreateBufferFromFileImage(image->data(), static_cast<ALsizei>(image->size()));
    const ALenum error = alutGetError();
    if (error != ALUT_ERROR_NO_ERROR || buffer == AL_NONE) {
        if (buffer != AL_NONE && haveContext()) alDeleteBuffers(1, &buffer);
        makeVoice(s);
        trace("KXSound :: Creating sound with filename - %s - %d\n", s.name->c_str(), slot);
    } else {
        s.buffer = static_cast<int32_t>(buffer);
        trace("KXSound :: Creating OpenAL sound from filename - %s - %d\n", s.name->c_str(), s.buffer);
    }
    return slot;
}

void KXSound_Discard(int32_t slot) {
    if (!validSlot(slot) || !g_sounds[slot].name) return;
    SoundSlotRecord& s = g_sounds[slot];
    s.name.reset();
    deleteSlotSound(s);
}

void KXSound_Play(int32_t slot, int32_t loop) {
    // An unused slot plays nothing: its old buffer id may belong to another
    // slot by now.
    if (!validSlot(slot) || !g_sounds[slot].name) return;
    SoundSlotRecord& s = g_sounds[slot];
    trace("KXSound :: Play sound %s\n", traceName(s));
    playSlot(s, loop);
}

void KXSound_Stop(int32_t slot) {
    // A slot not in use has no voice (Init and Discard leave none): its
    // trace line, and nothing to stop.
    if (!validSlot(slot)) return;
    const SoundSlotRecord& s = g_sounds[slot];
    trace("KXSound :: Stop sound %s\n", traceName(s));
    stopSlot(s);
}

void KXSound_StopAll(void) {
    for (const SoundSlotRecord& s : g_sounds) {
        trace("KXSound :: StopAll sound %s\n", traceName(s));
        stopSlot(s);
    }
}

int32_t KXSound_IsPlaying(int32_t slot) {
    if (!validSlot(slot)) return 0;
    const SoundSlotRecord& s = g_sounds[slot];
    const int32_t result = slotIsPlaying(s) ? 1 : 0;
    trace("KXSound :: IsPlaying on sound %s - %d\n", traceName(s), result);
    return result;
}

int32_t KXSound_setVolume(int32_t slot, int32_t volume) {
    if (!validSlot(slot)) return -1;
    SoundSlotRecord& s = g_sounds[slot];
    const int32_t old = s.volume;
    s.volume = volume;
    applyGain(s);
    trace("KXSound :: setVolume on sound %s,%d = %d(%d,%f)\n", traceName(s), volume, old, g_volume,
          static_cast<double>(static_cast<float>(volume) * static_cast<float>(g_volume) / 128.0f));
    return old;
}

int32_t KXSound_getVolume(int32_t slot) {
    if (!validSlot(slot)) return -1;
    const SoundSlotRecord& s = g_sounds[slot];
    trace("KXSound :: getVolume on sound %s = %d\n", traceName(s), s.volume);
    return s.volume;
}

int32_t KXSound_setGlobalVolume(int32_t volume) {
    trace("KXSound :: setGlobalVolume(%d) - %d\n", volume, g_volume);
    g_volume = volume;
    for (const SoundSlotRecord& s : g_sounds) {
        if (s.name) applyGain(s);
    }
    return volume;
}

int32_t KXSound_getGlobalVolume(void) {
    trace("KXSound :: getGlobalVolume - %d\n", g_volume);
    return g_volume;
}

int32_t KXSound_setPanning(int32_t slot, int32_t panning) {
    if (!validSlot(slot)) return -1;
    SoundSlotRecord& s = g_sounds[slot];
    const int32_t old = s.panning;
    s.panning = panning;
    trace("KXSound :: setPanning on sound %s,%d = %d\n", traceName(s), panning, old);
    return old;
}

int32_t KXSound_getPanning(int32_t slot) {
    if (!validSlot(slot)) return -1;
    const SoundSlotRecord& s = g_sounds[slot];
    trace("KXSound :: getPanning on sound %s = %d\n", traceName(s), s.panning);
    return s.panning;
}

}  // extern "C"
