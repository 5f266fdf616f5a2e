#pragma once
// Shared pieces of the achievement, leaderboard and cloud tests: a temporary
// folder, an archive made with the project's writer, and a log sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"
#include "WadWriter.h"

namespace onlinetest {

inline std::string TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "online.XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

class LogLines : public PTTYCallback {
public:
    LogLines() { previous_ = PTTYCallback::SetCurrent(this); }
    ~LogLines() override { PTTYCallback::SetCurrent(previous_); }
    int output(int level, const char* text) override {
        std::lock_guard<std::mutex> hold(mutex_);
        lines_.push_back(std::to_string(level) + " " + text);
        return 0;
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(mutex_);
        return lines_;
    }

private:
    PTTYCallback* previous_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace onlinetest
