/*
 * Holds a folder for one holder at a time through an exclusive flock on a file inside it. take()
 * gives up what this object held, makes the folder, then opens, checks and locks the file without
 * waiting. The descriptor kept in m_fd is the hold itself, and release() ends it by closing it;
 * the lock file stays on disk.
 */
#include "kxplat/FolderLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "kxplat/UserPaths.h"

namespace kxplat {

FolderLock::State FolderLock::take(const std::string& folder, const std::string& fileName, std::string* error) {
    release();
    auto unavailable = [error](const std::string& why) {
        if (error != nullptr) *error = why;
        return State::Unavailable;
    };
    if (folder.empty()) return unavailable("there is no folder to hold");
    if (!EnsureFolder(folder)) return unavailable(folder + " cannot be made: " + std::strerror(errno));
    const std::string path = folder + "/" + fileName;
    // Without waiting: a FIFO at the name would block the open. A lock file
    // there already is locked read alone in a folder closed to writing.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return unavailable(path + " cannot be opened: " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unavailable(path + " is not a regular file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before the close, which may overwrite errno; the choice between HeldByAnother and
        // Unavailable rests on it.
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK) return State::HeldByAnother;
        return unavailable(path + " cannot be locked: " + std::strerror(reason));
    }
    m_fd = fd;
    return State::Held;
}

void FolderLock::release() {
    // A negative m_fd means nothing is held, so a repeated release closes nothing.
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace kxplat
