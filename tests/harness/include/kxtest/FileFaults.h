#pragma once
// Ways for a test to make writing or reading a file fail, also when the tests
// run as root (whom file permissions do not stop).
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace kxtest {

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Lowers the largest file size this process may write (RLIMIT_FSIZE) for the
// life of the object: a write beyond it fails with EFBIG, as a full disk
// fails with ENOSPC. SIGXFSZ is ignored meanwhile, so the write returns the
// error instead of ending the process.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace kxtest
