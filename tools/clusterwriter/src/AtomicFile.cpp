// Whole-file replacement for files written for the user: the bytes go to a
// temporary file in the target's folder, which is flushed to disk and then
// renamed over the target. A failure at any step removes the temporary file
// and leaves the target as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "clusterwriter/ClusterWriter.h"

namespace kxcw {

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Mode of the new file: the target's own when it exists, else what a plain
// create would give under the current umask.
mode_t modeFor(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size, std::string& error) {
    const auto fail = [&](const char* step, const std::string& temp) {
        const int saved = errno;
        if (!temp.empty()) unlink(temp.c_str());
        error = "cannot write " + path + ": " + step + ": " + std::strerror(saved);
        return false;
    };
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        return fail("not a file name", "");
    }
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return fail("creating the temporary file", "");
    if (fchmod(fd, modeFor(path)) != 0 || !writeAll(fd, data, size) || fsync(fd) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return fail("writing the temporary file", temp);
    }
    if (close(fd) != 0) return fail("closing the temporary file", temp);
    if (rename(temp.c_str(), path.c_str()) != 0) return fail("replacing the file", temp);
    // Make the rename itself durable; the file is in place either way.
    const int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace kxcw
