#pragma once
// The engine log of the game: every engine log line is written as
// formatted, without a level prefix, to "debug.log" in the user folder,
// which is emptied at each start; nothing else sees it (the game's start-up
// lines go to standard output instead). When the file cannot be opened the
// lines are dropped. KXLOG_TRACE=1 in the environment also copies each line
// to standard error (for developers). The lines are buffered (not written
// line by line); what the buffer holds is written out too when the program
// ends by a fault, a signal it does not catch or a display it loses
// (kxplat::SetLastWords), so an end by any cause keeps the lines before it.
#include <atomic>
#include <cstddef>
#include <mutex>

#include "Kavex/Core/PResult.h"

class DebugLogSink : public PTTYCallback {
 public:
  // Opens (empties) the file at path; an empty path or an unopenable file
  // leaves the sink without a file.
  explicit DebugLogSink(const char* path, bool traceToStandardError = false);
  ~DebugLogSink() override;
  int output(int level, const char* text) override;
  bool hasFile() const { return m_fd >= 0; }
  // Writes the buffer out and closes the file.
  void close();
  // Writes what the buffer holds, then `line` (when not null), without
  // taking a lock or changing the buffer: async-signal-safe, for the
  // process's last words.
  void writeLastWords(const char* line) const;

  static constexpr size_t kBufferSize = 8192;

 private:
  void writeOut();  // under m_lock

  int m_fd = -1;
  bool m_trace = false;
  std::mutex m_lock;
  char m_buffer[kBufferSize];
  // The bytes of m_buffer that hold lines not yet written.
  std::atomic<size_t> m_held{0};
};

// Creates the process's sink once (at "debug.log" of the user folder) and
// makes it current; later calls do nothing.
void InstallDebugLog();
// Closes the file and gives the log back to the default sink.
void CloseDebugLog();
