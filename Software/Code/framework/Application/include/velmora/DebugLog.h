#pragma once
// The engine log of the game: every engine log line is written as
// formatted, without a level prefix, to "debug.log" in the user folder,
// which is emptied at each start; nothing else sees it (the game's start-up
// lines go to standard output instead). When the file cannot be opened the
// lines are dropped. KXLOG_TRACE=1 in the environment also copies each line
// to standard error (for developers).
#include <cstdio>

#include "Kavex/Core/PResult.h"

class DebugLogSink : public PTTYCallback {
 public:
  // Opens (empties) the file at path; an empty path or an unopenable file
  // leaves the sink without a file.
  explicit DebugLogSink(const char* path, bool traceToStandardError = false);
  ~DebugLogSink() override;
  int output(int level, const char* text) override;
  bool hasFile() const { return m_file != nullptr; }
  void close();

 private:
  std::FILE* m_file = nullptr;
  bool m_trace = false;
};

// Creates the process's sink once (at "debug.log" of the user folder) and
// makes it current; later calls do nothing.
void InstallDebugLog();
// Closes the file and gives the log back to the default sink.
void CloseDebugLog();
