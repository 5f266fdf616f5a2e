#include "kxplat/AtomicFile.h"

#include "kxplat/QuotedInput.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxplat {

namespace {

std::atomic<bool> durable{true};

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a symbolic link leads to; the path itself otherwise (also for a
// dangling link, which is then replaced by the new file).
std::string finalTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens a new temporary file beside `target`: ".<name>.<pid>.<n>.tmp".
int openTemporary(const std::string& target, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Removes the temporaries of `target` that processes which no longer run
// left behind (killed while writing). Ours and live writers' stay.
void removeStaleTemporaries(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string prefix = "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
    // Opened as a descriptor first: ThreadSanitizer sees an open make it, and
    // not an opendir (it then took the close for a race with whatever an
    // earlier descriptor of that number was, closed where it does not look).
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    DIR* dir = ::fdopendir(folderFd);
    if (dir == nullptr) {
        ::close(folderFd);
        return;
    }
    auto digits = [](const std::string& text, size_t from, size_t to) {
        if (from >= to) return false;
        for (size_t i = from; i < to; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        const size_t dot = name.find('.', prefix.size());
        if (dot == std::string::npos || !digits(name, prefix.size(), dot) || !digits(name, dot + 1, name.size() - 4))
            continue;
        if (dot - prefix.size() > 9) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name.substr(prefix.size(), dot - prefix.size())));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

}  // namespace

void SetAtomicWritesDurable(bool on) { durable = on; }

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, LinkAtPath link) {
    AtomicFileSet set(link);
    return set.Add(path, bytes, error) && set.Commit(error);
}

namespace {

// Makes `path`, and first the folders above it that are missing.
bool makeFolder(const std::string& path, std::string* error, std::vector<std::string>* made) {
    auto fail = [&](int code) {
        if (error != nullptr) *error = "cannot make the folder " + QuotedName(path) + ": " + std::strerror(code);
        return false;
    };
    auto exists = [&] {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return fail(errno);
        return S_ISDIR(st.st_mode) ? true : fail(ENOTDIR);
    };
    if (::mkdir(path.c_str(), 0777) == 0) {
        if (made != nullptr) made->push_back(path);
        return true;
    }
    if (errno == EEXIST) return exists();
    if (errno != ENOENT) return fail(errno);
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return fail(ENOENT);
    if (!makeFolder(path.substr(0, slash), error, made)) return false;
    if (::mkdir(path.c_str(), 0777) == 0) {
        if (made != nullptr) made->push_back(path);
        return true;
    }
    return errno == EEXIST ? exists() : fail(errno);
}

}  // namespace

bool MakeFolders(const std::string& path, std::string* error, std::vector<std::string>* made) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) {
        if (error != nullptr) *error = "no folder name given";
        return false;
    }
    return makeFolder(folder, error, made);
}

AtomicFileSet::~AtomicFileSet() { abandon(); }

void AtomicFileSet::abandon() {
    for (const Staged& s : staged_) ::unlink(s.temporary.c_str());
    staged_.clear();
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) ::rmdir(it->c_str());
    folders_.clear();
}

bool AtomicFileSet::MakeFolders(const std::string& path, std::string* error) {
    return kxplat::MakeFolders(path, error, &folders_);
}

bool AtomicFileSet::Add(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const char* what, const std::string& which, int code) {
        if (error != nullptr) *error = std::string(what) + " " + QuotedName(which) + ": " + std::strerror(code);
        return false;
    };
    if (path.empty()) {
        if (error != nullptr) *error = "no file name given";
        return false;
    }
    const std::string target = link_ == LinkAtPath::Follow ? finalTarget(path) : path;
    // A link being replaced lends the new file no permissions.
    struct stat old {};
    const bool hadFile = ::lstat(target.c_str(), &old) == 0;
    if (hadFile && S_ISDIR(old.st_mode)) return fail("cannot replace", target, EISDIR);
    // Only a regular file is replaced (or a link the writer replaces itself:
    // asked to, or one that leads nowhere): a device, FIFO or socket, at the
    // path or where a link leads, stays what it is.
    if (hadFile && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        if (error != nullptr) *error = "cannot replace " + QuotedName(target) + ": not a regular file";
        return false;
    }

    removeStaleTemporaries(target);
    std::string temporary;
    const int fd = openTemporary(target, temporary);
    // The file is named, not the folder the temporary would have stood in:
    // it is what could not be written, and the reason says why.
    if (fd < 0) return fail("cannot write", target, errno);

    auto discard = [&](const char* what) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(what, target, code);
    };
    if (hadFile && S_ISREG(old.st_mode) && ::fchmod(fd, (old.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)
        return discard("cannot keep the permissions of");
    if (!writeAll(fd, bytes)) return discard("cannot write");
    if (durable && ::fsync(fd) != 0) return discard("cannot flush");
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail("cannot write", target, code);
    }
    for (Staged& s : staged_) {
        if (s.target != target) continue;
        ::unlink(s.temporary.c_str());
        s.temporary = temporary;
        return true;
    }
    staged_.push_back({target, temporary});
    return true;
}

bool AtomicFileSet::AddMakingFolders(const std::string& path, std::string_view bytes, std::string* error) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error)) return false;
    return Add(path, bytes, error);
}

bool AtomicFileSet::Commit(std::string* error) {
    std::vector<std::string> folders;
    for (size_t i = 0; i < staged_.size(); ++i) {
        const Staged& s = staged_[i];
        if (::rename(s.temporary.c_str(), s.target.c_str()) != 0) {
            const int code = errno;
            if (error != nullptr) *error = "cannot replace " + QuotedName(s.target) + ": " + std::strerror(code);
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
            folders_.clear();  // they hold the files renamed
            abandon();
            return false;
        }
        const std::string folder = folderOf(s.target);
        bool seen = false;
        for (const std::string& f : folders) seen = seen || f == folder;
        if (!seen) folders.push_back(folder);
    }
    staged_.clear();
    folders_.clear();
    // The renames reach the disk with their folders; a folder that cannot be
    // flushed does not undo a completed write.
    if (!durable) return true;
    for (const std::string& f : folders) {
        const int folder = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return true;
}

}  // namespace kxplat
