// The CD layer's command sequences against a scripted channel, the stub's
// answers through the CD built-ins, and the reply reading.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "functions/FunctionSound.h"
#include "lang/tests/LangTestSupport.h"
#include "sound/CdAudio.h"

namespace tarvo {
namespace {

// A device that answers from a table (by command, each reply in turn) and
// records every command.
struct ScriptedDevice {
    std::map<std::string, std::vector<std::string>> replies;
    // Counts how often each scripted command was asked, which picks its next reply. Commands
    // without a reply are not counted.
    std::map<std::string, size_t> asked;
    std::vector<std::string> sent;

    void install() {
        // The channel keeps a pointer to this device, so it must be taken out before the device is
        // destroyed.
        CD_CHANNEL() = [this](const std::string& command) {
            sent.push_back(command);
            auto it = replies.find(command);
            // An unscripted command gets the empty text, as from the stub, but it has already been
            // recorded.
            if (it == replies.end() || it->second.empty()) return std::string();
            size_t& n = asked[command];
            // Past the end of the list the last reply repeats, so a single entry such as {"true"}
            // answers any number of questions.
            const std::string& reply = it->second[n < it->second.size() ? n : it->second.size() - 1];
            ++n;
            return reply;
        };
    }
};

const std::string kOpen = "open cdaudio";
const std::string kPresent = "status cdaudio media present";

class CdAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The starting disc has 12 tracks and is playing track 3 at 2 minutes 5 seconds; tests
        // override single replies.
        device.replies[kPresent] = {"true"};
        device.replies["status cdaudio number of tracks"] = {"12"};
        device.replies["status cdaudio mode"] = {"playing"};
        device.replies["status cdaudio position"] = {"03:02:05:00"};
        device.install();
    }
    // Clears the global channel before the fixture's device goes away, so no later test calls into
    // a dead object.
    void TearDown() override { CD_CHANNEL() = nullptr; }
    std::vector<std::string> sent(const std::function<void()>& operation) {
        // Only the log is cleared, so each check sees one operation's commands. The reply counters
        // in asked run on between calls.
        device.sent.clear();
        operation();
        return device.sent;
    }
    ScriptedDevice device;
};

using Commands = std::vector<std::string>;

TEST_F(CdAudioTest, QueriesSendTheirCommandsAndReadTheReplies) {
    int32_t value = 0;
    // The first open comes from CD_NUMBEROFTRACKS itself, the second from the CD_PRESENT it calls.
    EXPECT_EQ(sent([&] { value = CD_NUMBEROFTRACKS(); }), (Commands{kOpen, kOpen, kPresent,
                                                                    "status cdaudio number of tracks"}));
    EXPECT_EQ(value, 12);
    EXPECT_EQ(sent([&] { value = CD_TRACK(); }),
              (Commands{kOpen, "set cdaudio time format tmsf wait", kOpen, kPresent, "status cdaudio position"}));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(sent([&] { value = CD_TRACKPOSITION(); }),
              (Commands{kOpen, "set cdaudio time format tmsf wait", kOpen, kPresent, "status cdaudio position"}));
    // Minutes 02 and seconds 05 of the scripted position give 125000 ms; the track number and
    // frames play no part.
    EXPECT_EQ(value, 2 * 60000 + 5 * 1000);
    device.replies["status cdaudio length wait"] = {"3600000"};
    EXPECT_EQ(sent([&] { value = CD_LENGTH(); }),
              (Commands{kOpen, "set cdaudio time format ms wait", kOpen, kPresent, "status cdaudio length wait",
                        "set cdaudio time format tmsf wait"}));
    EXPECT_EQ(value, 3600000);
    device.replies["status cdaudio length track 2"] = {"240000"};
    // The three opens come from CD_TRACKLENGTH, CD_NUMBEROFTRACKS and its CD_PRESENT. The disc is
    // then checked once more after the format change, which gives the fourth.
    EXPECT_EQ(sent([&] { value = CD_TRACKLENGTH(2); }),
              (Commands{kOpen, kOpen, kOpen, kPresent, "status cdaudio number of tracks",
                        "set cdaudio time format milliseconds wait", kOpen, kPresent,
                        "status cdaudio length track 2", "set cdaudio time format tmsf wait"}));
    EXPECT_EQ(value, 240000);
    // Track 13 of 12 is refused after the count is read, so neither a format change nor a length
    // query follows.
    EXPECT_EQ(sent([&] { value = CD_TRACKLENGTH(13); }),
              (Commands{kOpen, kOpen, kOpen, kPresent, "status cdaudio number of tracks"}));
    EXPECT_EQ(value, 0);
    // A position reply in track form is not a whole number: 0.
    EXPECT_EQ(CD_POSITION(), 0);
}

TEST_F(CdAudioTest, PausedAsksTheModeTwiceUnlessPaused) {
    // "stopped" fails the first comparison with "paused", so a second mode query is sent, and that
    // one makes the result true.
    device.replies["status cdaudio mode"] = {"stopped"};
    bool paused = false;
    EXPECT_EQ(sent([&] { paused = CD_PAUSED(); }),
              (Commands{kOpen, kOpen, kPresent, "status cdaudio mode", "status cdaudio mode"}));
    EXPECT_TRUE(paused);
    device.replies["status cdaudio mode"] = {"paused"};
    // Restarts the counters so that the new script is answered from its first reply.
    device.asked.clear();
    EXPECT_EQ(sent([&] { paused = CD_PAUSED(); }), (Commands{kOpen, kOpen, kPresent, "status cdaudio mode"}));
    EXPECT_TRUE(paused);
    // One reply for each of the two mode queries; neither "paused" nor "stopped" is found, so the
    // result is false.
    device.replies["status cdaudio mode"] = {"playing", "playing"};
    device.asked.clear();
    EXPECT_FALSE(CD_PAUSED());
}

TEST_F(CdAudioTest, PlayAndPositionCommands) {
    const std::string tmsf = "set cdaudio time format tmsf wait";
    // The commands of one CD_NUMBEROFTRACKS call, which CD_PLAY makes after setting the format.
    const Commands tracks{kOpen, kOpen, kPresent, "status cdaudio number of tracks"};
    Commands expected{kOpen, kPresent, tmsf};
    expected.insert(expected.end(), tracks.begin(), tracks.end());
    expected.push_back("play cdaudio from 1");
    // First track 0 is raised to 1, and last track 12 reaches the end of the 12-track disc, so no
    // "to" is sent.
    EXPECT_EQ(sent([] { CD_PLAY(0, 12); }), expected);
    expected.back() = "play cdaudio from 2 to 5";
    EXPECT_EQ(sent([] { CD_PLAY(2, 4); }), expected);
    // A reversed range returns after the format command, before the tracks are counted.
    EXPECT_EQ(sent([] { CD_PLAY(5, 4); }), (Commands{kOpen, kPresent, tmsf}));

    // Playing: "play ... from"; the track text from a fresh track query.
    const Commands track{kOpen, tmsf, kOpen, kPresent, "status cdaudio position"};
    const Commands playing{kOpen, kOpen, kPresent, "status cdaudio mode"};
    Commands position{kOpen, kPresent};
    // The track sequence appears twice: CD_TRACK is called once to check that there is a track and
    // again to build the position text.
    position.insert(position.end(), track.begin(), track.end());
    position.insert(position.end(), track.begin(), track.end());
    position.push_back(tmsf);
    position.insert(position.end(), playing.begin(), playing.end());
    position.push_back("play cdaudio from 3:2:5");
    position.push_back("set cdaudio time format tmsf");
    // 125999 ms is 2 whole minutes with 5999 ms left, which gives 5 whole seconds; the last 999 ms
    // are dropped. Track "03" was read as a number, so the text is 3:2:5 without leading zeros.
    EXPECT_EQ(sent([] { CD_SETTRACKPOSITION(125999); }), position);

    // A device that is not playing gets "seek" instead of "play". The mode is asked after the
    // switch to milliseconds, so the target 5000 is read in that format.
    device.replies["status cdaudio mode"] = {"stopped"};
    Commands seek{kOpen, kPresent, "set cdaudio time format milliseconds wait"};
    seek.insert(seek.end(), playing.begin(), playing.end());
    seek.push_back("seek cdaudio to 5000");
    seek.push_back("set cdaudio time format tmsf");
    EXPECT_EQ(sent([] { CD_SETPOSITION(5000); }), seek);

    EXPECT_EQ(sent(CD_INIT), (Commands{"close cdaudio", kOpen}));
    EXPECT_EQ(sent(CD_OPENDOOR), (Commands{kOpen, "set cdaudio door open"}));
    EXPECT_EQ(sent(CD_CLOSEDOOR), (Commands{kOpen, "set cdaudio door closed"}));
    EXPECT_EQ(sent(CD_STOP), (Commands{kOpen, kPresent, "stop cdaudio"}));
    EXPECT_EQ(sent(CD_PAUSE), (Commands{kOpen, kPresent, "pause cdaudio"}));
    EXPECT_EQ(sent(CD_RESUME), (Commands{kOpen, kPresent, "play cdaudio"}));
}

TEST_F(CdAudioTest, WithoutADiscOnlyThePresenceIsAsked) {
    device.replies[kPresent] = {"false"};
    EXPECT_EQ(sent([] { CD_PLAY(1, 2); }), (Commands{kOpen, kPresent}));
    EXPECT_EQ(sent(CD_STOP), (Commands{kOpen, kPresent}));
    // The presence check fails first, so the track is not asked for at all.
    EXPECT_EQ(sent([] { CD_SETTRACKPOSITION(1000); }), (Commands{kOpen, kPresent}));
    // CD_POSITION sets the format before it looks for a disc, so even here it must put tmsf back.
    EXPECT_EQ(sent([] { (void)CD_POSITION(); }),
              (Commands{kOpen, "set cdaudio time format milliseconds wait", kOpen, kPresent,
                        "set cdaudio time format tmsf wait"}));
}

TEST(CdReplyTest, OnlyAWholeDecimalIntegerReadsAsANumber) {
    // The rows cover leading zeros, a lone sign, a trailing space, a value beyond 32 bits and the
    // largest value that still fits.
    const struct {
        const char* reply;
        int32_t value;
    } rows[] = {{"", 0}, {"12", 12}, {"-7", -7}, {"03", 3}, {"abc", 0}, {"03:02:05:00", 0},
                {"12 ", 0}, {"-", 0}, {"99999999999", 0}, {"2147483647", 2147483647}};
    for (const auto& r : rows) EXPECT_EQ(MYSTRTOINT(r.reply), r.value) << "'" << r.reply << "'";
}

class CdFunctionsTest : public test::LangTest {
protected:
    void SetUp() override {
        test::LangTest::SetUp();
        INITSOUNDFUNCTIONS();
        // Set explicitly, so these tests do not depend on a channel left by another one.
        CD_CHANNEL() = nullptr;  // the stub of this platform
    }
};

TEST_F(CdFunctionsTest, TheStubChannelHasNoDisc) {
    // Each query adds 0 or false to the sum, so one that reported something else would change the
    // total. The commands before it only have to run without a device.
    EXPECT_EQ(run("cd_init(); cd_play(1, 3); cd_set_position(100); cd_set_track_position(5); cd_open_door(); "
                  "return cd_present() + cd_playing() + cd_paused() + cd_number() + cd_track() + cd_length() + "
                  "cd_track_length(1) + cd_position() + cd_track_position()"),
              "real 0");
    // The raw command is never sent.
    std::vector<std::string> sent;
    // This channel answers "true" to everything, so the empty result of MCI_command cannot have
    // come from it, while cd_present turns true through the same channel.
    CD_CHANNEL() = [&](const std::string& c) { sent.push_back(c); return std::string("true"); };
    EXPECT_EQ(run("MCI_command('open cdaudio')", true), "string ");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(run("cd_present()", true), "real 1");
    // The lambda refers to the local list, so it must be removed before the test returns.
    CD_CHANNEL() = nullptr;
}

}  // namespace
}  // namespace tarvo
