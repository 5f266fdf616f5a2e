#include "velmora/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <string>

#include "kxplat/EndRequests.h"
#include "velmora/UserPaths.h"

namespace {

// Empties and opens the log. A link under the name is not followed (the file
// it leads to stays as it was): the link is replaced by the log itself. The
// open never waits, and only a regular file becomes the log (a FIFO or a
// device under the name leaves the sink without a file).
int OpenLogFile(const char* path) {
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path, flags, 0666);
  struct stat st {};
  if (fd < 0 && errno == ELOOP && ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path) == 0)
    fd = ::open(path, flags | O_EXCL, 0666);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Writes all of `size` bytes (a write cut short goes on; one that fails, a
// full disk, drops the rest).
void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

DebugLogSink::DebugLogSink(const char* path, bool trace) : m_trace(trace) {
  if (path != nullptr && path[0] != '\0') m_fd = OpenLogFile(path);
}

DebugLogSink::~DebugLogSink() { close(); }

void DebugLogSink::close() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_fd < 0) return;
  writeOut();
  ::close(m_fd);
  m_fd = -1;
}

void DebugLogSink::writeOut() {
  WriteAll(m_fd, m_buffer, m_held.load(std::memory_order_relaxed));
  m_held.store(0, std::memory_order_release);
}

int DebugLogSink::output(int, const char* text) {
  if (text == nullptr) return 0;
  if (m_trace) std::fputs(text, stderr);
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_fd < 0) return 0;
  // Buffered (not written line by line): the buffer is written when the
  // next line does not fit, and a line larger than it is written at once.
  const size_t size = std::strlen(text);
  const size_t held = m_held.load(std::memory_order_relaxed);
  if (held + size > kBufferSize) writeOut();
  if (size > kBufferSize) {
    WriteAll(m_fd, text, size);
    return 0;
  }
  const size_t start = m_held.load(std::memory_order_relaxed);
  std::memcpy(m_buffer + start, text, size);
  m_held.store(start + size, std::memory_order_release);
  return 0;
}

void DebugLogSink::writeLastWords(const char* line) const {
  const int fd = m_fd;
  if (fd < 0) return;
  WriteAll(fd, m_buffer, m_held.load(std::memory_order_acquire));
  if (line != nullptr) WriteAll(fd, line, std::strlen(line));
}

namespace {
std::atomic<DebugLogSink*> g_sink{nullptr};

// The process's last words: the lines the log still holds.
void WriteLogAtTheEnd(const char* line) {
  if (const DebugLogSink* sink = g_sink.load(std::memory_order_acquire); sink != nullptr) sink->writeLastWords(line);
}
}  // namespace

void InstallDebugLog() {
  if (g_sink != nullptr) return;
  // The game folder is the launcher's to make: without it the open fails
  // and the lines are dropped.
  char path[kPathBufferSize];
  GetUserDataPath("debug.log", path, sizeof path);
  const char* trace = std::getenv("KXLOG_TRACE");
  auto* sink = new DebugLogSink(path, trace != nullptr && std::strcmp(trace, "1") == 0);
  g_sink.store(sink, std::memory_order_release);
  PTTYCallback::SetCurrent(sink);
  kxplat::SetLastWords(&WriteLogAtTheEnd);
}

void CloseDebugLog() {
  DebugLogSink* sink = g_sink.exchange(nullptr, std::memory_order_acq_rel);
  if (sink == nullptr) return;
  kxplat::SetLastWords(nullptr);
  // The sink's destructor hands the log back to the default sink.
  delete sink;
}
