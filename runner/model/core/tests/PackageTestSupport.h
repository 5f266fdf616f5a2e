#pragma once
// Shared by the package tests: a fresh log, temporary folder and recording
// graphics layer per test, and helpers to load writer-made bytes.
#include "world/Loader.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "graphics/RecordingGraphics.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace pkgtest {

inline std::string Scratch() {
    const char* t = std::getenv("TMPDIR");
    return t != nullptr ? t : "/tmp";
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LogLine {
    std::string level, message, source;
};

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        logPath_ = Scratch() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        tarvo::RunnerLog::Instance().Open(logPath_);
        ::setenv("temp", Scratch().c_str(), 1);
        tarvo::MAKETEMPDIR();
        tarvo::SetGraphicsLayer(&graphics_);
        tarvo::CLEAR_LOADED_GAME();
    }
    void TearDown() override {
        tarvo::CLEAR_LOADED_GAME();
        tarvo::SetGraphicsLayer(nullptr);
        tarvo::DESTROYTEMPDIR();
        tarvo::RunnerLog::Instance().Close();
    }

    bool LoadBytes(const std::vector<uint8_t>& bytes) {
        const std::string path = Scratch() + "/game.qrb";
        WriteFile(path, bytes);
        return tarvo::TARVO70_LOADGAME(path);
    }

    // Log lines written since the test began (without the first line).
    std::vector<LogLine> Lines() const {
        std::vector<LogLine> lines;
        std::istringstream in(ReadFile(logPath_));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            LogLine l;
            l.level = line.rfind("*** ERROR", 0) == 0 ? "E" : line.rfind("===", 0) == 0 ? "W" : "S";
            const size_t m = line.find(" MSG : ");
            const size_t s = line.rfind(" IN : ");
            if (m == std::string::npos || s == std::string::npos || s < m) continue;
            l.message = line.substr(m + 7, s - m - 7);
            l.source = line.substr(s + 6);
            lines.push_back(l);
        }
        return lines;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : Lines())
            if (l.level == "E") out.push_back(l.message + " | " + l.source);
        return out;
    }
    std::vector<std::string> Progress() const {
        std::vector<std::string> out;
        for (const auto& l : Lines())
            if (l.source == "Tarvo70.Load_DisplayProgress") out.push_back(l.message);
        return out;
    }

    tarvo::RecordingGraphicsLayer graphics_;
    std::string logPath_;
};

}  // namespace pkgtest
