#include "core/RunnerLog.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/time.h>

namespace tarvo {

namespace {
const char* levelPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Status: return "STATUS INFO : @ ";
        case LogLevel::Warning: return "=== WARNING === : @ ";
        case LogLevel::Error: return "*** ERROR *** : @ ";
    }
    return "STATUS INFO : @ ";
}

// The time of day of now, "HH:MM:SS.mmm", in the local zone (written out
// digit by digit: formatting it took longer than the rest of a line).
std::string timeOfDayNow() {
    timeval tv {};
    ::gettimeofday(&tv, nullptr);
    std::tm local {};
    time_t secs = tv.tv_sec;
    ::localtime_r(&secs, &local);
    const int ms = static_cast<int>(tv.tv_usec / 1000);
    auto digits = [](char* at, int value, int count) {
        for (int k = count - 1; k >= 0; --k, value /= 10) at[k] = static_cast<char>('0' + value % 10);
    };
    char text[12] = {0, 0, ':', 0, 0, ':', 0, 0, '.', 0, 0, 0};
    digits(text, local.tm_hour, 2);
    digits(text + 3, local.tm_min, 2);
    digits(text + 6, local.tm_sec, 2);
    digits(text + 9, ms, 3);
    return std::string(text, sizeof text);
}

bool traceEnabled() {
    const char* t = std::getenv("KXLOG_TRACE");
    return t != nullptr && t[0] != '\0';
}
}  // namespace

RunnerLog& RunnerLog::Instance() {
    static RunnerLog log;
    return log;
}

RunnerLog::~RunnerLog() {
    if (file_ != nullptr) std::fclose(file_);
}

std::string RunnerLog::FormatLine(LogLevel level, const std::string& timeOfDay, const std::string& message,
                                  const std::string& source) {
    const char* prefix = levelPrefix(level);
    const size_t prefixSize = std::strlen(prefix);
    std::string line;
    line.reserve(prefixSize + timeOfDay.size() + message.size() + source.size() + 12);
    line.append(prefix, prefixSize).append(timeOfDay).append(" MSG : ").append(message).append(" IN : ").append(source);
    return line;
}

std::string RunnerLog::FileNameFor(const std::string& executablePath) {
    size_t slash = executablePath.rfind('/');
    std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    return name + ".log";
}

bool RunnerLog::Open(const std::string& path, bool announce) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (file_ != nullptr) std::fclose(file_);
        path_ = path;
        lastError_.clear();
        inMemory_ = false;
        text_.clear();
        file_ = std::fopen(path.c_str(), "wb");
        if (announce) {
            std::printf("Logging filename - %s\n", path.c_str());
            std::fflush(stdout);
        }
    }
    Write(LogLevel::Status, "Starting Application", "Initialization");
    return IsOpen();
}

void RunnerLog::OpenInMemory() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (file_ != nullptr) std::fclose(file_);
        file_ = nullptr;
        path_.clear();
        lastError_.clear();
        text_.clear();
        inMemory_ = true;
    }
    Write(LogLevel::Status, "Starting Application", "Initialization");
}

void RunnerLog::Close() {
    if (!IsOpen()) return;
    Write(LogLevel::Status, "Terminating Application", "Finalization");
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    inMemory_ = false;
}

bool RunnerLog::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_ != nullptr || inMemory_;
}

std::string RunnerLog::Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

std::string RunnerLog::LastError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}

void RunnerLog::Write(LogLevel level, const std::string& message, const std::string& source) {
    if (level == LogLevel::Error) {
        std::lock_guard<std::mutex> lock(mutex_);
        lastError_ = message;
    }
    writeLine(FormatLine(level, timeOfDayNow(), message, source));
}

void RunnerLog::writeLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fwrite("\r\n", 1, 2, file_);
        std::fflush(file_);
    } else if (inMemory_) {
        text_ += line;
        text_ += "\r\n";
    }
    if (traceEnabled()) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fwrite("\r\n", 1, 2, stdout);
        std::fflush(stdout);
    }
}

void LOG_STATUS(const std::string& message, const std::string& source) {
    RunnerLog::Instance().Write(LogLevel::Status, message, source);
}
void LOG_WARNING(const std::string& message, const std::string& source) {
    RunnerLog::Instance().Write(LogLevel::Warning, message, source);
}
void LOG_ERROR(const std::string& message, const std::string& source) {
    RunnerLog::Instance().Write(LogLevel::Error, message, source);
}

}  // namespace tarvo
