/*
 * Wraps POSIX time, threads, semaphores, events, environment variables and the working directory
 * for the engine. Clock readings come from gettimeofday, and GetTime applies two offsets kept in
 * file-level variables. PSemaphore and PEvent keep the native object apart from the initialized
 * flag: terminate only clears the flag, and destruction releases the object. The stored path is
 * one static buffer shared by the whole process.
 */
#include "Kavex/Core/PPlatform.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
double s_clockStart = 0.0;
double s_engineStartTime = 0.0;
char s_storedPathBuffer[1024];
const char* s_storedPath = nullptr;

double NowSeconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}
}  // namespace

int64_t PTimer::GetMicroseconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

PResult PTimer::StartClock() {
  s_clockStart = NowSeconds();
  return PE_NOERROR;
}

double PTimer::GetSecondsSinceStart() { return NowSeconds() - s_clockStart; }

// The offset is on the StartClock scale, not an absolute time: with 12.5 seconds since the clock
// start and an offset of 2.0, GetTime returns 10.5.
void PTimer::SetEngineStartTime(double seconds) { s_engineStartTime = seconds; }

double PTimer::GetTime() { return GetSecondsSinceStart() - s_engineStartTime; }

PThreadCreateInfo::PThreadCreateInfo(PThreadEntry entry)
    : m_entry(entry), m_stackSize(0x10000), m_argument(nullptr), m_priority(1), m_name(GetDefaultThreadName()),
      m_flag(1) {}

PResult PThread::create(const PThreadCreateInfo& info) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int policy = 0;
  sched_param param{};
  pthread_attr_getschedpolicy(&attr, &policy);
  pthread_attr_getschedparam(&attr, &param);
  // Priority 0 goes one step up and 2 one step down, held inside the policy's range; another
  // value, such as the default 1, keeps the attribute's priority.
  if (info.m_priority == 0) {
    if (param.sched_priority < sched_get_priority_max(policy)) param.sched_priority += 1;
  } else if (info.m_priority == 2) {
    if (param.sched_priority > sched_get_priority_min(policy)) param.sched_priority -= 1;
  }
  pthread_attr_setschedparam(&attr, &param);
  int rc = pthread_create(&m_handle, &attr, info.m_entry, info.m_argument);
  pthread_attr_destroy(&attr);
  m_started = true;
  if (rc != 0) return PE_UNKNOWN;
  if (info.m_name) {
    // Names are cut to the system's 15 characters; only a debugging aid.
    char name[16];
    // strncpy leaves no terminator when it fills the space, hence the explicit zero below.
    // "KavexEngineWorkerThread0" becomes "KavexEngineWork".
    strncpy(name, info.m_name, sizeof name - 1);
    name[sizeof name - 1] = 0;
    pthread_setname_np(m_handle, name);
  }
  return PE_NOERROR;
}

PResult PThread::join(void** exitValue) {
  void* value = nullptr;
  pthread_join(m_handle, &value);
  if (exitValue) *exitValue = value;
  return PE_NOERROR;
}

PResult PThread::close() {
  m_started = false;
  return PE_NOERROR;
}

uintptr_t PThread::GetCurrentThreadID() { return static_cast<uintptr_t>(pthread_self()); }

int PThread::Sleep(uint32_t milliseconds) {
  timespec ts;
  // 1500 ms becomes 1 s and 500000000 ns, as nanosleep rejects a nanosecond part of a full second
  // or more.
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  return nanosleep(&ts, nullptr);
}

PSemaphore::~PSemaphore() {
  if (m_created) sem_destroy(&m_semaphore);
}

PResult PSemaphore::initialize(uint32_t initialCount, uint32_t maximumCount) {
  if (m_created) sem_destroy(&m_semaphore);
  // The count starts at the maximum and is brought down to the initial count.
  if (initialCount > maximumCount || sem_init(&m_semaphore, 0, maximumCount) != 0) {
    m_created = false;
    m_initialized = false;
    return PE_UNKNOWN;
  }
  m_created = true;
  // With an initial count of 0 and a maximum of 2, two waits bring the count from 2 to 0. A wait
  // interrupted by a signal took nothing, so it is repeated.
  for (uint32_t i = initialCount; i < maximumCount; ++i)
    while (sem_wait(&m_semaphore) != 0 && errno == EINTR) {
    }
  m_initialized = true;
  return PE_NOERROR;
}

PResult PSemaphore::wait() {
  while (sem_wait(&m_semaphore) != 0 && errno == EINTR) {
  }
  return PE_NOERROR;
}

void PSemaphore::signal(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) sem_post(&m_semaphore);
}

PResult PSemaphore::terminate() {
  m_initialized = false;
  return PE_NOERROR;
}

PEvent::PEvent() {
  pthread_mutex_init(&m_mutex, nullptr);
  m_constructResult = pthread_cond_init(&m_condition, nullptr);
  m_alive = true;
}

PEvent::~PEvent() {
  if (m_alive) {
    pthread_mutex_destroy(&m_mutex);
    pthread_cond_destroy(&m_condition);
  }
}

PResult PEvent::initialize(uint32_t) {
  m_initialized = true;
  return PE_NOERROR;
}

PResult PEvent::terminate() {
  // The mutex and condition stay until destruction: a lock that is used
  // after its owner terminated it must not touch destroyed objects.
  m_initialized = false;
  return PE_NOERROR;
}

PResult PEvent::signal() {
  // The flag changes under the mutex, so a thread between its test and its sleep in wait cannot
  // miss the broadcast. It stays set until reset, which lets later waiters through as well.
  pthread_mutex_lock(&m_mutex);
  m_signalled = true;
  pthread_cond_broadcast(&m_condition);
  pthread_mutex_unlock(&m_mutex);
  return PE_NOERROR;
}

PResult PEvent::reset() {
  pthread_mutex_lock(&m_mutex);
  m_signalled = false;
  pthread_mutex_unlock(&m_mutex);
  return PE_NOERROR;
}

PResult PEvent::wait() {
  // The flag is tested again after a wake-up, since a condition wait can return spuriously and
  // wakeAll broadcasts without setting it.
  pthread_mutex_lock(&m_mutex);
  while (!m_signalled) pthread_cond_wait(&m_condition, &m_mutex);
  pthread_mutex_unlock(&m_mutex);
  return PE_NOERROR;
}

bool PEvent::isSignalled() {
  // Does not block: while another thread holds the mutex the answer is false, even if the event is
  // set.
  if (pthread_mutex_trylock(&m_mutex) != 0) return false;
  bool value = m_signalled;
  pthread_mutex_unlock(&m_mutex);
  return value;
}

void PEvent::wakeAll() {
  pthread_mutex_lock(&m_mutex);
  pthread_cond_broadcast(&m_condition);
  pthread_mutex_unlock(&m_mutex);
}

PResult PPlatform::GetEnvironmentVariable(const char* name, char* buffer, uint32_t bufferSize) {
  const char* value = name ? getenv(name) : nullptr;
  if (!value) return PE_INVALID_ARGUMENT;
  size_t length = strlen(value);
  // A value of 4 characters needs 5 bytes, so a length equal to the buffer size is refused and the
  // buffer stays untouched.
  if (!buffer || length >= bufferSize) return PE_INSUFFICIENT_DATA;
  memcpy(buffer, value, length + 1);
  return PE_NOERROR;
}

PResult PPlatform::SetWorkingDirectoryFromEnvironment() {
  char folder[1023];
  PResult r = GetEnvironmentVariable("QMT_KAVEX", folder, sizeof folder);
  if (r != PE_NOERROR) return r;
  return chdir(folder) == 0 ? PE_NOERROR : PE_UNKNOWN;
}

PResult PPlatform::GetWorkingDirectory(char* buffer, uint32_t size) {
  if (!buffer || size == 0) return PE_UNKNOWN;
  return getcwd(buffer, size) ? PE_NOERROR : PE_UNKNOWN;
}

void PPlatform::SetStoredPath(const char* path) {
  if (!path) path = "";
  strncpy(s_storedPathBuffer, path, sizeof s_storedPathBuffer - 1);
  s_storedPathBuffer[sizeof s_storedPathBuffer - 1] = 0;
  s_storedPath = s_storedPathBuffer;
}

// Null until the first SetStoredPath. Afterwards it points at the shared buffer, so a later
// SetStoredPath changes the text behind pointers already handed out.
const char* PPlatform::GetStoredPath() { return s_storedPath; }
