#pragma once
// Result codes and the engine log.
//
// Every fallible engine operation answers a PResult: 0 is success, the other
// codes are listed below with their fixed messages (PError::getErrorString).
// The log is one current sink (PTTYCallback); PTTYCallback::Printf formats a
// line and hands it with its level to that sink. Levels: 1 problems worked
// around and warnings, 2 information, 3 failures, 4 fatal (the default sink
// raises SIGINT after printing).
#include <cstdarg>
#include <cstdint>

typedef int32_t PResult;

enum : PResult {
  PE_NOERROR = 0,
  PE_NULL_POINTER = 1,
  PE_NEGATIVE_ARGUMENT = 2,
  PE_OUT_OF_RANGE = 3,
  PE_EMPTY_STRING = 4,
  PE_INVALID_ARGUMENT = 5,
  PE_CORRUPT_DATA = 6,
  PE_INSUFFICIENT_INFORMATION = 7,
  PE_OBSOLETE = 8,
  PE_UNKNOWN = 9,
  PE_FILE_MISSING = 10,
  PE_FILE_ACCESS_DENIED = 11,
  PE_FILE_WRITE_PROTECTED = 12,
  PE_OUT_OF_MEMORY = 13,
  PE_RESOURCE_UNAVAILABLE = 14,
  PE_LIBRARY_NOT_LOADED = 15,
  PE_LIBRARY_VERSION = 16,
  PE_INSUFFICIENT_DATA = 17,
  PE_NAME_EXISTS = 18,
  PE_NOT_FOUND = 19,
  PE_WRONG_TYPE = 20,
  PE_NOT_INITIALIZED = 21,
  PE_SET_ONCE = 22,
  PE_NOT_SUPPORTED = 23,
};

enum : int {
  PLOG_WARNING = 1,
  PLOG_INFO = 2,
  PLOG_ERROR = 3,
  PLOG_FATAL = 4,
};

class PError {
 public:
  // The fixed message of a code; "UNKNOWN" for negative codes and the
  // out-of-range text for codes above 23. Never null.
  static const char* getErrorString(PResult code);
  // Formats an error (with the recorded source location as prefix) into the
  // shared 2048-byte report buffer and logs it at level 3 with "\n".
  static void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // The last formatted report (the application prints it in its messages).
  static const char* getReportBuffer();
  // How many reports were made so far: a caller that notes it before a step
  // knows afterwards whether the buffer holds that step's report or an
  // older one.
  static uint64_t getReportCount();
  // Error location, set just before reporting; line 0 = no location.
  static void setErrorLocation(const char* file, int line, const char* function);
  static const char* s_errorFile;
  static int s_errorLine;
  static const char* s_errorFunction;
};

class PTTYCallback {
 public:
  PTTYCallback() = default;
  PTTYCallback(const PTTYCallback&) = delete;
  PTTYCallback& operator=(const PTTYCallback&) = delete;
  // A sink destroyed while current hands the log back to the default sink.
  virtual ~PTTYCallback();
  // Default: writes the text to standard output ("%s", no newline added);
  // level 4 then raises SIGINT and answers its result.
  virtual int output(int level, const char* text);

  static void Printf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
  static void VPrintf(int level, const char* format, va_list args);
  static void Print(int level, const char* text);
  // Makes the sink current and answers the previous one (the caller owns it).
  static PTTYCallback* SetCurrent(PTTYCallback* sink);
  static bool IsCurrent(const PTTYCallback* sink);
  static void ResetToDefault();
  static PTTYCallback* GetDefault();
  static PTTYCallback* GetCurrent();

  static constexpr int kPrintfBufferSize = 16384;
};
