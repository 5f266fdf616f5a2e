/*
 * Runs the sound manager against a real OpenAL library, with a data archive and music files
 * written to a temporary folder. The fixture builds the archive and the sound table, and the music
 * fixture adds Ogg tracks beside them. Effects are checked by asking OpenAL about the slots'
 * buffers and sources, music by polling GetMusicState until the decode thread has caught up. The
 * case without a device needs a process of its own, so one test starts this program again with
 * another environment.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SoundWriter.h"
#include "WadWriter.h"
#include "kxtest/Files.h"
#include "tablewriter/TableWriter.h"
#include "vgm/DataTables.h"
#include "vgm/FileReader.h"
#include "vgm/RecordingManagerHost.h"
#include "vgm/SoundManager.h"
#include "vgm/WadArchive.h"
#include "kxtest/LogLines.h"

namespace {

using soundwriter::WavLayout;

// Polls every 2 ms, because the decode thread and OpenAL move on in their own time. A timeout
// returns false, so callers wrap it in ASSERT_TRUE to end the test there.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The default of 2205 frames makes a sound of 0.1 s, short enough to wait for its end.
WavLayout Layout(uint16_t channels, uint16_t bits, uint32_t frames = 2205) {
    WavLayout s;
    s.channels = channels;
    s.bitsPerSample = bits;
    s.frames = frames;
    return s;
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "sound.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        host.resourceFolder = folder;
        // The manager asks the host for exit requests and music paths, so it must be in place
        // before a test builds one.
        vgm::SetManagerHost(&host);

        // Extra chunks before both the format and the data make the parser skip unknown ones.
        WavLayout first = Layout(1, 16);
        first.chunkBeforeFormat = true;
        first.chunkBeforeData = true;
        WavLayout stereo16 = Layout(2, 16);
        // With the data in front, the format is found only by the parser's second search.
        stereo16.dataFirst = true;
        const std::vector<std::pair<std::string, WavLayout>> wavs = {
            {"snd_half", first},
            {"snd_mono8", Layout(1, 8)},
            {"snd_stereo8", Layout(2, 8)},
            {"snd_stereo16", stereo16},
            {"snd_long", Layout(1, 16, 22050 * 4)},
            {"../snd_up", Layout(1, 8)},  // reachable, but its name leads out of the data folder
        };
        wadpack::WadWriter writer;
        for (const auto& [name, layout] : wavs) ASSERT_TRUE(writer.Add("GL/" + name + ".wav", soundwriter::MakeWav(layout)));
        const auto table = tablewriter::WriteSounds({
            tablewriter::MakeSound(0, "snd_half", 50),
            tablewriter::MakeSound(1, "snd_mono8"),
            tablewriter::MakeSound(2, "snd_stereo8"),
            tablewriter::MakeSound(3, "snd_stereo16"),
            tablewriter::MakeSound(4, "snd_missing"),
            tablewriter::MakeSound(6, "../snd_up"),
            tablewriter::MakeSound(79, "snd_long"),
        });
        ASSERT_TRUE(writer.Add(std::string("GL/") + vgm::kSoundsFile, std::string(table.begin(), table.end())));
        ASSERT_TRUE(writer.WriteFile(folder + "/data.wad"));
        ASSERT_EQ(archive.Open((folder + "/data.wad").c_str()), 0);
        vgm::SetApplicationArchive(&archive);
        ASSERT_EQ(tables.LoadSounds(vgm::kSoundsFile), 0);
    }
    void TearDown() override {
        // The archive and the host are members of the fixture, so the global pointers to them are
        // cleared before they are destroyed.
        vgm::SetApplicationArchive(nullptr);
        vgm::SetManagerHost(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static ALint SourceState(ALuint source) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    std::string folder;
    vgm::RecordingManagerHost host;
    vgm::WadArchive archive;
    vgm::ZPXDataManager tables;
};

// Index 79 is the last slot, while 80 and -1 lie just outside. The slots that must stay empty each
// have a different reason, so one broken check does not hide behind another.
TEST_F(SoundManagerTest, SlotsLoadFromTheirRecords) {
    vgm::SoundManager sound;
    ASSERT_TRUE(sound.HasDevice()) << "tests run with OpenAL's null output";
    sound.LoadSounds(tables);
    struct Case {
        int index;
        bool loaded;
        ALint bits;
        ALint channels;
    };
    const std::vector<Case> cases = {
        {0, true, 16, 1}, {1, true, 8, 1},  {2, true, 8, 2},   {3, true, 16, 2}, {79, true, 16, 1},
        {4, false, 0, 0},  // no WAV file
        {5, false, 0, 0},  // no record
        {6, false, 0, 0},  // a name with "..", refused as music names are
        {80, false, 0, 0}, {-1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        vgm::SoundSlot* slot = sound.GetLoadedSlot(c.index);
        ASSERT_EQ(slot != nullptr, c.loaded);
        sound.Play(slot, false);  // nothing for no slot
        if (!c.loaded) {
            EXPECT_FALSE(sound.IsPlaying(slot));
            continue;
        }
        ALint bits = 0;
        ALint channels = 0;
        alGetBufferi(slot->GetBuffer(), AL_BITS, &bits);
        alGetBufferi(slot->GetBuffer(), AL_CHANNELS, &channels);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(channels, c.channels);
        EXPECT_TRUE(sound.IsPlaying(slot));
    }
    float gain = 0.0f;
    // The table gives sound 0 a volume of 50, hence 0.5. Sound 1 names no volume and must play at
    // full gain.
    alGetSourcef(sound.GetLoadedSlot(0)->GetSource(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    alGetSourcef(sound.GetLoadedSlot(1)->GetSource(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 1.0f);
    sound.StopAll();
    for (int index : {0, 1, 2, 3, 79}) EXPECT_FALSE(sound.IsPlaying(sound.GetLoadedSlot(index)));
}

TEST_F(SoundManagerTest, PlayingStatesFollowTheSource) {
    vgm::SoundManager sound;
    sound.LoadSounds(tables);
    vgm::SoundSlot* once = sound.GetLoadedSlot(0);   // 0.1 s
    vgm::SoundSlot* loop = sound.GetLoadedSlot(1);   // 0.1 s, looping
    vgm::SoundSlot* longer = sound.GetLoadedSlot(79);  // 4 s
    sound.Play(longer, false);
    const ALuint source = longer->GetSource();
    ASSERT_NE(source, 0u);
    ALint offset = 0;
    // Once the offset has passed 2000 samples, about 0.09 s, a value below 2000 after the second
    // Play shows that the sound began again.
    ASSERT_TRUE(WaitFor([&] {
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        return offset > 2000;
    }));
    // A restart: the same source, from the beginning.
    sound.Play(longer, false);
    EXPECT_EQ(longer->GetSource(), source);
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    EXPECT_LT(offset, 2000);
    EXPECT_EQ(SourceState(source), AL_PLAYING);

    sound.Play(once, false);
    sound.Play(loop, true);
    // The name is saved because Update sets the slot's own copy to 0 when it deletes the source.
    const ALuint onceSource = once->GetSource();
    ASSERT_TRUE(WaitFor([&] { return SourceState(onceSource) == AL_STOPPED; }));
    EXPECT_TRUE(sound.IsPlaying(once));  // until the next frame notices
    sound.Update();
    EXPECT_FALSE(sound.IsPlaying(once));
    EXPECT_EQ(once->GetSource(), 0u);
    EXPECT_TRUE(sound.IsPlaying(loop));
    EXPECT_EQ(SourceState(loop->GetSource()), AL_PLAYING);

    const ALuint loopSource = loop->GetSource();
    // Stop clears the playing flag, so Update skips the slot and the source survives, unlike that
    // of a sound that ended by itself.
    sound.Stop(loop);
    sound.Update();
    EXPECT_FALSE(sound.IsPlaying(loop));
    EXPECT_EQ(loop->GetSource(), loopSource);  // kept for the next play
}

class MusicTest : public SoundManagerTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since it creates the folder these files go into.
        SoundManagerTest::SetUp();
        // Shorter than one 32,768-byte buffer, so every refill passes the end.
        kxtest::WriteWholeFile(folder + "/short.ogg", soundwriter::EncodeOgg(1, 22050, 0.3f, 330.0f));
        kxtest::WriteWholeFile(folder + "/stereo.ogg", soundwriter::EncodeOgg(2, 44100, 2.0f, 440.0f));
        kxtest::WriteWholeFile(folder + "/not-ogg.ogg", "plain text");
    }
};

// The two fills at the start rewind the short track once each, so a third loop proves a refill
// while the source was playing.
TEST_F(MusicTest, TracksStreamLoopAndSwitch) {
    vgm::SoundManager sound;
    sound.SetMusicVolume(0.25f);  // before any music: kept for the next track
    sound.RequestMusic("Music/short.ogg");
    ASSERT_TRUE(WaitFor([&] {
        const auto s = sound.GetMusicState();
        return s.streamOpen && s.sourceState == AL_PLAYING;
    }));
    auto state = sound.GetMusicState();
    EXPECT_EQ(state.sampleRate, 22050);
    EXPECT_EQ(state.queued, 2);
    EXPECT_NE(state.buffers[0], state.buffers[1]);
    EXPECT_FLOAT_EQ(state.gain, 0.25f);
    // Past its end the track starts again and the source keeps playing.
    ASSERT_TRUE(WaitFor([&] { return sound.GetMusicState().loops >= 3; }));
    state = sound.GetMusicState();
    EXPECT_EQ(state.sourceState, AL_PLAYING);
    EXPECT_EQ(state.queued, 2);

    sound.SetMusicVolume(0.75f);
    // No wait is needed: the volume is set on the playing source in the calling thread.
    EXPECT_FLOAT_EQ(sound.GetMusicState().gain, 0.75f);
    sound.RequestMusic("Track/stereo.ogg");  // the first six characters are the folder, whatever they say
    // The sample rate tells the tracks apart, 22,050 against 44,100. The stereo track has 352,800
    // bytes, more than ten buffers, so its loop count is still 0 just after the switch.
    ASSERT_TRUE(WaitFor([&] { return sound.GetMusicState().sampleRate == 44100; }));
    state = sound.GetMusicState();
    EXPECT_EQ(state.loops, 0);
    EXPECT_EQ(state.queued, 2);
    EXPECT_FLOAT_EQ(state.gain, 0.75f);

    sound.StopMusic();
    // StopMusic frees everything before it returns, so the state can be read at once.
    state = sound.GetMusicState();
    EXPECT_FALSE(state.streamOpen);
    EXPECT_EQ(state.source, 0u);
    EXPECT_EQ(state.buffers[0], 0u);
}

// A track loops through its reader: once the whole file has been read, the
// reader goes back to its first byte (one seek, the decoder is not reopened)
// and the decoding reads on from there.
TEST_F(MusicTest, LoopingRewindsTheReaderToItsFirstByte) {
    vgm::OggMusicStream stream(folder + "/short.ogg");
    ASSERT_TRUE(stream.IsOpen());
    std::vector<char> buffer(vgm::SoundManager::kMusicBufferBytes);
    // Without looping, Decode returns 0 at the end and leaves the reader there, which is the
    // condition for the rewind tested below.
    while (stream.Decode(buffer.data(), long(buffer.size()), false) > 0) {
    }
    const vgm::FileReader& reader = stream.GetReader();
    EXPECT_EQ(reader.GetPosition(), reader.GetSize());
    EXPECT_EQ(stream.GetLoopCount(), 0);
    // Opening the track may already have moved the reader, so the test compares seek counts and
    // expects no fixed number.
    const uint32_t seeks = reader.GetSeekCount();
    // 4096 bytes are less than one pass of the track, so a single rewind fills the request.
    EXPECT_EQ(stream.Decode(buffer.data(), 4096, true), 4096) << "the request is filled from the file's start";
    EXPECT_EQ(stream.GetLoopCount(), 1);
    EXPECT_EQ(reader.GetSeekCount(), seeks + 1);
    EXPECT_EQ(reader.GetLastSeekPosition(), 0u) << "back to the file's first byte";
}

// The main thread's music calls while the decode thread starts and refills
// tracks: the last request and the last volume win.
TEST_F(MusicTest, MainThreadCallsWhileDecoding) {
    vgm::SoundManager sound;
    // Tracks alternate, and each third round also stops the music, perhaps before the request was
    // taken. The last volume in the loop is 29/40, or 0.725, so the 0.5 set afterwards cannot be
    // mistaken for it.
    for (int i = 0; i < 30; ++i) {
        sound.RequestMusic(i % 2 == 0 ? "Music/short.ogg" : "Music/stereo.ogg");
        sound.SetMusicVolume(static_cast<float>(i) / 40.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (i % 3 == 0) sound.StopMusic();
    }
    sound.SetMusicVolume(0.5f);
    sound.RequestMusic("Music/short.ogg");
    ASSERT_TRUE(WaitFor([&] {
        const auto s = sound.GetMusicState();
        // The flag must be down as well, because an earlier round's short track could satisfy the
        // other two conditions. It is lowered under the same lock that covers the start of the
        // track, so the state seen belongs to the last request.
        return !s.requested && s.streamOpen && s.sampleRate == 22050;
    }));
    EXPECT_FLOAT_EQ(sound.GetMusicState().gain, 0.5f);
}

TEST_F(MusicTest, MissingOrForeignTracksPlayNothing) {
    vgm::SoundManager sound;
    // The first file does not exist; the second does, but the decoder refuses it.
    for (const char* path : {"Music/none.ogg", "Music/not-ogg.ogg", ""}) {
        SCOPED_TRACE(path);
        sound.RequestMusic(path);
        ASSERT_TRUE(WaitFor([&] { return !sound.GetMusicState().requested; }));
        // The decode thread has taken the request; give it the start.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto state = sound.GetMusicState();
        EXPECT_FALSE(state.streamOpen);
        // StartMusic returns before making a source when the stream does not open.
        EXPECT_EQ(state.source, 0u);
    }
}

// A refused sound name and a music name missing from the bundle are logged
// escaped: a line break or an escape byte in them neither splits the line
// nor reaches the terminal.
TEST_F(MusicTest, RefusedAndMissingNamesAreLoggedEscaped) {
    // Made first, so that it catches the lines of both the slot and the manager.
    kxtest::LogLines log;
    vgm::SoundSlot slot;
    vgm::SoundRecord record{};
    std::strncpy(record.name, "../a\nb\x1b", sizeof record.name);
    // The name is refused for its ".." before any file is looked up, so a bare slot outside a
    // manager is enough.
    slot.LoadWav(&record);
    EXPECT_FALSE(slot.IsLoaded());
    vgm::SoundManager sound;
    host.resourceFolder.clear();  // the program's own bundle lookup, which has no such track
    sound.RequestMusic("Music/gone\n.ogg");
    ASSERT_TRUE(WaitFor([&] { return !sound.GetMusicState().requested; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string text = log.Text();
    EXPECT_NE(text.find("SoundSlot::LoadWav - the sound name ../a\\nb\\x1b is refused\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SoundManager - music gone\\n.ogg is not in the bundle\n"), std::string::npos) << text;
    // Searches the whole log, so a raw escape byte in any other line fails the test too.
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

}  // namespace

namespace {

using kxtest::LogLines;

// Without any sound device the manager is built, saying nothing, and every
// call does nothing. Runs in a child process of its own, where OpenAL finds
// no output at all.
TEST_F(MusicTest, NoDeviceChild) {
    // In a normal run the variable is not set and the test is skipped; only the child process gets
    // past this line.
    if (std::getenv("VGM_SOUND_NO_DEVICE") == nullptr) GTEST_SKIP() << "run by WithoutADeviceNothingPlays";
    std::string said;
    {
        LogLines log;
        vgm::SoundManager quiet;
        // Copied while the manager still exists, so the text covers its construction and not its
        // destruction.
        said = log.Text();
    }
    EXPECT_EQ(said, "");
    vgm::SoundManager sound;
    EXPECT_FALSE(sound.HasDevice());
    sound.LoadSounds(tables);
    vgm::SoundSlot* slot = sound.GetLoadedSlot(0);
    // The slot may be null or loaded without a buffer; the manager's calls must accept both.
    sound.Play(slot, true);
    sound.Update();
    sound.SetMusicVolume(0.5f);
    sound.RequestMusic("Music/short.ogg");
    // The decode thread runs without a device too, so the request is still taken.
    ASSERT_TRUE(WaitFor([&] { return !sound.GetMusicState().requested; }));
    sound.StopMusic();
    sound.StopAll();
}

TEST(SoundNoDeviceTest, WithoutADeviceNothingPlays) {
    // Keeps the child from starting a child of its own if it ever runs this test.
    if (std::getenv("VGM_SOUND_NO_DEVICE") != nullptr) GTEST_SKIP();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the variables reach the child alone and the other tests keep
        // their sound output.
        setenv("VGM_SOUND_NO_DEVICE", "1", 1);
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        // A fresh program image is needed because OpenAL picks its drivers when it starts up, and
        // the parent's copy may have done so already. The first argument is only the program name.
        execl("/proc/self/exe", "no-device", "--gtest_filter=MusicTest.NoDeviceChild", nullptr);
        // Reached only if execl fails. _exit skips the exit handlers copied from the parent, and
        // 127 makes the status check below fail.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status, so a crash fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
