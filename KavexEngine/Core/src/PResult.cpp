/*
 * Turns result codes into texts and carries log and error lines to a replaceable output sink.
 * PError::report joins the recorded source location and the message in one static buffer, counts
 * the report and passes it to PTTYCallback::Printf, which formats into a local buffer and calls
 * output on the current sink. The sink is an atomic pointer that falls back to a default object
 * when null is set or the current sink is destroyed.
 */
#include "Kavex/Core/PResult.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

struct ResultText {
  const char* message;
  PResult code;
};

const ResultText kResultTable[24] = {
    {"No Error", 0},
    {"A pointer argument was set to NULL", 1},
    {"An argument value was negative", 2},
    {"An argument value was out of range", 3},
    {"An argument string was empty", 4},
    {"An argument value was invalid", 5},
    {"The data source was corrupt", 6},
    {"Insufficient information was given to the function", 7},
    {"This function is now obsolete", 8},
    {"The function generated an unknown error", 9},
    {"The file does not exist", 10},
    {"Access to the file was denied", 11},
    {"The file is write protected", 12},
    {"Application is out of memory", 13},
    {"Unable to allocate or lock resource", 14},
    {"The DLL required is not loaded", 15},
    {"The loaded DLL is an incorrect version", 16},
    {"Insufficient data was available from the array or file", 17},
    {"An object with the same name already exists", 18},
    {"The requested object was not found", 19},
    {"The object was of the wrong type", 20},
    {"Some data required has not been correctly initialized before use", 21},
    {"The function is trying to update a value that can only be set once", 22},
    {"The function could not complete because it tries to use a feature (or set of features) not currently "
     "supported.",
     23},
};

char s_reportBuffer[2048];
std::atomic<uint64_t> s_reportCount{0};

std::atomic<PTTYCallback*>& CurrentSink() {
  // A local static is built on first use, so logging also works from other static initializers.
  static std::atomic<PTTYCallback*> current{PTTYCallback::GetDefault()};
  return current;
}

}  // namespace

const char* PError::s_errorFile = nullptr;
int PError::s_errorLine = 0;
const char* PError::s_errorFunction = nullptr;

const char* PError::getErrorString(PResult code) {
  // The bound is the table's highest code; a new code needs a table entry, a larger array size and
  // a higher bound here.
  if (code > 23) return "PError::getErrorString: Result ID out of known result range";
  for (const ResultText& entry : kResultTable)
    if (entry.code == code) return entry.message;
  return "UNKNOWN";
}

void PError::setErrorLocation(const char* file, int line, const char* function) {
  s_errorFile = file;
  s_errorLine = line;
  s_errorFunction = function;
}

const char* PError::getReportBuffer() { return s_reportBuffer; }

uint64_t PError::getReportCount() { return s_reportCount.load(std::memory_order_relaxed); }

void PError::report(const char* format, ...) {
  size_t start = 0;
  if (s_errorLine != 0) {
    int n = snprintf(s_reportBuffer, sizeof s_reportBuffer, "%s(%d): %s: ", s_errorFile ? s_errorFile : "unknown",
                     s_errorLine, s_errorFunction ? s_errorFunction : "unknown");
    // snprintf returns the length it wanted, not what fitted. A prefix of 3000 characters gives
    // start 2047, leaving 1 byte for the message's terminator.
    if (n > 0) start = static_cast<size_t>(n) < sizeof s_reportBuffer ? static_cast<size_t>(n) : sizeof s_reportBuffer - 1;
  }
  va_list args;
  va_start(args, format);
  vsnprintf(s_reportBuffer + start, sizeof s_reportBuffer - start, format, args);
  va_end(args);
  s_reportCount.fetch_add(1, std::memory_order_relaxed);
  PTTYCallback::Printf(PLOG_ERROR, "%s\n", s_reportBuffer);
}

PTTYCallback::~PTTYCallback() {
  PTTYCallback* self = this;
  // Only a sink that is still current is replaced. On failure the exchange writes the pointer it
  // found into self, so it needs a local copy of this.
  CurrentSink().compare_exchange_strong(self, GetDefault());
}

int PTTYCallback::output(int level, const char* text) {
  int written = printf("%s", text);
  if (level == PLOG_FATAL) {
    // Flushed first, because SIGINT ends the process by default and buffered text would be lost.
    fflush(stdout);
    return raise(SIGINT);
  }
  return written;
}

PTTYCallback* PTTYCallback::GetDefault() {
  // Lives until program exit; never destroyed so late log lines still work.
  static PTTYCallback* const sink = new PTTYCallback();
  return sink;
}

PTTYCallback* PTTYCallback::GetCurrent() { return CurrentSink().load(); }

void PTTYCallback::VPrintf(int level, const char* format, va_list args) {
  char buffer[kPrintfBufferSize];
  vsnprintf(buffer, sizeof buffer, format, args);
  CurrentSink().load()->output(level, buffer);
}

void PTTYCallback::Printf(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(level, format, args);
  va_end(args);
}

void PTTYCallback::Print(int level, const char* text) { CurrentSink().load()->output(level, text ? text : ""); }

// Returns the sink that was current, so a caller can put it back; ownership stays with the caller.
PTTYCallback* PTTYCallback::SetCurrent(PTTYCallback* sink) {
  return CurrentSink().exchange(sink ? sink : GetDefault());
}

bool PTTYCallback::IsCurrent(const PTTYCallback* sink) { return CurrentSink().load() == sink; }

void PTTYCallback::ResetToDefault() { CurrentSink().store(GetDefault()); }
