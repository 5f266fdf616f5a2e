#pragma once
// What a sanitizer build changes for a test that looks at the process from
// outside.

namespace kxtest {

// ThreadSanitizer takes a fault signal (SIGSEGV, SIGBUS) raised in the
// process with a handler of its own before any handler the program installs
// runs, and reports it as its own error: a test of what the program's
// handler does on a fault has nothing to see there.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerTakesFaultSignals = true;
#else
inline constexpr bool kSanitizerTakesFaultSignals = false;
#endif

}  // namespace kxtest
