/*
 * Reads regular files up to a byte limit and says in words why one was refused. The three readers
 * share readRegular, which opens first and then checks the open descriptor, so the file checked is
 * the file read. IsRegularFile makes the same checks without reading. Error messages begin with
 * the quoted path, and UnreadableReason takes that beginning off again.
 */
#include "kxplat/RegularFile.h"

#include "kxplat/QuotedInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxplat {

namespace {

// `whole`: a file longer than `maxBytes` is refused; otherwise its first
// `maxBytes` are read and the rest is left.
bool readRegular(const std::string& path, std::string& bytes, size_t maxBytes, bool whole, std::string* error,
                 bool followLinks = true) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = QuotedName(path) + ": " + why;
        return false;
    };
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the type check below
    // then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0 && errno == ELOOP && !followLinks) return fail("a link: not followed");
    if (fd < 0) return fail(std::strerror(errno));
    // Closes the descriptor on every return below, the failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    // The sign is checked before the cast, which would turn a negative size into a huge one.
    if (st.st_size < 0 || (whole && static_cast<unsigned long long>(st.st_size) > maxBytes))
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    // The size is a hint only: files under /proc say 0, and a file may grow
    // while it is read; the bound holds for what is actually read.
    std::string text;
    text.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    char chunk[65536];
    for (;;) {
        // A whole read asks for full chunks so that bytes past the limit show up and are refused.
        // A start read asks only for what is left: with maxBytes 100000 and full reads, 65536,
        // then 34464, then it stops.
        const size_t room = whole ? sizeof chunk : std::min(sizeof chunk, maxBytes - text.size());
        if (room == 0) break;
        const ssize_t n = ::read(fd, chunk, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        // text never grows past maxBytes, so this subtraction cannot wrap.
        if (static_cast<size_t>(n) > maxBytes - text.size())
            return fail("larger than " + std::to_string(maxBytes) + " bytes");
        text.append(chunk, static_cast<size_t>(n));
    }
    // The caller's bytes change only here, so a failed read leaves them as they were.
    bytes = std::move(text);
    return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& bytes, size_t maxBytes, std::string* error) {
    return readRegular(path, bytes, maxBytes, true, error);
}

bool ReadRegularFileStart(const std::string& path, std::string& bytes, size_t maxBytes, std::string* error) {
    return readRegular(path, bytes, maxBytes, false, error);
}

bool IsRegularFile(const std::string& path, std::string* error, size_t maxBytes) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = QuotedName(path) + ": " + why;
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    // Kept because the close may change errno before the message is made.
    const int statError = errno;
    ::close(fd);
    if (!known) return fail(std::strerror(statError));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    return true;
}

std::string UnreadableReason(const std::string& path, const std::string& error) {
    const std::string name = QuotedName(path) + ": ";
    // An error that does not begin with this path's quoted name comes back unchanged.
    return error.rfind(name, 0) == 0 ? error.substr(name.size()) : error;
}

bool ReadRegularFileNoFollow(const std::string& path, std::string& bytes, size_t maxBytes, std::string* error) {
    return readRegular(path, bytes, maxBytes, true, error, false);
}

}  // namespace kxplat
