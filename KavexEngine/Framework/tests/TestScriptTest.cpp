#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PCommandLine.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "Kavex/Framework/PTestScript.h"
#include "Kavex/Framework/Testing/RecordingHosts.h"

namespace test_script {
namespace {

using Commands = std::vector<std::pair<std::string, std::string>>;

Commands parse(const std::string& text) {
  PTestScript script(nullptr, text.data(), static_cast<uint32_t>(text.size()));
  Commands out;
  char* name = nullptr;
  char* argument = nullptr;
  while (script.nextCommand(name, argument)) out.emplace_back(name, argument);
  return out;
}

TEST(TestScriptParser, Rows) {
  // Text that holds no further command (no ")", or a ")" with no "(") ends
  // the script silently.
  struct Row {
    std::string text;
    Commands commands;
    std::string log;
  };
  const Row rows[] = {
      {"Frames(3) Quit()", {{"Frames", "3"}, {"Quit", ""}}, ""},
      {"# a comment\n\n   KeyDown(a)\n# Quit()\nKeyUp(b)\n", {{"KeyDown", "a"}, {"KeyUp", "b"}}, ""},
      {"A(1)B(2) C(3)", {{"A", "1"}, {"C", "3"}}, ""},  // text up to the next white space is skipped
      {"Framerate(start,ignored)", {{"Framerate", "start,ignored"}}, ""},
      {"Frames(2\n)", {{"Frames", "2\n"}}, ""},
      {"(x) Quit()", {}, "Badly formed command (x) Quit()\n"},
      {"a)b(c)", {}, "Badly formed command a)b(c)\n"},
      // Quoted text: all of it, escapes for bytes outside printable ASCII.
      {"(" + std::string(100, 'x') + ") Quit()", {}, "Badly formed command (" + std::string(100, 'x') + ") Quit()\n"},
      {"(\x1b) Quit()\n", {}, "Badly formed command (\\x1b) Quit()\\n\n"},
      {"Quit(", {}, ""},                    // no ")": no further command
      {"Quit) Frames(1)", {}, ""},          // ")" first, but a "(" later: badly formed
      {"Quit)", {}, ""},                    // ")" without "("
      {"Quit() junk here", {{"Quit", ""}}, ""},
      {"Quit() Frames(2", {{"Quit", ""}}, ""},
      {"", {}, ""},
      {"   \n# only a comment", {}, ""},
      {std::string("Quit()\0Frames(1)", 16), {{"Quit", ""}}, ""},
  };
  for (const Row& r : rows) {
    RecordingSink sink;
    EXPECT_EQ(parse(r.text), r.commands) << r.text;
    std::string log;
    for (auto& l : sink.lines()) log += l.text;
    if (r.text == "Quit) Frames(1)")
      EXPECT_EQ(log, "Badly formed command Quit) Frames(1)\n");
    else
      EXPECT_EQ(log, r.log) << r.text;
  }
}

TEST(TestScriptParser, ButtonNames) {
  const std::pair<const char*, int32_t> rows[] = {{"Square", 0}, {"cross", 1},  {"CIRCLE", 2}, {"Triangle", 3},
                                                  {"Select", 8}, {"Start", 9},  {"up", 12},    {"Right", 13},
                                                  {"Down", 14},  {"left", 15},  {"Jump", -1},  {"", -1}};
  for (const auto& [name, index] : rows) EXPECT_EQ(PTestScript::ButtonIndexForName(name), index) << name;
  EXPECT_EQ(PTestScript::ButtonIndexForName(nullptr), -1);
}

// Records what its update hook saw of the input.
class ScriptedApplication : public PApplication {
 public:
  struct Seen {
    bool keyA, buttonCross, left;
    int32_t x, y;
  };
  std::vector<Seen> updates;
  std::vector<double> elapsed;
  int renders = 0;
  PResult update() override {
    PInputJoypadDevice* pad = m_inputMapper.joypad(0);
    updates.push_back({isKeyDown(27), pad && pad->m_buttons[1] != 0, m_inputMapper.m_leftDown,
                       m_inputMapper.m_pointerX, m_inputMapper.m_pointerY});
    elapsed.push_back(getElapsedTime());
    return PE_NOERROR;
  }
  PResult render() override {
    ++renders;
    return PE_NOERROR;
  }
};

class PlainJoysticks : public PJoystickSystem {
 public:
  PInputDevice* createJoypad(int32_t index) override { return index == 0 ? new PInputJoypadDevice : nullptr; }
};

class TestScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformInputState();
    SetJoystickSystem(&joysticks);
    StartInputDevices();
    app.m_inputMapper.bindDevices();
  }
  void TearDown() override {
    app.m_inputMapper.releaseDevices();
    StopInputDevices();
    SetJoystickSystem(nullptr);
  }
  std::vector<PResult> run(const std::string& text, int turns) {
    script = std::make_unique<PTestScript>(&app, text.data(), static_cast<uint32_t>(text.size()));
    std::vector<PResult> results;
    for (int i = 0; i < turns; ++i) results.push_back(script->runScriptedFrame());
    return results;
  }
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  PlainJoysticks joysticks;
  ScriptedApplication app;
  std::unique_ptr<PTestScript> script;
};

TEST_F(TestScriptRun, FramesThenQuit) {
  EXPECT_EQ(run("Frames(3) Quit()", 6), (std::vector<PResult>{0, 0, 0, 0, 0, 9}));
  EXPECT_EQ(app.renders, 3);
  EXPECT_TRUE(app.isQuitRequested());
  EXPECT_EQ(app.getFrameCount(), 5);  // every turn counts once
  EXPECT_EQ(run("", 1), (std::vector<PResult>{9}));
}

TEST_F(TestScriptRun, EndsWith17) {
  RecordingSink sink;
  EXPECT_EQ(run("MinFramerate(x)", 2), (std::vector<PResult>{0, 17}));
  EXPECT_EQ(run("Render(shot.bmp) Quit()", 1), (std::vector<PResult>{17}));
  EXPECT_EQ(sink.count("Unrecognised command Render(shot.bmp)\n"), 1u);
  EXPECT_EQ(run(std::string(60, 'R') + "(\x07\xfe) Quit()", 1), (std::vector<PResult>{17}));
  // A line longer than the log's line buffer is cut there, as every log line is.
  EXPECT_EQ(run(std::string(20000, 'R') + "() Quit()", 1), (std::vector<PResult>{17}));
  const std::string cut = "Unrecognised command " + std::string(20000, 'R');
  ASSERT_FALSE(sink.lines().empty());
  EXPECT_EQ(sink.lines().back().text, cut.substr(0, PTTYCallback::kPrintfBufferSize - 1));
  EXPECT_EQ(sink.count("Unrecognised command " + std::string(60, 'R') + "(\\x07\\xfe)\n"), 1u);
  EXPECT_FALSE(app.isQuitRequested());
  EXPECT_EQ(run("Frames(1", 1), (std::vector<PResult>{17}));
  // A negative count runs no frames.
  EXPECT_EQ(run("Frames(-5)", 2), (std::vector<PResult>{0, 17}));
  EXPECT_EQ(app.renders, 0);
  // A time step that is no finite number is refused, saying so, and ends the
  // run; the step in force stays.
  ASSERT_EQ(run("Timestep(0.5)", 1), (std::vector<PResult>{0}));
  for (const char* step : {"inf", "1e308", "nan", "-inf"}) {
    const std::string text = std::string("Timestep(") + step + ") Quit()";
    EXPECT_EQ(run(text, 1), (std::vector<PResult>{17})) << step;
    EXPECT_EQ(sink.count(std::string("Timestep(") + step +
                         ") refused: the step is not a finite number of seconds\n"),
              1u);
    EXPECT_EQ(app.getFixedTimeStep(), 0.5f) << step;
  }
  EXPECT_FALSE(app.isQuitRequested());
}

TEST_F(TestScriptRun, KeysAndButtons) {
  RecordingSink sink;
  // Keypress and Buttonpress act only around the update hook: no frame sees
  // them. KeyDown and ButtonDown last until KeyUp and ButtonUp.
  run("Keypress(a) Frames(1) KeyDown(A) Frames(1) KeyUp(a) Frames(1) Keypress(') "
      "Buttonpress(cross) Frames(1) ButtonDown(Cross) Frames(1) ButtonUp(CROSS) Buttonpress(Jump) Frames(1)",
      20);
  ASSERT_EQ(app.updates.size(), 8u);
  const bool keyA[] = {true, false, true, false, false, false, false, false};
  const bool cross[] = {false, false, false, false, true, false, true, false};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(app.updates[i].keyA, keyA[i]) << i;
    EXPECT_EQ(app.updates[i].buttonCross, cross[i]) << i;
  }
  EXPECT_FALSE(app.isKeyDown(27));
  EXPECT_EQ(sink.count("Unrecognised argument 'Jump' passed to Buttonpress()\n"), 1u);
}

TEST_F(TestScriptRun, Mousepress) {
  run("Mousepress(30,40) Mousepress(nothing)", 3);
  ASSERT_EQ(app.updates.size(), 1u);
  EXPECT_TRUE(app.updates[0].left);
  EXPECT_EQ(app.updates[0].x, 30);
  EXPECT_EQ(app.updates[0].y, 40);
  EXPECT_FALSE(app.m_inputMapper.m_leftDown);
  EXPECT_TRUE(app.m_inputMapper.m_pointerMoved);
}

TEST_F(TestScriptRun, FramerateLabel) {
  RecordingSink sink;
  run("Frames(1) Framerate(start,ignored) Framerate()", 4);
  auto lines = sink.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].text, "Framerate:start: 0.000000 3\n");
  EXPECT_EQ(lines[lines.size() - 2].level, 2);
  EXPECT_EQ(lines.back().text, "Framerate:: 0.000000 4\n");
}

TEST(TestScriptApplication, FixedStepAndRealTimeWithoutAJump) {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  auto dir = std::filesystem::temp_directory_path() / ("script_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "run.txt").string();
  std::string shot = (dir / "shot.bmp").string();
  {
    std::ofstream(path) << "Timestep(0.0166667)\nFrames(2)\nTimestep(0)\nFrames(1)\nRenderFrame(" << shot
                        << ",ignored)\nQuit()\n";
  }
  SetTestScriptPath(path.c_str());
  ScriptedApplication app;
  app.getDisplayInfo().m_width = 8;
  app.getDisplayInfo().m_height = 4;
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  ASSERT_NE(app.getTestScript(), nullptr);
  std::vector<PResult> results;
  for (int i = 0; i < 10; ++i) {
    clock.time += 1.0;  // real time runs fast; the fixed step ignores it
    PResult r = app.runFrameEntry();
    results.push_back(r);
    if (r != 0) break;
  }
  EXPECT_EQ(results.back(), 9);
  ASSERT_EQ(app.elapsed.size(), 3u);
  EXPECT_FLOAT_EQ(static_cast<float>(app.elapsed[0]), 0.0166667f);
  EXPECT_FLOAT_EQ(static_cast<float>(app.elapsed[1]), 0.0166667f);
  // Back to real time from the Timestep(0) turn on (two clock seconds), not
  // the seven seconds the clock ran since start-up.
  EXPECT_NEAR(app.elapsed[2], 2.0, 1e-9);
  EXPECT_EQ(std::filesystem::file_size(shot), 54u + 4 * 24);
  app.terminateApplicationFramework();
  EXPECT_EQ(app.getTestScript(), nullptr);
  SetTestScriptPath(nullptr);
  std::filesystem::remove_all(dir);
}

TEST(TestScriptApplication, MissingFileKeepsTheNormalFrame) {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  RecordingSink sink;
  SetTestScriptPath("/nonexistent/script.txt");
  ScriptedApplication app;
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  // Level 1, the name quoted, no line break.
  const auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_EQ(lines[0].text, "Unable to get open reader stream to file '/nonexistent/script.txt'");
  EXPECT_FALSE(app.getTestScript()->isLoaded());
  EXPECT_EQ(app.runFrameEntry(), PE_NOERROR);
  EXPECT_EQ(app.runFrameEntry(), PE_NOERROR);
  EXPECT_EQ(app.renders, 2);
  app.terminateApplicationFramework();
  SetTestScriptPath(nullptr);
}

// A file that holds no command (nothing at all, blanks, a comment) is still
// a script: the scripted frame runs, and its first step ends the run.
TEST(TestScriptApplication, AFileWithoutCommandsEndsTheRunOnItsFirstStep) {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  const std::string path = std::string(std::getenv("TMPDIR")) + "/nothing.txt";
  for (const std::string text : {"", "  \n\t\n", "# only a comment\n"}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    SetTestScriptPath(path.c_str());
    ScriptedApplication app;
    ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
    ASSERT_NE(app.getTestScript(), nullptr);
    EXPECT_TRUE(app.getTestScript()->isLoaded()) << text.size() << " bytes";
    EXPECT_EQ(app.runFrameEntry(), PE_INSUFFICIENT_DATA) << text.size() << " bytes";
    EXPECT_EQ(app.renders, 0);
    app.terminateApplicationFramework();
  }
  SetTestScriptPath(nullptr);
}

// A script's name that leads to something other than a regular file is
// refused at once with the reader's line: a FIFO would block the open,
// "/dev/zero" would be read until memory runs out, and a folder reads as
// nothing.
TEST(TestScriptReader, OnlyRegularFilesAreRead) {
  const std::string dir = std::getenv("TMPDIR");
  const std::string fifo = dir + "/script.fifo", folder = dir + "/script.folder";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), folder}) {
    RecordingSink sink;
    PTestScript script(nullptr, path.c_str());
    EXPECT_FALSE(script.isLoaded()) << path;
    const auto lines = sink.lines();
    ASSERT_EQ(lines.size(), 1u) << path;
    EXPECT_EQ(lines[0].text, "Unable to get open reader stream to file '" + path + "'");
  }
  {  // A name's escape byte and line break are written as escapes.
    RecordingSink sink;
    const std::string odd = dir + "/odd\x1b[2J\nname";
    PTestScript script(nullptr, odd.c_str());
    EXPECT_FALSE(script.isLoaded());
    const std::string quoted = dir + "/odd\\x1b[2J\\nname";
    const auto lines = sink.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Unable to get open reader stream to file '" + quoted + "'");
  }
  // A file of bytes that are no commands is read, and ends the run silently.
  const std::string noise = dir + "/noise.bin";
  {
    std::ofstream out(noise, std::ios::binary);
    out.put('Z');  // then every byte but "("
    for (int i = 1; i < 4096; ++i) out.put(static_cast<char>(i % 256 == '(' ? 'x' : i % 256));
  }
  RecordingSink sink;
  PTestScript script(nullptr, noise.c_str());
  EXPECT_TRUE(script.isLoaded());
  EXPECT_EQ(script.runNextStep(), PE_INSUFFICIENT_DATA);
  EXPECT_TRUE(sink.lines().empty());
}

TEST(TestScriptApplication, TheLastScriptOptionCounts) {
  PDisplayInfo display;
  char a0[] = "program", a1[] = "-script=first.txt", a2[] = "-script=second.txt";
  char* argv[] = {a0, a1, a2};
  ParseCommandLine(3, argv, display);
  ASSERT_NE(GetTestScriptPath(), nullptr);
  EXPECT_STREQ(GetTestScriptPath(), "second.txt");
  SetTestScriptPath(nullptr);
}

}  // namespace
}  // namespace test_script
