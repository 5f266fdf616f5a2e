#pragma once
// Shared helpers of the archive and reader tests: a temporary folder, a log
// sink that records lines, and archives written with the project's writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"
#include "WadWriter.h"
#include "kxtest/Files.h"

namespace archivetest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wadtest.XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class LogLines : public PTTYCallback {
public:
    LogLines() { previous_ = PTTYCallback::SetCurrent(this); }
    ~LogLines() override { PTTYCallback::SetCurrent(previous_); }
    int output(int, const char* text) override {
        std::lock_guard<std::mutex> hold(mutex_);
        lines_.push_back(text);
        return 0;
    }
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
    std::mutex mutex_;
    std::vector<std::string> lines_;
    PTTYCallback* previous_;
};

struct NamedBytes {
    std::string name;
    std::string bytes;
};

// Writes an archive of the given entries with the project's writer.
inline void WriteArchive(const std::string& path, const std::vector<NamedBytes>& entries) {
    wadpack::WadWriter writer;
    for (const auto& e : entries) ASSERT_TRUE(writer.Add(e.name, e.bytes));
    std::string error;
    ASSERT_TRUE(writer.WriteFile(path, &error)) << error;
}

// Bytes 0, 1, 2, ... (mod 251, so that chunk boundaries show).
inline std::string Pattern(size_t n, int seed = 0) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i + seed) % 251);
    return s;
}

}  // namespace archivetest
