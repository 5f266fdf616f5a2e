// The sound slots, through the library's C interface, on OpenAL's null output.
#include "TarvoSound.h"

#include "SoundFixtures.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using soundtest::ScratchFolder;

std::string g_shortWav;   // 0.3 s
std::string g_longWav;    // 20 s
std::string g_ogg;        // 3 s
std::string g_scratch;

// Every OpenAL source alive in the current context (ids are small numbers).
std::vector<ALuint> LiveSources() {
    std::vector<ALuint> ids;
    for (ALuint id = 1; id <= 4096; ++id) {
        if (alIsSource(id)) ids.push_back(id);
    }
    return ids;
}

bool SourcePlaying(ALuint id) {
    ALint state = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float SourceGain(ALuint id) {
    ALfloat gain = -1.0f;
    alGetSourcef(id, AL_GAIN, &gain);
    return gain;
}

// Waits (without asserting on time) until the slot has fallen silent.
bool WaitUntilSilent(int32_t slot) {
    for (int i = 0; i < 2000; ++i) {
        if (KXSound_IsPlaying(slot) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class SoundSlots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_scratch = ScratchFolder();
        g_shortWav = g_scratch + "/short.wav";
        g_longWav = g_scratch + "/long.wav";
        g_ogg = g_scratch + "/tone.ogg";
        soundtest::WriteWav(g_shortWav, 0.3);
        soundtest::WriteWav(g_longWav, 20.0, 8000);
        soundtest::WriteOgg(g_ogg, 3.0, 22050, 2);
    }

    void SetUp() override {
        ::unsetenv("KXSOUND_TRACE");
        KXSound_Init();
        ASSERT_NE(alcGetCurrentContext(), nullptr) << "OpenAL null output not available";
    }

    void TearDown() override {
        KXSound_Quit();
        KXSound_setGlobalVolume(128);  // the global volume outlives Init
    }

    // Init again with tracing on (the flag is read at the end of Init).
    static void TraceOn() {
        ::setenv("KXSOUND_TRACE", "", 1);  // any value, even empty, turns it on
        KXSound_Init();
    }
};

TEST_F(SoundSlots, FillsAllSlotsThenRefusesAndReusesTheLowestFreeSlot) {
    for (int32_t i = 0; i < 512; ++i) {
        ASSERT_EQ(KXSound_Create(g_shortWav.c_str()), i);
        KXSound_setVolume(i, i % 129);
    }
    EXPECT_EQ(KXSound_Create(g_shortWav.c_str()), -1);
    for (int32_t i = 0; i < 512; ++i) ASSERT_EQ(KXSound_getVolume(i), i % 129);

    KXSound_Discard(7);
    KXSound_Discard(300);
    EXPECT_EQ(KXSound_Create(g_ogg.c_str()), 7);
    EXPECT_EQ(KXSound_getVolume(7), 7) << "a reused slot keeps its volume";
    EXPECT_EQ(KXSound_Create(g_shortWav.c_str()), 300);
    EXPECT_EQ(KXSound_Create(g_shortWav.c_str()), -1);
    EXPECT_EQ(KXSound_Create(nullptr), -1);
}

TEST_F(SoundSlots, BadSlotsAreRejectedSilently) {
    TraceOn();
    ASSERT_EQ(KXSound_Create(g_longWav.c_str()), 0);
    const int32_t bad[] = {-1, 512, 513, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    testing::internal::CaptureStdout();
    for (int32_t slot : bad) {
        EXPECT_EQ(KXSound_getVolume(slot), -1) << slot;
        EXPECT_EQ(KXSound_setVolume(slot, 50), -1) << slot;
        EXPECT_EQ(KXSound_getPanning(slot), -1) << slot;
        EXPECT_EQ(KXSound_setPanning(slot, 50), -1) << slot;
        EXPECT_EQ(KXSound_IsPlaying(slot), 0) << slot;
        KXSound_Play(slot, 1);
        KXSound_Stop(slot);
        KXSound_Discard(slot);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "bad slots print nothing";
    EXPECT_TRUE(LiveSources().empty());
    EXPECT_EQ(KXSound_IsPlaying(0), 0);
}

TEST_F(SoundSlots, UnusedSlotPlaysNothingAndNeverReachesAnotherSlotsBuffer) {
    ASSERT_EQ(KXSound_Create(g_shortWav.c_str()), 0);
    ASSERT_EQ(KXSound_Create(g_longWav.c_str()), 1);
    KXSound_Discard(0);
    KXSound_Discard(1);
    // Slot 0 takes a new buffer; OpenAL may hand out an id slot 1 once had.
    ASSERT_EQ(KXSound_Create(g_longWav.c_str()), 0);
    for (int32_t freeSlot : {1, 2}) {
        KXSound_Play(freeSlot, 1);
        EXPECT_TRUE(LiveSources().empty()) << "play on free slot " << freeSlot << " made a voice";
        EXPECT_EQ(KXSound_IsPlaying(freeSlot), 0);
        KXSound_Stop(freeSlot);
        KXSound_Discard(freeSlot);
    }
    KXSound_Play(0, 0);
    EXPECT_EQ(LiveSources().size(), 1u);
    EXPECT_EQ(KXSound_IsPlaying(0), 1);
    KXSound_Stop(1);
    EXPECT_EQ(KXSound_IsPlaying(0), 1) << "stop on a free slot reached slot 0";
}

TEST_F(SoundSlots, OverlappingPlaysGetVoicesAndFinishedVoicesAreReusedNewestFirst) {
    const int32_t s = KXSound_Create(g_shortWav.c_str());
    ASSERT_EQ(s, 0);
    KXSound_setVolume(s, 128);
    EXPECT_TRUE(LiveSources().empty()) << "no voice before the first play";
    KXSound_Play(s, 0);
    KXSound_Play(s, 0);
    KXSound_Play(s, 0);
    std::vector<ALuint> voices = LiveSources();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(KXSound_IsPlaying(s), 1);

    ASSERT_TRUE(WaitUntilSilent(s));
    KXSound_Play(s, 0);
    EXPECT_EQ(LiveSources(), voices) << "a finished voice is reused";
    int playing = 0;
    for (ALuint id : voices) playing += SourcePlaying(id) ? 1 : 0;
    EXPECT_EQ(playing, 1);
    EXPECT_TRUE(SourcePlaying(voices.back())) << "the newest voice is reused first";

    // A second slot never shares voices with the first.
    const int32_t t = KXSound_Create(g_shortWav.c_str());
    KXSound_Play(t, 0);
    EXPECT_EQ(LiveSources().size(), 4u);

    // Stop keeps the voices; discard deletes them.
    KXSound_Stop(s);
    EXPECT_EQ(KXSound_IsPlaying(s), 0);
    EXPECT_EQ(LiveSources().size(), 4u);
    KXSound_Discard(s);
    EXPECT_EQ(LiveSources().size(), 1u);
}

TEST_F(SoundSlots, VolumesBecomeVoiceGains) {
    const int32_t never = KXSound_Create(g_longWav.c_str());
    const int32_t half = KXSound_Create(g_longWav.c_str());
    const int32_t full = KXSound_Create(g_longWav.c_str());
    EXPECT_EQ(KXSound_getVolume(never), 0) << "volume is 0 after Init";
    EXPECT_EQ(KXSound_setVolume(half, 64), 0);
    EXPECT_EQ(KXSound_setVolume(full, 128), 0);
    EXPECT_EQ(KXSound_setVolume(full, 128), 128) << "the setter returns the previous volume";

    KXSound_Play(never, 1);
    const ALuint vNever = LiveSources().back();
    KXSound_Play(half, 1);
    const ALuint vHalf = LiveSources().back();
    KXSound_Play(full, 1);
    const ALuint vFull = LiveSources().back();
    EXPECT_EQ(SourceGain(vNever), 0.0f);
    EXPECT_EQ(SourceGain(vHalf), 0.5f);
    EXPECT_EQ(SourceGain(vFull), 1.0f);

    // A change reaches existing voices.
    KXSound_setVolume(half, 32);
    EXPECT_EQ(SourceGain(vHalf), 0.25f);

    // Global volume 0 silences everything; the slots keep their own volumes.
    EXPECT_EQ(KXSound_setGlobalVolume(0), 0);
    EXPECT_EQ(KXSound_getGlobalVolume(), 0);
    for (ALuint v : {vNever, vHalf, vFull}) EXPECT_EQ(SourceGain(v), 0.0f);
    EXPECT_EQ(KXSound_getVolume(half), 32);
    EXPECT_EQ(KXSound_getVolume(full), 128);

    // A voice made while the global volume is 64 starts at the combined gain.
    KXSound_setGlobalVolume(64);
    KXSound_Play(full, 1);  // busy voice: a second one
    const ALuint vFull2 = LiveSources().back();
    EXPECT_EQ(SourceGain(vFull2), 0.5f);
    EXPECT_EQ(SourceGain(vFull), 0.5f);
    EXPECT_EQ(SourceGain(vHalf), 0.125f);

    // Init keeps the global volume.
    KXSound_Init();
    EXPECT_EQ(KXSound_getGlobalVolume(), 64);
}

TEST_F(SoundSlots, PanningIsStoredOnly) {
    const int32_t s = KXSound_Create(g_longWav.c_str());
    KXSound_setVolume(s, 128);
    KXSound_Play(s, 1);
    const ALuint v = LiveSources().back();
    ALfloat before[3] = {}, after[3] = {};
    alGetSourcefv(v, AL_POSITION, before);
    EXPECT_EQ(KXSound_setPanning(s, -100), 0);
    EXPECT_EQ(KXSound_setPanning(s, 40), -100);
    EXPECT_EQ(KXSound_getPanning(s), 40);
    alGetSourcefv(v, AL_POSITION, after);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(SourceGain(v), 1.0f);
    KXSound_Discard(s);
    EXPECT_EQ(KXSound_Create(g_shortWav.c_str()), s);
    EXPECT_EQ(KXSound_getPanning(s), 40) << "panning is kept across reuse";
}

TEST_F(SoundSlots, FilesAlutCannotReadUseTheFallbackPlayer) {
    const int32_t s = KXSound_Create(g_ogg.c_str());
    ASSERT_EQ(s, 0);
    ASSERT_EQ(LiveSources().size(), 1u) << "the fallback voice is made at once";
    const ALuint v = LiveSources().front();
    EXPECT_EQ(SourceGain(v), 0.0f);
    KXSound_setVolume(s, 64);
    EXPECT_EQ(SourceGain(v), 0.5f);

    KXSound_Play(s, 0);
    EXPECT_EQ(KXSound_IsPlaying(s), 1) << "the Ogg file was decoded";
    KXSound_Play(s, 1);
    EXPECT_EQ(LiveSources().size(), 1u) << "the fallback player never has a second voice";
    ALint looping = AL_FALSE;
    alGetSourcei(v, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    KXSound_Stop(s);
    EXPECT_EQ(KXSound_IsPlaying(s), 0);
    KXSound_Play(s, 0);
    EXPECT_EQ(KXSound_IsPlaying(s), 1);
    KXSound_Discard(s);
    EXPECT_TRUE(LiveSources().empty());
}

// A ".raw" name (in any case) is headerless samples, as ALUT's loader by name
// takes it: every byte an unsigned 8-bit mono sample at 8,000 Hz.
TEST_F(SoundSlots, HeaderlessRawFilesPlayAsEightBitMonoAt8000Hz) {
    std::string square(16000, '\0');  // two seconds of a 500 Hz square wave
    for (size_t i = 0; i < square.size(); ++i) square[i] = static_cast<char>((i / 8) % 2 ? 188 : 68);
    for (const char* name : {"square.raw", "SQUARE.RAW"}) {
        SCOPED_TRACE(name);
        const std::string path = g_scratch + "/" + name;
        soundtest::WriteBytes(path, square);
        const int32_t s = KXSound_Create(path.c_str());
        ASSERT_EQ(s, 0);
        EXPECT_TRUE(LiveSources().empty()) << "a buffer of its own: no fallback voice is made at once";
        KXSound_setVolume(s, 128);
        KXSound_Play(s, 0);
        EXPECT_EQ(KXSound_IsPlaying(s), 1);
        ASSERT_EQ(LiveSources().size(), 1u);
        ALint buffer = 0, frequency = 0, bits = 0, channels = 0, size = 0;
        alGetSourcei(LiveSources().front(), AL_BUFFER, &buffer);
        alGetBufferi(static_cast<ALuint>(buffer), AL_FREQUENCY, &frequency);
        alGetBufferi(static_cast<ALuint>(buffer), AL_BITS, &bits);
        alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
        alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
        EXPECT_EQ((std::vector<ALint>{frequency, bits, channels, size}), (std::vector<ALint>{8000, 8, 1, 16000}));
        KXSound_Discard(s);
    }
}

TEST_F(SoundSlots, UndecodableFilesGiveASilentVoice) {
    std::string wavHeaderOnly;
    {
        soundtest::WriteWav(g_scratch + "/whole.wav", 0.1);
        std::string bytes(44, '\0');
        FILE* f = std::fopen((g_scratch + "/whole.wav").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(bytes.data(), 1, 30, f), 30u);
        std::fclose(f);
        wavHeaderOnly = bytes.substr(0, 30);
    }
    std::string oggStart;
    {
        FILE* f = std::fopen(g_ogg.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        oggStart.resize(200);
        ASSERT_EQ(std::fread(oggStart.data(), 1, oggStart.size(), f), oggStart.size());
        std::fclose(f);
    }
    struct Row {
        const char* name;
        std::string bytes;
        bool write;
    };
    const Row rows[] = {
        {"missing.wav", "", false},
        {"empty.wav", "", true},
        {"garbage.ogg", std::string("OggS\0\0garbage-garbage-garbage", 29), true},
        {"noise.mp3", std::string(4096, '\x7f'), true},
        {"truncated.wav", wavHeaderOnly, true},
        // A data chunk that claims 4 GiB: refused before ALUT allocates it.
        {"claims-4gib.wav", std::string("RIFF\x0c\0\0\0WAVEdata\xff\xff\xff\xff", 20), true},
        {"truncated.ogg", oggStart, true},
        {"folder", "", false},
    };
    ::mkdir((g_scratch + "/folder").c_str(), 0755);
    for (const Row& r : rows) {
        const std::string path = g_scratch + "/" + r.name;
        if (r.write) soundtest::WriteBytes(path, r.bytes);
        const int32_t s = KXSound_Create(path.c_str());
        ASSERT_EQ(s, 0) << r.name << ": an unreadable file still takes a slot";
        KXSound_setVolume(s, 128);
        KXSound_Play(s, 1);
        EXPECT_EQ(KXSound_IsPlaying(s), 0) << r.name;
        KXSound_Stop(s);
        KXSound_Discard(s);
        EXPECT_TRUE(LiveSources().empty()) << r.name;
    }
}

TEST_F(SoundSlots, InitAndQuitMayEachRunTwice) {
    KXSound_Init();  // second Init in a row
    int32_t s = KXSound_Create(g_longWav.c_str());
    ASSERT_EQ(s, 0);
    KXSound_setVolume(s, 128);
    KXSound_Play(s, 1);
    EXPECT_EQ(KXSound_IsPlaying(s), 1);
    KXSound_Quit();
    KXSound_Quit();
    EXPECT_EQ(KXSound_IsPlaying(s), 0);
    KXSound_StopAll();

    // Without OpenAL running nothing crashes: the file gets a silent slot.
    s = KXSound_Create(g_shortWav.c_str());
    EXPECT_EQ(s, 0);
    KXSound_Play(s, 0);
    EXPECT_EQ(KXSound_IsPlaying(s), 0);
    KXSound_setVolume(s, 10);
    KXSound_setGlobalVolume(128);
    KXSound_Discard(s);

    KXSound_Init();
    KXSound_Init();
    ASSERT_NE(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(KXSound_Create(g_longWav.c_str()), 0) << "Init empties the table";
    KXSound_setVolume(0, 128);
    KXSound_Play(0, 0);
    EXPECT_EQ(KXSound_IsPlaying(0), 1);
}

TEST_F(SoundSlots, TraceLines) {
    testing::internal::CaptureStdout();
    KXSound_Create(g_longWav.c_str());
    KXSound_Discard(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no trace without KXSOUND_TRACE";

    // Every Init starts ALUT again; once it runs, ALUT refuses, and the
    // refusal is traced by the call that finds tracing on from the call
    // before (the flag is read last).
    const std::string alutRefusal = std::string("KXSound :: ALUT Error : ") +
                                    alutGetErrorString(ALUT_ERROR_INVALID_OPERATION);
    testing::internal::CaptureStdout();
    TraceOn();   // turns tracing on at its end: no line yet
    KXSound_Init();  // now tracing was on before: its line and ALUT's refusal
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0], "KXSound :: Init called");
    EXPECT_EQ(lines[1], alutRefusal);

    const std::string& w = g_longWav;
    testing::internal::CaptureStdout();
    ASSERT_EQ(KXSound_Create(w.c_str()), 0);
    ASSERT_EQ(KXSound_Create(g_ogg.c_str()), 1);
    KXSound_setVolume(0, 64);
    KXSound_getVolume(0);
    KXSound_setPanning(0, 5);
    KXSound_getPanning(0);
    KXSound_setGlobalVolume(100);
    KXSound_getGlobalVolume();
    KXSound_setVolume(0, 3);
    KXSound_Play(0, 0);
    KXSound_IsPlaying(0);
    KXSound_Stop(0);
    KXSound_setPanning(9, 1);  // a free slot
    KXSound_getVolume(9);
    KXSound_Stop(9);
    EXPECT_EQ(KXSound_IsPlaying(9), 0);
    KXSound_Discard(1);
    KXSound_StopAll();
    out = testing::internal::GetCapturedStdout();
    lines = Lines(out);
    ASSERT_EQ(lines.size(), 16u + 512u) << out.substr(0, 2000);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("KXSound :: Creating OpenAL sound from filename - " + w +
                                                      " - [1-9][0-9]*")))
        << lines[0];
    EXPECT_EQ(lines[1], "KXSound :: Creating sound with filename - " + g_ogg + " - 1");
    const std::vector<std::string> expected = {
        "KXSound :: setVolume on sound " + w + ",64 = 0(128,64.000000)",
        "KXSound :: getVolume on sound " + w + " = 64",
        "KXSound :: setPanning on sound " + w + ",5 = 0",
        "KXSound :: getPanning on sound " + w + " = 5",
        "KXSound :: setGlobalVolume(100) - 128",
        "KXSound :: getGlobalVolume - 100",
        "KXSound :: setVolume on sound " + w + ",3 = 64(100,2.343750)",
        "KXSound :: Play sound " + w,
        "KXSound :: IsPlaying on sound " + w + " - 1",
        "KXSound :: Stop sound " + w,
        "KXSound :: setPanning on sound (free),1 = 0",
        "KXSound :: getVolume on sound (free) = 0",
        "KXSound :: Stop sound (free)",
        "KXSound :: IsPlaying on sound (free) - 0",
        "KXSound :: StopAll sound " + w,
        "KXSound :: StopAll sound (free)",
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[2 + i], expected[i]) << i;
    for (size_t i = 2 + expected.size(); i < lines.size(); ++i) ASSERT_EQ(lines[i], "KXSound :: StopAll sound (free)");

    testing::internal::CaptureStdout();
    KXSound_Quit();
    KXSound_Quit();
    out = testing::internal::GetCapturedStdout();
    lines = Lines(out);
    ASSERT_GE(lines.size(), 3u) << out;
    EXPECT_EQ(lines[0], "KXSound :: Quit called");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "KXSound :: Quit called"), 2) << out;
    // The second Quit ends ALUT again, which has ended already: its
    // complaint is the last line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), alutRefusal), 1) << out;
    EXPECT_EQ(lines.back(), alutRefusal) << out;
    for (const std::string& line : lines) {
        EXPECT_TRUE(line == "KXSound :: Quit called" || line == alutRefusal ||
                    std::regex_match(line, std::regex("KXSound :: AL Error : [0-9a-f]{8}\\([0-9]+\\)")))
            << line;
    }
    KXSound_Init();
}

}  // namespace
