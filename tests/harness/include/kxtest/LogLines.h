#pragma once
// The engine log's lines while a LogLines lives: it is the current sink from
// its construction to its destruction, when the sink before it comes back.
// The lines are kept as written (a line end included), under a lock, so a
// loading or save thread may log while the test reads.
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"

namespace kxtest {

class LogLines : public PTTYCallback {
public:
    LogLines() { previous_ = PTTYCallback::SetCurrent(this); }
    ~LogLines() override { PTTYCallback::SetCurrent(previous_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    int output(int level, const char* text) override {
        std::lock_guard<std::mutex> hold(mutex_);
        lines_.push_back(text);
        levels_.push_back(level);
        return 0;
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(mutex_);
        return lines_;
    }
    // Each line after its level and a space ("1 text").
    std::vector<std::string> LevelledLines() {
        std::lock_guard<std::mutex> hold(mutex_);
        std::vector<std::string> out;
        for (size_t i = 0; i < lines_.size(); ++i) out.push_back(std::to_string(levels_[i]) + " " + lines_[i]);
        return out;
    }
    // Every line, one after the other.
    std::string Text() {
        std::lock_guard<std::mutex> hold(mutex_);
        std::string text;
        for (const auto& l : lines_) text += l;
        return text;
    }
    // Lines holding the needle.
    size_t Count(const std::string& needle) {
        std::lock_guard<std::mutex> hold(mutex_);
        size_t n = 0;
        for (const auto& l : lines_) n += l.find(needle) != std::string::npos;
        return n;
    }
    // Lines equal to the text, line end included.
    size_t CountExact(const std::string& text) {
        std::lock_guard<std::mutex> hold(mutex_);
        size_t n = 0;
        for (const auto& l : lines_) n += l == text;
        return n;
    }
    size_t Total() {
        std::lock_guard<std::mutex> hold(mutex_);
        return lines_.size();
    }

private:
    PTTYCallback* previous_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<int> levels_;
};

}  // namespace kxtest
