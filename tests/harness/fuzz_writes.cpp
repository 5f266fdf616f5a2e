// Linked into every fuzz target: its atomic writes skip the flush to the disk.
// A target writes thousands of throwaway files a second, and each flush made
// the settings target manage a few dozen runs a second; the rename that makes
// a write atomic for other processes stays.
#include "kxplat/AtomicFile.h"

namespace {
[[maybe_unused]] const bool kWritesUnsynced = (kxplat::SetAtomicWritesDurable(false), true);
}  // namespace
