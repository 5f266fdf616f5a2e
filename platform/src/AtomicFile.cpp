#include "kxplat/AtomicFile.h"

#include "kxplat/QuotedInput.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <csignal>
#include <signal.h>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kxplat {

namespace detail {

struct PendingOutput {
    std::atomic<int> state{0};  // kFree
    std::atomic<PendingOutput*> next{nullptr};
    size_t capacity = 0;
    char* path = nullptr;
};

}  // namespace detail

namespace {

using detail::PendingOutput;

std::atomic<bool> durable{true};

// The outputs not yet in place: every temporary a set holds, every folder it
// made and every scratch folder, in a list a signal handler may walk. An
// entry is taken for a path (kFilling while the path is copied in, then its
// kind) and given back (kFree) when the output is committed or given up; given-back
// entries are taken again for later paths, so the list grows no longer than
// the most outputs pending at once. Entries are never freed: the handler may
// stand anywhere in the list when it runs.
constexpr int kFree = 0;
constexpr int kFilling = 1;
constexpr int kTemporary = 2;
constexpr int kFolder = 3;
constexpr int kScratch = 4;

std::atomic<PendingOutput*> pendingOutputs{nullptr};

PendingOutput* enlist(const std::string& path, int kind) {
    for (PendingOutput* p = pendingOutputs.load(std::memory_order_acquire); p != nullptr;
         p = p->next.load(std::memory_order_acquire)) {
        int expected = kFree;
        if (p->capacity <= path.size() || !p->state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(p->path, path.c_str(), path.size() + 1);
        p->state.store(kind, std::memory_order_release);
        return p;
    }
    auto* p = new PendingOutput;
    p->capacity = path.size() + 1;
    p->path = new char[p->capacity];
    std::memcpy(p->path, path.c_str(), path.size() + 1);
    p->state.store(kind, std::memory_order_relaxed);
    PendingOutput* head = pendingOutputs.load(std::memory_order_relaxed);
    do {
        p->next.store(head, std::memory_order_relaxed);
    } while (!pendingOutputs.compare_exchange_weak(head, p, std::memory_order_release, std::memory_order_relaxed));
    return p;
}

void delist(PendingOutput* p) {
    if (p != nullptr) p->state.store(kFree, std::memory_order_release);
}

// Removes the folder `name` below the folder `parent` with all it holds,
// with the calls a signal handler may make (the entries read as the kernel
// gives them). Links are removed, not followed.
void removeTree(int parent, const char* name, int depth) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    // Entries removed while the folder is read may move the others: it is
    // read again from its start until a pass finds nothing left to remove.
    for (int pass = 0; pass < 64; ++pass) {
        bool removed = false;
        ::lseek(fd, 0, SEEK_SET);
        alignas(8) char entries[1024];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
                at += entry->d_reclen;
                const char* entryName = entry->d_name;
                if (entryName[0] == '.' && (entryName[1] == '\0' || (entryName[1] == '.' && entryName[2] == '\0')))
                    continue;
                if (entry->d_type == DT_DIR && depth < 32) removeTree(fd, entryName, depth + 1);
                else ::unlinkat(fd, entryName, 0);
                removed = true;
            }
        }
        if (!removed) break;
    }
    ::close(fd);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// The signals that end a tool, and the handler that removes its pending
// outputs before the signal ends it as it would have.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeOutputsAndEnd(int signal) {
    const int saved = errno;
    RemovePendingOutputs();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(signal);
    errno = saved;  // not reached: the default action ends the process
}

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
int openTemporary(const std::string& target, std::string& temporary, PendingOutput*& pending) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        pending = enlist(temporary, kTemporary);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return fd;
        const int code = errno;
        delist(pending);
        pending = nullptr;
        errno = code;
        if (code != EEXIST) return -1;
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

void RemovePendingOutputs() noexcept {
    // The temporaries first, then the folders, innermost first: the list is
    // newest first, and a folder taken again for a later path may stand
    // before its own subfolders, so the folders are gone over until none
    // more goes (each pass removes at least one, or stops).
    PendingOutput* const head = pendingOutputs.load(std::memory_order_acquire);
    for (PendingOutput* p = head; p != nullptr; p = p->next.load(std::memory_order_acquire))
        if (p->state.load(std::memory_order_acquire) == kTemporary) ::unlink(p->path);
    for (PendingOutput* p = head; p != nullptr; p = p->next.load(std::memory_order_acquire))
        if (p->state.load(std::memory_order_acquire) == kScratch) removeTree(AT_FDCWD, p->path, 0);
    for (bool removed = true; removed;) {
        removed = false;
        for (PendingOutput* p = head; p != nullptr; p = p->next.load(std::memory_order_acquire)) {
            if (p->state.load(std::memory_order_acquire) != kFolder || ::rmdir(p->path) != 0) continue;
            int expected = kFolder;
            removed = p->state.compare_exchange_strong(expected, kFree) || removed;
        }
    }
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/" + prefix + ".XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    entry_ = enlist(path_, kScratch);
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    removeTree(AT_FDCWD, path_.c_str(), 0);
    delist(entry_);
}

void RemovePendingOutputsOnSignals() {
    for (int signal : kEndSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;  // kept ignored (nohup)
        struct sigaction action {};
        action.sa_handler = removeOutputsAndEnd;
        sigemptyset(&action.sa_mask);
        for (int other : kEndSignals) sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
    // A write past the file size limit fails with EFBIG and is reported as
    // any failed write is, in place of the signal ending the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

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
    for (const Staged& s : staged_) {
        ::unlink(s.temporary.c_str());
        delist(s.pending);
    }
    staged_.clear();
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) ::rmdir(it->c_str());
    forgetFolders();
}

void AtomicFileSet::forgetFolders() {
    for (PendingOutput* p : folderEntries_) delist(p);
    folderEntries_.clear();
    folders_.clear();
}

bool AtomicFileSet::MakeFolders(const std::string& path, std::string* error) {
    const size_t before = folders_.size();
    const bool made = kxplat::MakeFolders(path, error, &folders_);
    for (size_t i = before; i < folders_.size(); ++i) folderEntries_.push_back(enlist(folders_[i], kFolder));
    return made;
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
    PendingOutput* pending = nullptr;
    const int fd = openTemporary(target, temporary, pending);
    // The file is named, not the folder the temporary would have stood in:
    // it is what could not be written, and the reason says why.
    if (fd < 0) return fail("cannot write", target, errno);

    auto discard = [&](const char* what) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        delist(pending);
        return fail(what, target, code);
    };
    if (hadFile && S_ISREG(old.st_mode) && ::fchmod(fd, (old.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)
        return discard("cannot keep the permissions of");
    if (!writeAll(fd, bytes)) return discard("cannot write");
    if (durable && ::fsync(fd) != 0) return discard("cannot flush");
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        delist(pending);
        return fail("cannot write", target, code);
    }
    for (Staged& s : staged_) {
        if (s.target != target) continue;
        ::unlink(s.temporary.c_str());
        delist(s.pending);
        s.temporary = temporary;
        s.pending = pending;
        return true;
    }
    staged_.push_back({target, temporary, pending});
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
            forgetFolders();  // they hold the files renamed
            abandon();
            return false;
        }
        // Given back once renamed: a signal between the two finds no
        // temporary to remove.
        delist(s.pending);
        const std::string folder = folderOf(s.target);
        bool seen = false;
        for (const std::string& f : folders) seen = seen || f == folder;
        if (!seen) folders.push_back(folder);
    }
    staged_.clear();
    forgetFolders();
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
