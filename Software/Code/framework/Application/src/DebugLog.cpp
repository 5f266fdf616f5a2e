#include "velmora/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <string>

#include "velmora/UserPaths.h"

namespace {

// Empties and opens the log. A link under the name is not followed (the file
// it leads to stays as it was): the link is replaced by the log itself. The
// open never waits, and only a regular file becomes the log (a FIFO or a
// device under the name leaves the sink without a file).
std::FILE* OpenLogFile(const char* path) {
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path, flags, 0666);
  struct stat st {};
  if (fd < 0 && errno == ELOOP && ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path) == 0)
    fd = ::open(path, flags | O_EXCL, 0666);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

DebugLogSink::DebugLogSink(const char* path, bool trace) : m_trace(trace) {
  if (path != nullptr && path[0] != '\0') m_file = OpenLogFile(path);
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
  // Buffered as the file stream buffers it (not flushed line by line).
  if (m_file != nullptr) std::fputs(text, m_file);
  if (m_trace) std::fputs(text, stderr);
  return 0;
}

namespace {
DebugLogSink* g_sink = nullptr;
}

void InstallDebugLog() {
  if (g_sink != nullptr) return;
  // The game folder is the launcher's to make: without it the open fails
  // and the lines are dropped.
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
