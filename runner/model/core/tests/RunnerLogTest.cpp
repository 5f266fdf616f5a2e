#include "core/RunnerLog.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/time.h>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RunnerLog, LineFormatPerLevel) {
    using tarvo::LogLevel;
    using tarvo::RunnerLog;
    EXPECT_EQ(RunnerLog::FormatLine(LogLevel::Status, "10:11:12.013", "Loading", "LoadActualGame"),
              "STATUS INFO : @ 10:11:12.013 MSG : Loading IN : LoadActualGame");
    EXPECT_EQ(RunnerLog::FormatLine(LogLevel::Warning, "t", "m", "s"), "=== WARNING === : @ t MSG : m IN : s");
    EXPECT_EQ(RunnerLog::FormatLine(LogLevel::Error, "t", "m", "s"), "*** ERROR *** : @ t MSG : m IN : s");
    EXPECT_EQ(RunnerLog::FileNameFor("/a/b/Tarvo70_Original"), "Tarvo70_Original.log");
}

TEST(RunnerLog, FileHasFirstAndLastLinesAndCrLf) {
    std::string path = std::string(std::getenv("TMPDIR")) + "/Tarvo70_Original.log";
    { std::ofstream(path) << "old content that must go\n"; }
    ::setenv("KXLOG_TRACE", "1", 1);
    testing::internal::CaptureStdout();
    auto& log = tarvo::RunnerLog::Instance();
    ASSERT_TRUE(log.Open(path));
    tarvo::LOG_ERROR("Game File does not exist.", "DoTheWork");
    log.Close();
    std::string out = testing::internal::GetCapturedStdout();
    ::unsetenv("KXLOG_TRACE");

    std::string text = readAll(path);
    std::regex line(R"((STATUS INFO : @ |\*\*\* ERROR \*\*\* : @ )\d\d:\d\d:\d\d\.\d\d\d MSG : (.*) IN : (\w+)\r\n)");
    std::vector<std::string> messages;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        messages.push_back((*it)[2].str() + "|" + (*it)[3].str());
    ASSERT_EQ(messages.size(), 3u) << text;
    EXPECT_EQ(messages[0], "Starting Application|Initialization");
    EXPECT_EQ(messages[1], "Game File does not exist.|DoTheWork");
    EXPECT_EQ(messages[2], "Terminating Application|Finalization");
    EXPECT_EQ(text.find("old content"), std::string::npos);

    EXPECT_EQ(out.rfind("Logging filename - " + path + "\n", 0), 0u);
    EXPECT_NE(out.find("MSG : Game File does not exist. IN : DoTheWork\r\n"), std::string::npos);
}

TEST(RunnerLog, InMemoryKeepsTheLinesUntilTheNextOpen) {
    ::unsetenv("KXLOG_TRACE");
    auto& log = tarvo::RunnerLog::Instance();
    log.OpenInMemory();
    EXPECT_TRUE(log.IsOpen());
    EXPECT_TRUE(log.Path().empty());
    tarvo::LOG_ERROR("Could not Load Image : x", "Option_Load");
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    const std::string text = log.Text();
    std::regex line(R"((STATUS INFO : @ |\*\*\* ERROR \*\*\* : @ )\d\d:\d\d:\d\d\.\d\d\d MSG : (.*) IN : (\w+)\r\n)");
    std::string messages;
    size_t covered = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        messages += (*it)[2].str() + "|";
        covered += (*it)[0].length();
    }
    EXPECT_EQ(messages, "Starting Application|Could not Load Image : x|Terminating Application|");
    EXPECT_EQ(covered, text.size()) << text;
    EXPECT_EQ(log.LastError(), "Could not Load Image : x");

    // A log with a file keeps nothing in memory.
    const std::string path = std::string(std::getenv("TMPDIR")) + "/in-memory-then-file.log";
    ASSERT_TRUE(log.Open(path, false));
    tarvo::LOG_STATUS("to the file", "Test");
    log.Close();
    EXPECT_EQ(log.Text(), "");
    EXPECT_NE(readAll(path).find("MSG : to the file IN : Test\r\n"), std::string::npos);
}

TEST(RunnerLog, LinesCarryTheLocalTimeOfDay) {
    // A zone 5 h 30 min east of UTC: a line in UTC, or with the minutes
    // lost, would show.
    ::setenv("TZ", "XST-5:30", 1);
    ::tzset();
    auto hhmmss = [] {
        // The log's own clock: time() may read a coarser one, a tick behind
        // it at the turn of a second.
        timeval tv {};
        ::gettimeofday(&tv, nullptr);
        const time_t now = tv.tv_sec;
        std::tm local {};
        ::localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%H:%M:%S", &local);
        return std::string(text);
    };
    auto& log = tarvo::RunnerLog::Instance();
    const std::string before = hhmmss();
    log.OpenInMemory();
    const std::string after = hhmmss();
    const std::string text = log.Text();
    log.Close();
    const size_t at = text.find(" : @ ");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string shown = text.substr(at + 5, 12);
    EXPECT_TRUE(shown.substr(0, 8) == before || shown.substr(0, 8) == after) << shown << " " << before;
    EXPECT_TRUE(std::regex_match(shown, std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d)"))) << shown;
    ::unsetenv("TZ");
    ::tzset();
}

TEST(RunnerLog, WithoutTraceNothingGoesToStdout) {
    ::unsetenv("KXLOG_TRACE");
    testing::internal::CaptureStdout();
    tarvo::LOG_STATUS("quiet", "Test");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
