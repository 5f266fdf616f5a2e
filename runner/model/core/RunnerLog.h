#pragma once
// The runner's log: one log object for the whole run, writing one line per
// call to "<executable name>.log" in the per-run temporary folder.
//
// Line format (CR LF ended, flushed after each line):
//   "STATUS INFO : @ " | "=== WARNING === : @ " | "*** ERROR *** : @ "
//   + time of day ("HH:MM:SS.mmm") + " MSG : " + message + " IN : " + source
// When KXLOG_TRACE is set and not empty each line also goes to standard output.
#include <cstdio>
#include <mutex>
#include <string>

namespace tarvo {

enum class LogLevel { Status, Warning, Error };

class RunnerLog {
public:
    // The log of the run (created on first use, not yet writing to a file).
    static RunnerLog& Instance();

    // Opens (truncating) the log file at `path`, prints
    // "Logging filename - " + path to standard output and writes the first
    // line, the status "Starting Application" from "Initialization".
    // Returns false when the file cannot be opened; lines then go only to
    // the trace output. Tools that use the runner's units pass announce =
    // false to keep the "Logging filename" line off their output.
    bool Open(const std::string& path, bool announce = true);
    // Opens the log without a file: its lines (each CR LF ended) are kept
    // in memory for Text(), for a tool that only reads its own log back.
    void OpenInMemory();

    // Writes the last line, "Terminating Application" from "Finalization",
    // and closes the file. Does nothing when not open.
    void Close();

    void Write(LogLevel level, const std::string& message, const std::string& source);

    bool IsOpen() const;
    const std::string& Path() const { return path_; }
    // The lines written since OpenInMemory (kept after Close); empty for a
    // log with a file.
    std::string Text() const;
    // The message of the last error line since the log was opened; empty
    // when there was none.
    std::string LastError() const;

    // The text of one line without its CR LF, for a given time of day.
    static std::string FormatLine(LogLevel level, const std::string& timeOfDay, const std::string& message,
                                  const std::string& source);

    // The file name the runner uses: executable name + ".log".
    static std::string FileNameFor(const std::string& executablePath);

private:
    RunnerLog() = default;
    ~RunnerLog();
    void writeLine(const std::string& line);

    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool inMemory_ = false;
    std::string text_;
    std::string path_;
    std::string lastError_;
};

// Short forms used throughout the runner.
void LOG_STATUS(const std::string& message, const std::string& source);
void LOG_WARNING(const std::string& message, const std::string& source);
void LOG_ERROR(const std::string& message, const std::string& source);

}  // namespace tarvo
