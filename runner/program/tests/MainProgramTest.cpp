// The main program once in a process: the units start, the game is not
// found (the open dialog is cancelled), the units end in the reverse order,
// the log runs from its first line to its last and, the run having failed,
// is kept and named on standard error with the error (status 1).
#include "program/Program.h"

#include "core/RunnerLog.h"
#include "core/Support.h"
#include "graphics/RecordingGraphics.h"
#include "kxplat/BundlePaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace tarvo;

TEST(MainProgramTest, UnitsAroundTheMainProgramAndTheLogFromFirstToLastLine) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    ::unsetenv("KX_DIALOG_OPEN_FILE");
    ::setenv("KXLOG_TRACE", "1", 1);
    const fs::path bundle = fs::path(std::getenv("HOME")) / "Empty.app" / "Contents";
    fs::create_directories(bundle / "MacOS");
    fs::create_directories(bundle / "Resources");
    kxplat::SetExecutablePathForTesting((bundle / "MacOS" / "Tarvo70_Original").string());
    PROGRAM_SET_ENVIRONMENT();
    RecordingGraphicsLayer layer;
    SetGraphicsLayer(&layer);

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MAINPROGRAM({(bundle / "MacOS" / "Tarvo70_Original").string()}), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    SetGraphicsLayer(nullptr);

    const std::vector<std::string> expected = {
        "start temporary folder", "start log", "start sound", "start language", "start game model",
        "start room drawing", "start particles", "start extensions", "start function libraries", "start built-in variables", "start input",
        "end input", "end built-in variables", "end function libraries", "end extensions", "end particles",
        "end room drawing", "end game model", "end language",
        "end sound", "end log", "end temporary folder",
    };
    EXPECT_EQ(PROGRAM_UNIT_TRACE(), expected);

    // Standard output: the log's file name, then every log line.
    const std::string logPath = RunnerLog::Instance().Path();
    EXPECT_EQ(out.rfind("Logging filename - " + logPath, 0), 0u) << out;
    EXPECT_EQ(fs::path(logPath).filename(), "Tarvo70_Original.log");
    const size_t first = out.find(" MSG : ");
    ASSERT_NE(first, std::string::npos);
    const std::string firstLine = " MSG : Starting Application IN : Initialization\r\n";
    EXPECT_EQ(out.compare(first, firstLine.size(), firstLine), 0) << out;
    EXPECT_NE(out.find(" MSG : Error: Game File does not exist. IN : DoTheWork"), std::string::npos);
    const std::string last = " MSG : Terminating Application IN : Finalization\r\n";
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    // The temporary folder and the log in it are gone.
    EXPECT_EQ(fs::path(logPath).parent_path().parent_path(), fs::path(std::getenv("temp")));
    EXPECT_FALSE(fs::exists(logPath));
    EXPECT_FALSE(fs::exists(fs::path(logPath).parent_path()));

    // The error, and the kept log from its first line to its last.
    const std::string error = "Tarvo70_Original: Error: no game chosen\nThe log of this run is kept in ";
    const size_t at = err.find(error);
    ASSERT_NE(at, std::string::npos) << err;
    const std::string kept = err.substr(at + error.size(), err.find('\n', at + error.size()) - at - error.size());
    EXPECT_EQ(fs::path(kept).filename(), "Tarvo70_Original.log");
    EXPECT_EQ(fs::path(kept).parent_path().parent_path(), fs::path(std::getenv("XDG_DATA_HOME")));
    std::ifstream in(kept, std::ios::binary);
    const std::string keptText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(keptText.find(" MSG : Error: Game File does not exist. IN : DoTheWork\r\n"), std::string::npos);
    ASSERT_GE(keptText.size(), last.size());
    EXPECT_EQ(keptText.substr(keptText.size() - last.size()), last) << keptText;
    kxplat::SetExecutablePathForTesting("");
}
