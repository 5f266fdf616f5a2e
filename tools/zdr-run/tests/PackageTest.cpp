// zdr-run with a game package: a writer-made package with parented objects,
// a script, a room with instances and sounds of both entry versions; the code runs in
// the first room for its first instance, and the sounds play through the
// support library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QrbWriter.h"
#include "SoundFixtures.h"
#include "ZdrRun.h"
#include "core/RunnerLog.h"
#include "core/Stream.h"

namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

qrb::Game game(const std::vector<uint8_t>& wav) {
    qrb::Game g;
    qrb::Sound tone;
    tone.name = "snd_tone";
    tone.file_type = ".wav";
    tone.file_name = "tone.wav";
    tone.data = wav;
    tone.volume = 0.5;
    tone.preload = false;
    qrb::Sound old;  // an old entry without data
    old.name = "snd_old";
    old.version = 440;
    old.kind = -1;
    g.sounds = {tone, old};
    qrb::Object parent, child;
    parent.name = "obj_parent";
    parent.events.push_back({7, 10, {qrb::Action::Code("global.heard += 'parent user 0;';")}});
    child.name = "obj_child";
    child.events.push_back({7, 11, {qrb::Action::Code("global.heard += 'child user 1;';")}});
    // The game starts as in the runner: constants known to every piece of
    // code, then creation codes, create, game start and room start events.
    child.events.push_back({0, 0, {qrb::Action::Code("created = START_SPEED * 2;")}});
    child.events.push_back({7, 2, {qrb::Action::Code("global.game_started = START_SPEED + created;")}});
    child.events.push_back({7, 4, {qrb::Action::Code("global.room_started = GREETING;")}});
    child.parent = 0;
    g.objects = {parent, child};
    // A user transition kind's script (surface 1, surface 2, width, height, fraction).
    qrb::Script fade;
    fade.name = "scr_fade";
    fade.text = "global.faded = argument4;";
    g.scripts = {fade};
    g.options.constants = {{"START_SPEED", "4"}, {"GREETING", "'hi ' + string(START_SPEED)"}};
    qrb::Room room;
    room.name = "rm_first";
    room.code = "global.room_code = -START_SPEED;";
    room.instances = {{32, 48, 1, 100007, "from_code = START_SPEED + 1;"}, {5, 6, 0, 100008, ""}};
    g.rooms = {room};
    g.room_maxid = 100008;
    return g;
}

// Seeds for the package fuzz targets with sound entries of both versions
// (with and without data): a whole package (first byte 0) and a body (1).
// KX_WRITE_FUZZ_SEEDS=folder writes them there.
void writeFuzzSeeds(const std::string& folder) {
    qrb::Game g;
    const std::vector<uint8_t> bytes{'R', 'I', 'F', 'F', 1, 2, 3, 4};
    qrb::Sound a, b, c, d;
    a.name = "snd_new";
    a.data = bytes;
    a.file_type = ".wav";
    a.file_name = "a.wav";
    a.volume = 0.25;
    a.pan = -1;
    b.name = "snd_new_empty";
    b.kind = 1;
    b.file_type = ".ogg";
    c.name = "snd_old";
    c.version = 440;
    c.data = bytes;
    c.file_type = ".wav";
    c.preload = false;
    d.name = "snd_old_none";
    d.version = 440;
    d.kind = -1;
    g.sounds = {a, b, c, d};
    g.sounds.push_back(qrb::Sound{});
    g.sounds.back().present = false;
    auto write = [&](const char* name, uint8_t first, const std::vector<uint8_t>& content) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.put(static_cast<char>(first));
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    };
    write("sounds-package", 0, qrb::BuildPackage(g));
    write("sounds-body", 1, qrb::ScrambledBody(g, qrb::BuildBody(g)));
}

class PackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
        const std::string wav = soundtest::ScratchFolder() + "/package-tone.wav";
        soundtest::WriteWav(wav, 1.0);
        const qrb::Game g = game(fileBytes(wav));
        path = soundtest::ScratchFolder() + "/zdr-run-package.qrb";
        const std::vector<uint8_t> bytes = qrb::BuildPackage(g);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        if (const char* seeds = std::getenv("KX_WRITE_FUZZ_SEEDS")) writeFuzzSeeds(seeds);
        loaded = zdrrun::LoadPackage(path);
    }
    static void TearDownTestSuite() {
        zdrrun::FinishHeadlessRunner();
        ::unsetenv("KX_DIALOG_ANSWER");
    }
    static std::string run(const std::string& code) { return zdrrun::RunZdr(code, false).output; }

    static inline std::string path;
    static inline bool loaded = false;
};

TEST_F(PackageTest, CodeRunsInTheFirstRoomForItsFirstInstance) {
    ASSERT_TRUE(loaded);
    // Self is the child (the room's first instance): it has user event 1
    // and inherits user event 0 from its parent.
    EXPECT_EQ(run("global.heard = ''; event_user(1); event_user(0); event_user(2); return global.heard"),
              "string child user 1;parent user 0;\n");
}

TEST_F(PackageTest, TheLogIsKeptForTheLoadAlone) {
    ASSERT_TRUE(loaded);
    // The load's lines were kept (for its errors, had it failed); what the
    // run logs after it is not.
    auto& log = tarvo::RunnerLog::Instance();
    EXPECT_NE(log.Text().find("MSG : Finished IN : Tarvo70.LoadGameData"), std::string::npos) << log.Text();
    EXPECT_FALSE(log.IsOpen());
    tarvo::LOG_ERROR("logged by the run", "PackageTest");
    EXPECT_EQ(log.Text().find("logged by the run"), std::string::npos);
}

TEST_F(PackageTest, GameStartsWithItsConstantsAndStartCode) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(run("return START_SPEED"), "real 4\n");
    EXPECT_EQ(run("return string(from_code) + ',' + string(created) + ',' + string(global.room_code) + ',' + "
                  "string(global.game_started) + ',' + global.room_started"),
              "string 5,8,-4,12,hi 4\n");
}

TEST_F(PackageTest, SoundsOfBothEntryVersionsPlayOrStaySilent) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(run("sound_play(snd_tone); return sound_isplaying(snd_tone) * 10 + sound_isplaying(snd_old)"),
              "real 10\n");
    EXPECT_EQ(run("sound_stop(snd_tone); sound_loop(snd_old); return sound_isplaying(snd_tone) + "
                  "sound_isplaying(snd_old)"),
              "real 0\n");
}

// A headless run defines user transition kinds as the runner does: by the
// name of a script (or any function) of the game; other names define nothing.
TEST_F(PackageTest, UserTransitionKindsAreDefinedByAScriptsName) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(run("return string(transition_exists(30)) + string(transition_define(30, 'scr_fade')) + "
                  "string(transition_exists(30)) + string(transition_define(31, 'scr_missing')) + "
                  "string(transition_exists(31))"),
              "string 01100\n");
}

// A package whose script text cannot be read: it loads, and its preparation
// (which compiles the script) fails with the runner's line for an error
// escaping its work; zdr-run tells of a failed load and goes on.
TEST(DamagedPackage, AScriptTextThatCannotBeReadEndsThePreparation) {
    qrb::Game g;
    qrb::Script script;
    script.name = "scr_broken";
    script.text = "x = 1;";
    g.scripts = {script};
    qrb::Room room;
    room.name = "rm";
    g.rooms = {room};
    qrb::Body body = qrb::BuildBody(g);
    // The scripts section again, its one text block two bytes long.
    qrb::ReplaceSection(body, 5, qrb::ScriptsSectionWithoutAText("scr_broken"));
    const std::string damaged = soundtest::ScratchFolder() + "/zdr-run-damaged-script.qrb";
    const std::vector<uint8_t> package = qrb::WrapBody(g, body);
    std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(package.data()),
                                                   static_cast<std::streamsize>(package.size()));
    testing::internal::CaptureStderr();
    const bool loaded = zdrrun::LoadPackage(damaged);
    const std::string said = testing::internal::GetCapturedStderr();
    zdrrun::FinishHeadlessRunner();
    EXPECT_FALSE(loaded);
    EXPECT_NE(said.find("Unexpected error occured when running the game. Error : "), std::string::npos) << said;
    EXPECT_EQ(said.find("Error in resource data"), std::string::npos) << said;
}

}  // namespace
