#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/Testing/RecordingHosts.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PWorldMatrix.h"

namespace {

// Records its hooks with the elapsed time they saw; can fail one hook and
// request quit from render on a given frame.
class TestApplication : public PApplication {
 public:
  std::vector<std::string> hooks;
  std::string failHook;
  std::string failReport;  // reported by the failing hook, when not empty
  int quitInRenderOnFrame = -1;

  PResult hook(const char* name) {
    hooks.push_back(name);
    if (failHook != name) return PE_NOERROR;
    if (!failReport.empty()) PError::report("%s", failReport.c_str());
    return PE_INVALID_ARGUMENT;
  }
  PResult initApplication(char**, int) override { return hook("initApplication"); }
  PResult initScene() override { return hook("initScene"); }
  PResult animate() override { return hook("animate"); }
  PResult exitScene() override { return hook("exitScene"); }
  PResult exitApplication() override { return hook("exitApplication"); }
  PResult update() override { return hook("update"); }
  PResult render() override {
    if (getFrameCount() == quitInRenderOnFrame) setQuitRequested(true);
    return hook("render");
  }
  PResult resize() override {
    hooks.push_back("resize elapsed=" + std::to_string(getElapsedTime()));
    return PApplication::resize();
  }
};

TEST(Application, FirstFrameResizesWithZeroElapsedBeforeAnimate) {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  TestApplication app;
  app.setWindowSize(1280, 720);
  clock.time = 5.0;
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  EXPECT_EQ(renderer.calls.front(), "initializeRenderInterface");
  app.hooks.clear();
  renderer.clear();
  clock.time = 5.5;
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  // resize pending from start-up: the first frame resizes before animate
  // (elapsed forced to 0) and again after it.
  const std::vector<std::string> expected = {"resize elapsed=0.000000", "update", "animate",
                                             "resize elapsed=0.000000", "render"};
  EXPECT_EQ(app.hooks, expected);
  EXPECT_EQ(renderer.calls.back(), "submitCommands");
  EXPECT_EQ(renderer.count("swapBuffers"), 1u);
  EXPECT_EQ(renderer.count("setViewport 0 0 1280 720"), 2u);
  EXPECT_FALSE(app.isResizePending());
  app.hooks.clear();
  clock.time = 5.6;
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  EXPECT_EQ(app.hooks, (std::vector<std::string>{"update", "animate", "render"}));
  EXPECT_NEAR(app.getElapsedTime(), 0.1, 1e-9);
  EXPECT_EQ(app.getFrameCount(), 2);
  app.terminateApplicationFramework();
}

TEST(Application, FramerateFirstReportedOnTheFramePassingTwoSeconds) {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  RecordingSink sink;
  TestApplication app;
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  // Frame 1 has elapsed 0; then 0.25 s per frame: 8 more frames make 2.0 s
  // (not past it), the 10th frame passes it.
  for (int frame = 1; frame <= 9; ++frame) {
    clock.time += frame == 1 ? 0.0 : 0.25;
    ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  }
  EXPECT_FALSE(app.isFramerateValid());
  EXPECT_EQ(sink.count("Framerate"), 0u);
  clock.time += 0.25;
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  ASSERT_TRUE(app.isFramerateValid());
  EXPECT_FLOAT_EQ(app.getFramerate(), 10.0f / 2.25f);  // the count includes this frame
  EXPECT_EQ(sink.count("Framerate = 4.44444"), 1u);
  app.terminateApplicationFramework();
}

TEST(Application, QuitDuringRenderEndsAfterThatFrame) {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  TestApplication app;
  app.quitInRenderOnFrame = 2;
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  EXPECT_EQ(app.runFrameEntry(), PE_NOERROR);
  EXPECT_EQ(app.runFrameEntry(), PE_NOERROR);  // the frame completes, swap included
  EXPECT_EQ(renderer.count("swapBuffers"), 2u);
  EXPECT_EQ(app.runFrameEntry(), 9);
  EXPECT_EQ(app.runApplicationFrame(), 9);
  EXPECT_EQ(app.getFrameCount(), 2);
  app.terminateApplicationFramework();
}

// The game's loading thread asks for the quit request (a message box waiting
// for its answer) while the frames' thread sets it: under ThreadSanitizer a
// plain flag is a data race.
TEST(Application, TheQuitRequestIsSeenOnAnotherThread) {
  TestApplication app;
  std::thread asker([&app] {
    while (!app.isQuitRequested()) std::this_thread::yield();
  });
  app.setQuitRequested(true);
  asker.join();
  EXPECT_TRUE(app.isQuitRequested());
}

TEST(Application, EachStartUpFailureReportsItsMessageAndCode) {
  const struct {
    const char* renderFail;
    const char* hookFail;
    const char* message;
    int level;
  } rows[] = {
      {"initializeRenderInterface", "", "Error initializing Kavex Render Interface with error: ", PLOG_INFO},
      {"startRenderThread", "", "Error initializing Kavex Render Thread with error: ", PLOG_INFO},
      {"", "initApplication", "App failed during initApplication with error: ", PLOG_INFO},
      {"", "initScene", "App failed during initScene with error: ", PLOG_ERROR},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    kxtest::RecordingRenderHost renderer;
    kxtest::FakeClock clock;
    RecordingSink sink;
    TestApplication app;
    renderer.failCall = row.renderFail;
    renderer.failResult = PE_RESOURCE_UNAVAILABLE;
    app.failHook = row.hookFail;
    const PResult result = app.initializeApplicationFramework(nullptr, 0);
    EXPECT_EQ(result, *row.renderFail ? PE_RESOURCE_UNAVAILABLE : PE_INVALID_ARGUMENT);
    ASSERT_EQ(sink.count(row.message), 1u);
    for (const auto& line : sink.lines()) {
      if (line.text.find(row.message) == 0) {
        EXPECT_EQ(line.level, row.level);
      }
    }
    // Shut-down after a failed start runs once.
    EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
    EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
    EXPECT_EQ(renderer.count("terminate"), 1u);
  }
}

// A failed step quotes the report it made itself; a step that reported
// nothing (a thread that could not be made answers 9 and reports nothing)
// quotes its code's text, never an earlier step's report left in the buffer.
// The line goes to the log and to standard error.
TEST(Application, AStartUpFailureQuotesOnlyItsOwnReport) {
  const struct {
    const char* renderFail;
    PResult code;
    const char* hookFail;
    const char* hookReport;
    const char* line;
  } rows[] = {
      {"startRenderThread", 9, "", "",
       "Error initializing Kavex Render Thread with error: \"The function generated an unknown error\""},
      {"startRenderThread", PE_OUT_OF_MEMORY, "", "",
       "Error initializing Kavex Render Thread with error: \"Application is out of memory\""},
      {"initializeRenderInterface", PE_RESOURCE_UNAVAILABLE, "", "",
       "Error initializing Kavex Render Interface with error: \"Unable to allocate or lock resource\""},
      {"", 0, "initApplication", "",
       "App failed during initApplication with error: \"An argument value was invalid\""},
      {"", 0, "initScene", "no shader 'Sprite.cgfx'",
       "App failed during initScene with error: \"no shader 'Sprite.cgfx'\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    kxtest::RecordingRenderHost renderer;
    kxtest::FakeClock clock;
    PError::report("%s", "an earlier failure");  // left in the buffer before the start
    RecordingSink sink;
    TestApplication app;
    renderer.failCall = row.renderFail;
    renderer.failResult = row.code;
    app.failHook = row.hookFail;
    app.failReport = row.hookReport;
    testing::internal::CaptureStderr();
    EXPECT_NE(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.getStartupFailure(), row.line);
    EXPECT_EQ(err, "");  // the engine log alone
    EXPECT_EQ(sink.count(row.line), 1u);
    app.terminateApplicationFramework();
  }
}

// The frame's and the shut-down's hooks follow the same rule.
TEST(Application, AFailedFrameOrExitHookQuotesOnlyItsOwnReport) {
  const struct {
    const char* hook;
    const char* report;
    const char* line;
  } rows[] = {
      {"animate", "", "App failed during animate with error: \"An argument value was invalid\""},
      {"render", "lost the device", "App failed during render with error: \"lost the device\""},
      {"exitScene", "", "App failed during exitScene with error: \"An argument value was invalid\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    kxtest::RecordingRenderHost renderer;
    kxtest::FakeClock clock;
    TestApplication app;
    ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
    PError::report("%s", "an earlier failure");
    RecordingSink sink;
    app.failHook = row.hook;
    app.failReport = row.report;
    if (std::string(row.hook) == "exitScene") {
      EXPECT_EQ(app.terminateApplicationFramework(), PE_INVALID_ARGUMENT);
    } else {
      EXPECT_EQ(app.runFrameEntry(), PE_INVALID_ARGUMENT);
      app.failHook.clear();
      app.terminateApplicationFramework();
    }
    EXPECT_EQ(sink.count(std::string(row.line) + "\n"), 1u);
  }
}

// The command and the preprocess memory that cannot be had end the start-up
// with 13 and no line of their own.
TEST(Application, FrameMemoryThatCannotBeHadEndsTheStartUpWithThirteenAndNoLine) {
  struct FailingFrameMemory : TestApplication {
    int64_t skip = 0;
    PResult initApplication(char**, int) override {
      // The allocations after this hook: the command memory, then the
      // preprocess memory.
      PMemory::FailAllocationsAfter(skip, 1);
      return PE_NOERROR;
    }
  };
  for (int64_t skip : {0, 1}) {
    SCOPED_TRACE(skip);
    kxtest::RecordingRenderHost renderer;
    kxtest::FakeClock clock;
    RecordingSink sink;
    FailingFrameMemory app;
    app.skip = skip;
    testing::internal::CaptureStderr();
    const PResult result = app.initializeApplicationFramework(nullptr, 0);
    const int64_t injected = PMemory::InjectedFailureCount();
    PMemory::StopFailingAllocations();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(injected, 1);
    EXPECT_EQ(result, PE_OUT_OF_MEMORY);
    EXPECT_TRUE(sink.lines().empty()) << sink.lines().front().text;
    EXPECT_EQ(err, "");
    EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
  }
}

TEST(Application, TerminateActsOnceAndOnlyAfterStartUpBegan) {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  {
    TestApplication never;
    EXPECT_EQ(never.terminateApplicationFramework(), PE_NOERROR);
    EXPECT_TRUE(never.hooks.empty());
    EXPECT_TRUE(renderer.calls.empty());
  }
  TestApplication app;
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  app.hooks.clear();
  EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
  EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
  EXPECT_EQ(app.hooks, (std::vector<std::string>{"exitScene", "exitApplication"}));
  EXPECT_EQ(renderer.count("terminate"), 1u);
  EXPECT_TRUE(app.getTitle().empty());
}

// Between initApplication and initScene the renderer gets its command memory
// and the preprocess ring its storage; both go at termination (the ring
// once its last block is released).
TEST(Application, FrameMemoryLivesFromStartUpToTermination) {
  // The render thread stops while the memory it reads still exists.
  struct StoppingHost : kxtest::RecordingRenderHost {
    PResult stopRenderThread() override {
      ringAtStop = PPreprocessRingBuffer::GetInstance().m_start != nullptr;
      memoryAtStop = commandMemory[0];  // still allocated (AddressSanitizer)
      return kxtest::RecordingRenderHost::stopRenderThread();
    }
    bool ringAtStop = false;
    unsigned char memoryAtStop = 1;
  } renderer;
  kxtest::FakeClock clock;
  TestApplication app;
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  const auto at = [&](const std::string& call) {
    const auto found = std::find(renderer.calls.begin(), renderer.calls.end(), call);
    EXPECT_NE(found, renderer.calls.end()) << call;
    return found - renderer.calls.begin();
  };
  // 128-byte records: 1,048,576 bytes of them keep 512 per window.
  EXPECT_LT(at("startRenderThread"), at("initializeCommandMemory 1048576 1048576"));
  ASSERT_NE(renderer.commandMemory, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(renderer.commandMemory) % 16, 0u);
  renderer.commandMemory[0] = 0;
  renderer.commandMemory[2 * 1048576 - 1] = 1;  // the whole block is there (AddressSanitizer)
  PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
  EXPECT_EQ(ring.m_size, 524288u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ring.m_start) % 16, 0u);

  PPreprocessRingBufferBlock* block = ring.allocateBusyBlock(64);
  ASSERT_NE(block, nullptr);
  std::thread user([block] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    block->release();
  });
  EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
  user.join();
  EXPECT_TRUE(renderer.ringAtStop);
  EXPECT_EQ(renderer.memoryAtStop, 0);
  EXPECT_LT(at("stopRenderThread"), at("terminate"));
  EXPECT_EQ(ring.m_start, nullptr);
  EXPECT_EQ(ring.m_size, 0u);
  EXPECT_EQ(ring.allocateBlock(16), nullptr);
}

TEST(Application, FailingFrameHooksEndTheFrameWithTheirMessage) {
  const struct {
    const char* hook;
    const char* message;
  } rows[] = {{"animate", "App failed during animate"}, {"render", "App failed during render"},
              {"update", nullptr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.hook);
    kxtest::RecordingRenderHost renderer;
    kxtest::FakeClock clock;
    RecordingSink sink;
    TestApplication app;
    ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
    app.failHook = row.hook;
    renderer.clear();
    EXPECT_EQ(app.runFrameEntry(), PE_INVALID_ARGUMENT);
    EXPECT_EQ(renderer.count("swapBuffers"), 0u);
    EXPECT_EQ(sink.count(row.message ? row.message : "App failed"), row.message ? 1u : 0u);
    app.failHook.clear();
    app.terminateApplicationFramework();
  }
}

TEST(Application, ViewportsScaleWithTheDisplayAndFlipVertically) {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  TestApplication app;
  app.setWindowSize(1000, 500);
  auto* viewport = new PApplicationViewport(&app);
  app.addViewport(viewport);
  viewport->setRectangle({100, 50, 400, 200});
  EXPECT_EQ(viewport->getRectangle(), (PViewportRect{100, 250, 400, 200}));
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  app.setWindowSize(2000, 1000);
  renderer.clear();
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  EXPECT_EQ(viewport->rawRectangle(), (PViewportRect{200, 100, 800, 400}));
  // The viewport renders, then the saved viewport is restored before render.
  const std::vector<std::string> tail(renderer.calls.end() - 4, renderer.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"setViewport 200 500 800 400", "setViewport 0 0 2000 1000",
                                            "swapBuffers", "submitCommands"}));
  app.terminateApplicationFramework();
  EXPECT_TRUE(app.viewports().empty());
}

TEST(Screenshot, BitmapOfTheBackBuffer) {
  kxtest::RecordingRenderHost renderer;
  renderer.setBackBufferSize(1280, 720);
  renderer.pixel[0] = 10;  // red
  renderer.pixel[1] = 20;
  renderer.pixel[2] = 30;
  kxtest::FakeClock clock;
  TestApplication app;
  const std::string path = std::string(getenv("HOME")) + "/shot.bmp";
  ASSERT_EQ(app.screenshot(path.c_str()), PE_NOERROR);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string file = bytes.str();
  ASSERT_EQ(file.size(), 2764854u);
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(file[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(file[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(file[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(file[at + 3])) << 24;
  };
  EXPECT_EQ(file.substr(0, 2), "BM");
  // The header's fields at their offsets: the file's size, the reserved
  // words, the pixel offset, the header size, width, height, planes, bits,
  // compression, the pixels' size (3,840 x 720), resolutions and colours.
  const std::pair<size_t, uint32_t> fields[] = {{2, 2764854u}, {6, 0u},       {10, 54u},  {14, 40u},
                                                {18, 1280u},   {22, 720u},    {26, 1u | 24u << 16},
                                                {30, 0u},      {34, 2764800u}, {38, 0u},  {42, 0u},
                                                {46, 0u},      {50, 0u}};
  for (const auto& [at, value] : fields) EXPECT_EQ(u32(at), value) << "at byte " << at;
  // BGR in the file.
  EXPECT_EQ(static_cast<uint8_t>(file[54]), 30);
  EXPECT_EQ(static_cast<uint8_t>(file[55]), 20);
  EXPECT_EQ(static_cast<uint8_t>(file[56]), 10);
  EXPECT_EQ(static_cast<uint8_t>(file[file.size() - 1]), 10);
  EXPECT_EQ(app.screenshot(nullptr), PE_NULL_POINTER);
  // A file that cannot be opened answers as the file stream does: a folder
  // that does not exist gives "file missing" (10), no file; the shot's own
  // line is the only one logged.
  const std::string missing = std::string(getenv("HOME")) + "/missing/shot.bmp";
  {
    RecordingSink sink;
    EXPECT_EQ(app.screenshot(missing.c_str()), PE_FILE_MISSING);
    const auto lines = sink.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, PLOG_INFO);
    EXPECT_EQ(lines[0].text, "PApplication::screenshot: " + missing + " \n");
  }
  EXPECT_NE(::access(missing.c_str(), F_OK), 0);
  // A file in a folder closed for writing: "write protected" (12). (The
  // superuser writes anywhere.)
  if (::geteuid() != 0) {
    const std::string closed = std::string(getenv("HOME")) + "/closed";
    ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
    std::FILE* f = std::fopen((closed + "/shot.bmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(::chmod(closed.c_str(), 0500), 0);
    EXPECT_EQ(app.screenshot((closed + "/shot.bmp").c_str()), PE_FILE_WRITE_PROTECTED);
    ::chmod(closed.c_str(), 0700);
  }
}

// A file this user cannot open for writing, in a folder the user can write:
// the answer is the file stream's ("write protected", 12) and the file stays
// as it was. The superuser opens every file, so as the superuser a child
// process takes the unprivileged "nobody" account for the shot.
TEST(Screenshot, AFileThatCannotBeOpenedStaysAsItWas) {
  kxtest::RecordingRenderHost renderer;
  renderer.setBackBufferSize(64, 32);
  kxtest::FakeClock clock;
  TestApplication app;
  const std::string folder = std::string(getenv("HOME")) + "/shots";
  ASSERT_TRUE(::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const std::string path = folder + "/shot.bmp";
  ::chmod(path.c_str(), 0644);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "old";
  }
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  PResult result = PE_NOERROR;
  if (::geteuid() != 0) {
    result = app.screenshot(path.c_str());
  } else {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) GTEST_SKIP() << "no unprivileged account to take as the superuser";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A path relative to the folder: the account may not pass the folders above it.
      const bool dropped = ::chdir(folder.c_str()) == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 &&
                           ::setuid(uid) == 0 && ::geteuid() == uid;
      ::_exit(dropped ? static_cast<int>(app.screenshot("shot.bmp")) : 200);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 200) << "the child could not take the account";
    result = WEXITSTATUS(status);
  }
  EXPECT_EQ(result, PE_FILE_WRITE_PROTECTED);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "old");
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ::chmod(path.c_str(), 0644);
}

TEST(Screenshot, RowsArePaddedToFourBytes) {
  // 1366 wide: 4,098 bytes of pixels per row, pitch 4,100.
  EXPECT_EQ(RgbRowPitch(1366), 4100u);
  EXPECT_EQ(RgbRowPitch(1280), 3840u);
  std::vector<uint8_t> rows(2 * 8, 0);
  rows[0] = 1;
  rows[2] = 3;  // first pixel of row 0
  rows[8] = 4;
  rows[10] = 6;  // first pixel of row 1 (pitch 8 for width 2)
  const std::string bmp = EncodeScreenshotBitmap(rows.data(), 2, 2, 8);
  ASSERT_EQ(bmp.size(), 54u + 16u);
  EXPECT_EQ(bmp[2], 70);  // the file's size
  EXPECT_EQ(bmp[34], 16);  // the pixels' size
  EXPECT_EQ(bmp[54], 3);
  EXPECT_EQ(bmp[56], 1);
  EXPECT_EQ(bmp[62], 6);
  EXPECT_EQ(bmp[64], 4);
}
// The application's world: its per-class groups are sized right after the
// render interface, before the render thread starts (so every hook sees
// them), and released at shut-down before the render thread stops.
TEST(Application, TheWorldsGroupsLiveFromStartUpToShutDown) {
  PClassDescriptor* matrices = PWorldMatrix::GetClassDescriptor();  // an id below the count at start-up
  struct WorldHost : kxtest::RecordingRenderHost {
    PResult startRenderThread() override {
      groupsAtStart = app && app->getWorld().getInstanceListGroup(PBase::GetClassDescriptor()) != nullptr;
      return kxtest::RecordingRenderHost::startRenderThread();
    }
    PResult stopRenderThread() override {
      groupsAtStop = app && app->getWorld().getInstanceListGroup(PBase::GetClassDescriptor()) != nullptr;
      return kxtest::RecordingRenderHost::stopRenderThread();
    }
    PApplication* app = nullptr;
    bool groupsAtStart = false, groupsAtStop = true;
  } renderer;
  kxtest::FakeClock clock;
  TestApplication app;
  renderer.app = &app;
  PWorld& world = app.getWorld();
  EXPECT_EQ(world.getInstanceListGroup(matrices), nullptr);
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  EXPECT_TRUE(renderer.groupsAtStart);
  ASSERT_NE(world.getInstanceListGroup(matrices), nullptr);

  // A cluster in the application's world is counted under its class and
  // every ancestor.
  PCluster cluster;
  ASSERT_NE(cluster.allocateInstanceList(3, matrices), nullptr);
  world.addCluster(&cluster);
  EXPECT_EQ(world.getInstanceListCount(matrices), 1u);
  EXPECT_EQ(world.getObjectCount(matrices), 3u);
  EXPECT_EQ(world.getInstanceListCount(PBase::GetClassDescriptor()), 1u);
  world.removeCluster(&cluster);

  EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
  EXPECT_FALSE(renderer.groupsAtStop);
  EXPECT_EQ(world.getInstanceListGroup(matrices), nullptr);
}


}  // namespace

namespace {
// Start-up step 10: one recording context per worker thread, at least one;
// the contexts live in the group's storage until termination.
TEST(Application, TheRendererGroupHasOneContextPerWorker) {
  const uint32_t previous = PThreadPool::GetWorkerThreadCount();
  for (const uint32_t workers : {0u, 1u, 6u}) {
    SCOPED_TRACE(workers);
    PThreadPool::SetWorkerThreadCount(workers);
    kxtest::RecordingRenderHost renderer;
    kxtest::FakeClock clock;
    TestApplication app;
    ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
    PRendererGroup<PRendererForJobs>& group = app.getRendererGroup();
    EXPECT_EQ(group.getWorkerCount(), workers == 0 ? 1u : workers);
    EXPECT_EQ(static_cast<void*>(group.getWorker(0)), group.storage().m_els);
    // Every context reads the application's render context, as the main
    // renderer does (its view index reaches the worker-side recording).
    for (uint32_t i = 0; i < group.getWorkerCount(); ++i)
      EXPECT_EQ(group.getWorker(i)->getRenderContext(), &app.getRenderContext()) << i;
    EXPECT_EQ(renderer.renderContext, &app.getRenderContext());
    EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
    EXPECT_EQ(group.getWorkerCount(), 0u);
    EXPECT_EQ(group.storage().m_els, nullptr);
  }
  PThreadPool::SetWorkerThreadCount(previous);
}
}  // namespace

namespace {
// The application's wrapper culls its world for a camera and hands the
// visible instances, nearest first (or farthest first for a negative
// order), to the render host with the per-worker contexts.
TEST(Application, RenderWorldForViewDrawsTheVisibleInstancesThroughTheHost) {
  struct DrawingHost : kxtest::RecordingRenderHost {
    PResult renderMeshInstances(PMeshInstance* const* first, PMeshInstance* const* last, PRendererForJobs* contexts,
                                uint32_t contextCount) override {
      drawn.assign(first, last);
      givenContexts = contexts;
      givenCount = contextCount;
      return PE_NOERROR;
    }
    std::vector<PMeshInstance*> drawn;
    PRendererForJobs* givenContexts = nullptr;
    uint32_t givenCount = 0;
  } renderer;
  kxtest::FakeClock clock;
  TestApplication app;
  PMeshInstanceBounds::BindClassDescriptor();
  ASSERT_EQ(app.initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  PCluster cluster;
  auto* bounds = PFromBase<PMeshInstanceBounds>(cluster.create(3, PMeshInstanceBounds::GetClassDescriptor()));
  PMeshInstance* instances[3];
  for (uint32_t i = 0; i < 3; ++i) {
    instances[i] = reinterpret_cast<PMeshInstance*>(0x1000 + 16 * uintptr_t(i));
    const float minimum[3] = {-0.5f, -0.5f, -2.5f - float(i)}, size[3] = {1, 1, 1};
    bounds[i].setMinAndSize(minimum, size);
    bounds[i].m_meshInstance = instances[i];
  }
  const float behind[3] = {-0.5f, -0.5f, 5.0f}, size[3] = {1, 1, 1};
  bounds[1].setMinAndSize(behind, size);  // behind the camera: culled
  app.getWorld().addCluster(&cluster);
  PCameraPerspective camera;  // at the origin looking down -Z
  camera.m_nearPlane = 0.5f;
  camera.m_farPlane = 1000.0f;
  camera.perspectiveProjection(camera.m_projectionMatrix);
  camera.m_viewProjectionMatrix = camera.m_projectionMatrix;

  EXPECT_EQ(app.renderWorldForView(app.getWorld(), camera, 0), PE_NOERROR);
  EXPECT_EQ(renderer.drawn, (std::vector<PMeshInstance*>{instances[0], instances[2]}));
  EXPECT_EQ(renderer.givenContexts, app.getRendererGroup().getWorker(0));
  EXPECT_EQ(renderer.givenCount, app.getRendererGroup().getWorkerCount());
  EXPECT_EQ(app.renderWorldForView(app.getWorld(), camera, -1), PE_NOERROR);
  EXPECT_EQ(renderer.drawn, (std::vector<PMeshInstance*>{instances[2], instances[0]}));

  app.getWorld().removeCluster(&cluster);
  EXPECT_EQ(app.terminateApplicationFramework(), PE_NOERROR);
}
}  // namespace
