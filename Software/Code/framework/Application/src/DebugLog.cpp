#include "velmora/DebugLog.h"

#include <cstdlib>
#include <cstring>

#include "velmora/UserPaths.h"

DebugLogSink::DebugLogSink(const char* path, bool trace) : m_trace(trace) {
  if (path != nullptr && path[0] != '\0') m_file = std::fopen(path, "w");
}

DebugLogSink::~DebugLogSink() { close(); }

void DebugLogSink::close() {
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
  }
}

int DebugLogSink::output(int, const char* text) {
  if (text == nullptr) return 0;
  // Each line reaches the file as it is written: a log kept in the buffer
  // until exit was empty while the game ran and lost on a crash or a kill.
  if (m_file != nullptr) {
    std::fputs(text, m_file);
    std::fflush(m_file);
  }
  if (m_trace) std::fputs(text, stderr);
  return 0;
}

namespace {
DebugLogSink* g_sink = nullptr;
}

void InstallDebugLog() {
  if (g_sink != nullptr) return;
  char path[kPathBufferSize];
  GetUserDataPath("debug.log", path, sizeof path);
  const char* trace = std::getenv("KXLOG_TRACE");
  g_sink = new DebugLogSink(path, trace != nullptr && std::strcmp(trace, "1") == 0);
  PTTYCallback::SetCurrent(g_sink);
}

void CloseDebugLog() {
  if (g_sink == nullptr) return;
  // The sink's destructor hands the log back to the default sink.
  delete g_sink;
  g_sink = nullptr;
}
