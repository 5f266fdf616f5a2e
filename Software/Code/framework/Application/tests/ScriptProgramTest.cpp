// The program driven end to end by a test script: three frames, a
// screenshot of the display size (a file picture tools read), then a clean
// exit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "kxtest/Files.h"
#include "kxtest/Commands.h"
#include "kxtest/Pictures.h"

namespace {

int32_t readI32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(k)]);
  return static_cast<int32_t>(v);
}

int runScript(const std::string& script, const std::vector<std::string>& extra = {}) {
  const std::string home = std::getenv("HOME");
  const std::string path = home + "/run.txt";
  std::ofstream(path) << script;
  std::vector<std::string> words = {KX_GAME_BINARY, "-script=" + path};
  words.insert(words.end(), extra.begin(), extra.end());
  return kxtest::RunCommand(words, {home + "/program.out", kxtest::kToOutput});
}

TEST(ScriptedProgram, FramesScreenshotQuit) {
  const std::string home = std::getenv("HOME");
  const std::string shot = home + "/shot.bmp";
  ASSERT_EQ(runScript("# three frames, one picture\nFrames(3)\nRenderFrame(" + shot + ")\nQuit()\n",
                      {"-resolution=320x200"}),
            0)
      << kxtest::ReadWholeFile(home + "/program.out");
  const std::string bmp = kxtest::ReadWholeFile(shot);
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  const int32_t width = readI32(bmp, 18), height = readI32(bmp, 22);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  const size_t pixels = static_cast<size_t>((width * 3 + 3) / 4 * 4) * static_cast<size_t>(height);
  EXPECT_EQ(bmp.size(), 54u + pixels);
  // Sizes in the header as other tools check them, and one of them reads it.
  EXPECT_EQ(static_cast<size_t>(readI32(bmp, 2)), bmp.size());
  EXPECT_EQ(static_cast<size_t>(readI32(bmp, 34)), pixels);
  EXPECT_EQ(kxtest::IdentifyPicture(shot), "BMP3 " + std::to_string(width) + "x" + std::to_string(height));
}

TEST(ScriptedProgram, UnknownCommandEndsTheRunCleanly) {
  EXPECT_EQ(runScript("Frames(1) Render(shot.bmp) Quit()"), 0);
}

}  // namespace
