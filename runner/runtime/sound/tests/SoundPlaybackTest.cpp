// Sounds over the real support library (OpenAL's null output), with a seam
// that counts the library calls: slots and temporary files made once and
// reused, volumes kept for a later slot, the list's names, replacing,
// fades and the global volume, through the sound built-ins.
#include <gtest/gtest.h>
#include <dirent.h>

#include <TarvoSound.h>

#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "core/Support.h"
#include "functions/FunctionSound.h"
#include "lang/tests/LangTestSupport.h"
#include "run/RunHooks.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundUnit.h"
#include "sound/TarvoSoundBinding.h"
#include "resources/Sound.h"

namespace tarvo {
namespace {

// Counts of the library calls, and the values sent.
struct Calls {
    // The vectors keep the arguments in call order, so a test can check the values sent as well as
    // the number of calls. StopAll and the plain counters need no such record.
    int create = 0, discard = 0, play = 0, stop = 0, stopAll = 0, setVolume = 0, setPanning = 0;
    std::vector<std::string> paths;  // of Create
    std::vector<int32_t> volumes, pans, globalVolumes, loops;
};
// The wrappers set in countCalls capture nothing, so the counts and the saved table have to live
// at namespace scope.
Calls g_calls;
KXSOUNDCALLS g_real;

// Puts a counting wrapper around some entries of the library table; each one records its call and
// then forwards to the saved entry, so the sounds still reach the library. Entries without a
// wrapper stay as they were.
void countCalls() {
    SOUND_USE_TARVOSOUND();
    // The copy must be taken before the first entry is overwritten: a wrapper saved in g_real
    // would call itself without end.
    g_real = KXSOUND();
    // A reference is needed here, because the writes through c have to land in the table that
    // KXSOUND() hands out.
    KXSOUNDCALLS& c = KXSOUND();
    c.Create = [](const char* p) {
        ++g_calls.create;
        g_calls.paths.push_back(p);
        return g_real.Create(p);
    };
    c.Discard = [](int32_t s) { ++g_calls.discard, g_real.Discard(s); };
    c.Play = [](int32_t s, int32_t loop) { ++g_calls.play, g_calls.loops.push_back(loop), g_real.Play(s, loop); };
    c.Stop = [](int32_t s) { ++g_calls.stop, g_real.Stop(s); };
    c.StopAll = [] { ++g_calls.stopAll, g_real.StopAll(); };
    c.setVolume = [](int32_t s, int32_t v) {
        ++g_calls.setVolume;
        g_calls.volumes.push_back(v);
        return g_real.setVolume(s, v);
    };
    c.setPanning = [](int32_t s, int32_t v) {
        ++g_calls.setPanning;
        g_calls.pans.push_back(v);
        return g_real.setPanning(s, v);
    };
    c.setGlobalVolume = [](int32_t v) {
        g_calls.globalVolumes.push_back(v);
        return g_real.setGlobalVolume(v);
    };
}

// Skipping names that start with a dot drops "." and "..", and hidden files with them. A folder
// that cannot be opened counts as 0 files, the same as an empty one.
int filesIn(const std::string& folder) {
    int n = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

class SoundPlaybackTest : public test::LangTest {
protected:
    // The wrappers go in before Init, and the counts are reset after SOUND_INIT, so calls made
    // during the setup do not show up in a test's numbers.
    void SetUp() override {
        test::LangTest::SetUp();
        countCalls();
        KXSOUND().Init();
        MAKETEMPDIR();
        SOUND_INIT();
        g_calls = Calls{};
        INITSOUNDFUNCTIONS();
        wav = soundtest::ScratchFolder() + "/playback-tone.wav";
        soundtest::WriteWav(wav, 1.0);
    }
    void TearDown() override {
        // SOUND_INIT runs while the library is still open and its calls are still in the table;
        // Quit and the change of table come after it.
        SOUND_INIT();
        KXSOUND().Quit();
        // Replacing the whole table also takes the counting wrappers out of it.
        KXSOUND() = KXSOUND_SILENT();
        DESTROYTEMPDIR();
        test::LangTest::TearDown();
    }
    // The index must name an existing entry, since the pointer is dereferenced as it comes.
    CSOUND& sound(int32_t index) { return *SOUND_DATA(index); }

    std::string wav;
};

TEST_F(SoundPlaybackTest, TheFirstPlayMakesTheFileAndTheSlotAndAReplayReusesBoth) {
    const int32_t i = SOUND_ADD(wav, 5, false);
    ASSERT_EQ(i, 0);
    // Adding without preload leaves the slot at -1: no Create call and no temporary file until the
    // first play.
    EXPECT_EQ(sound(i).slot, -1);
    EXPECT_EQ(g_calls.create, 0);
    EXPECT_EQ(filesIn(FILE_TEMPDIR()), 0);

    EXPECT_EQ(run("sound_play(0); return sound_isplaying(0)"), "real 1");
    EXPECT_EQ(g_calls.create, 1);
    EXPECT_EQ(g_calls.play, 1);
    const std::string file = sound(i).temporary_file;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(file.rfind(FILE_TEMPDIR() + "/playback-tone", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".wav");
    EXPECT_EQ(filesIn(FILE_TEMPDIR()), 1);

    run("sound_loop(0)");  // a further voice on the same slot
    EXPECT_EQ(g_calls.create, 1);
    // The first entry comes from sound_play, which sends loop 0, and the second from sound_loop,
    // which sends 1.
    EXPECT_EQ(g_calls.loops, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(sound(i).temporary_file, file);
    run("sound_stop(0)");
    EXPECT_EQ(run("sound_isplaying(0)", true), "real 0");
    EXPECT_EQ(g_calls.stop, 1);
}

TEST_F(SoundPlaybackTest, VolumeAndPanWithoutASlotChangeNothingAndTheSlotGetsTheSoundsOwn) {
    const int32_t i = SOUND_ADD(wav, 0, false);
    sound(i).volume = 0.25;  // as a package entry may give it
    sound(i).pan = -1;
    run("sound_volume(0, 0.5); sound_pan(0, 0.5)");
    EXPECT_EQ(g_calls.setVolume + g_calls.setPanning, 0);
    EXPECT_EQ(sound(i).volume, 0.25);
    run("sound_play(0)");
    // The library gets 128 times the sound's own value: volume 0.25 is sent as 32 and pan -1 as
    // -128. The 0.5 given while there was no slot is not among the values sent.
    EXPECT_EQ(g_calls.volumes, (std::vector<int32_t>{32}));
    EXPECT_EQ(g_calls.pans, (std::vector<int32_t>{-128}));
    EXPECT_EQ(KXSound_getVolume(sound(i).slot), 32);
    // With a slot the change is taken and kept.
    run("sound_volume(0, 0.5)");
    EXPECT_EQ(KXSound_getVolume(sound(i).slot), 64);
    EXPECT_EQ(sound(i).volume, 0.5);
}

TEST_F(SoundPlaybackTest, DiscardAndRestoreWriteNoNewFile) {
    const int32_t i = SOUND_ADD(wav, 0, true);  // preloaded: the slot at once
    EXPECT_EQ(g_calls.create, 1);
    const std::string file = sound(i).temporary_file;
    sound(i).DISCARD();
    EXPECT_EQ(sound(i).slot, -1);
    EXPECT_EQ(g_calls.discard, 1);
    sound(i).RESTORE();
    EXPECT_GE(sound(i).slot, 0);
    // Both Create calls get the same path: RESTORE makes the new slot from the file the first load
    // wrote.
    EXPECT_EQ(g_calls.paths, (std::vector<std::string>{file, file}));
    EXPECT_EQ(filesIn(FILE_TEMPDIR()), 1);
    // Clearing keeps the file on disk.
    sound(i).CLEAR();
    EXPECT_EQ(g_calls.discard, 2);
    EXPECT_EQ(filesIn(FILE_TEMPDIR()), 1);
}

TEST_F(SoundPlaybackTest, AddedNamesCountFromTheIndexAndReplaceFillsAnEmptyEntry) {
    for (int k = 0; k < 10; ++k) ASSERT_EQ(SOUND_ADD(wav, 0, false), k);
    ASSERT_TRUE(SOUND_DELETE(5));
    // A deleted entry leaves a hole and is not reused by an add: after indexes 0 to 9, with 5
    // deleted, the next sound gets 10 and a name made from that index.
    EXPECT_EQ(SOUND_ADD(wav, 0, false), 10);
    EXPECT_EQ(SOUND_NAME(10), "__newsound10");
    EXPECT_EQ(SOUND_NAME(5), "<undefined>");
    EXPECT_EQ(run("sound_play(5); return sound_isplaying(5)"), "real 0");
    // An add that cannot find its file returns -1 and does not lengthen the list, which stays at
    // 11 entries.
    EXPECT_EQ(SOUND_ADD(soundtest::ScratchFolder() + "/none.wav", 0, false), -1);
    EXPECT_EQ(SOUND_NUMBER(), 11);
    EXPECT_TRUE(SOUND_REPLACE(5, wav, 0, false));
    EXPECT_EQ(SOUND_NAME(5), "");
    // The entries are 0 to 10, so 11 is just past the end: a replace fills a hole but does not
    // extend the list.
    EXPECT_FALSE(SOUND_REPLACE(11, wav, 0, false));
    EXPECT_EQ(run("sound_isplaying(-1) + sound_isplaying(11)", true), "real 0");
}

TEST_F(SoundPlaybackTest, AReplaceWithAMissingFileStopsAndEmptiesTheSound) {
    const int32_t i = SOUND_ADD(wav, 0, false);
    run("sound_loop(0)");
    ASSERT_GE(sound(i).slot, 0);
    EXPECT_FALSE(SOUND_REPLACE(i, "\\no\\such\\file.wav", 0, true));
    // The looping sound is stopped and its slot discarded even though the replace itself fails.
    EXPECT_EQ(g_calls.stop, 1);
    EXPECT_EQ(g_calls.discard, 1);
    EXPECT_EQ(sound(i).kind, -1);
    EXPECT_EQ(sound(i).data, nullptr);
    EXPECT_EQ(run("sound_play(0); return sound_isplaying(0)"), "real 0");
    // Still the one Create from sound_loop: playing the emptied entry made no new slot.
    EXPECT_EQ(g_calls.create, 1);
}

TEST_F(SoundPlaybackTest, FileKindAndTypeComeFromTheName) {
    const std::string upper = soundtest::ScratchFolder() + "/MUSIC.WAV";
    const std::string ogg = soundtest::ScratchFolder() + "/music.ogg";
    soundtest::WriteWav(upper, 0.1);
    soundtest::WriteOgg(ogg, 0.1);
    const int32_t a = SOUND_ADD(upper, 7, false), b = SOUND_ADD(ogg, 0, false);
    // The type is lower-cased while file_name keeps its case. The 7 and 0 passed to SOUND_ADD do
    // not show in kind, which is 0 for the .wav and 1 for the .ogg.
    EXPECT_EQ(sound(a).file_type, ".wav");
    EXPECT_EQ(sound(a).file_name, "MUSIC.WAV");
    EXPECT_EQ(sound(a).kind, 0);
    EXPECT_EQ(sound(b).kind, 1);
    EXPECT_EQ(sound(b).file_type, ".ogg");
}

TEST_F(SoundPlaybackTest, FadesStepTheVolumeAndShortOrNegativeTimesCancel) {
    // Preloading gives the sound its slot, without which a fade leaves the volume alone, as the
    // end of this test shows.
    SOUND_ADD(wav, 0, true);
    CSOUND& s = sound(0);
    struct Step {
        const char* fade;
        std::vector<double> volumes;  // after each update
    } cases[] = {
        {"sound_fade(0, 0, 30)", {0, 0}},
        {"sound_fade(0, 1, 95)", {1.0 / 3, 2.0 / 3, 1, 1}},
        {"sound_fade(0, 0, -29)", {1, 1}},
        {"sound_fade(0, 0, -60)", {1, 1, 1}},
    };
    for (const Step& c : cases) {
        run(c.fade);
        for (size_t k = 0; k < c.volumes.size(); ++k) {
            SOUND_UPDATE();
            EXPECT_NEAR(s.volume, c.volumes[k], 1e-12) << c.fade << " step " << k;
        }
        EXPECT_EQ(s.fade_steps_left, 0) << c.fade;
    }
    // A short fade cancels a running one.
    run("sound_fade(0, 0, 300); sound_fade(0, 0, 10)");
    SOUND_UPDATE();
    EXPECT_EQ(s.volume, 1);
    // Without a slot the steps run out and the volume stays.
    s.DISCARD();
    run("sound_fade(0, 0, 60)");
    SOUND_UPDATE();
    SOUND_UPDATE();
    EXPECT_EQ(s.volume, 1);
    EXPECT_EQ(s.fade_steps_left, 0);
}

TEST_F(SoundPlaybackTest, GlobalVolumeStopAllAndPreparation) {
    run("sound_global_volume(0.5); sound_global_volume(1); sound_stop_all()");
    EXPECT_EQ(g_calls.globalVolumes, (std::vector<int32_t>{64, 128}));
    EXPECT_EQ(g_calls.stopAll, 1);
    // Preparation makes the slots of preloaded sounds only.
    SOUND_ADD(wav, 0, false);
    SOUND_ADD(wav, 0, false);
    // Set after the add on purpose: adding with preload true would make the slot at once and leave
    // SOUND_PREPARE nothing to do.
    sound(1).preload = true;
    EXPECT_TRUE(SOUND_PREPARE());
    EXPECT_EQ(sound(0).slot, -1);
    EXPECT_GE(sound(1).slot, 0);
    // The accepted effect calls change nothing.
    EXPECT_EQ(run("sound_effect_echo(1, 1, 2, 3, 4, 5); sound_3d_set_sound_cone(-7, 0, 0, 0, 0, 0, 0); "
                  "return MCI_command('play cdaudio')"),
              "string ");
    EXPECT_EQ(g_calls.create, 1);
}

TEST_F(SoundPlaybackTest, TheUnitStartFillsTheRunLoopsSoundHooks) {
    // Cleared first, so the hooks found below can only come from SOUND_UNIT_START.
    RESET_RUN_HOOKS();
    SOUND_UNIT_START();
    ASSERT_TRUE(RUN_HOOKS().soundPrepare);
    ASSERT_TRUE(RUN_HOOKS().soundUpdate);
    SOUND_ADD(wav, 0, false);
    sound(0).preload = true;
    EXPECT_TRUE(RUN_HOOKS().soundPrepare());
    EXPECT_GE(sound(0).slot, 0);
    // A fade of 30 is a single step, so one soundUpdate reaches 0.5.
    run("sound_fade(0, 0.5, 30)");
    RUN_HOOKS().soundUpdate();
    EXPECT_EQ(sound(0).volume, 0.5);
    RESET_RUN_HOOKS();
}

}  // namespace
}  // namespace tarvo
