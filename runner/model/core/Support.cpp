#include "core/Support.h"

#include "core/RunnerLog.h"

#include "kxplat/BundlePaths.h"
#include "kxplat/Dialogs.h"
#include "kxplat/Spawn.h"
#include "kxplat/UserPaths.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "kxplat/QuotedInput.h"

extern char** environ;

namespace tarvo {

std::string TEMPMAIN;
std::string TEMPDIR;
int64_t TIMING_START = 0;

namespace {

std::mt19937& rng() {
    static std::mt19937 gen(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}

int randomBelow(int n) { return static_cast<int>(rng()() % static_cast<uint32_t>(n)); }

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}


// Removes the entries of the open folder `dirFd` and then nothing else;
// never follows a symbolic link.
void removeContents(int dirFd) {
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            int sub = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) removeContents(sub);
            ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR);
        } else {
            ::unlinkat(::dirfd(dir), name, 0);
        }
    }
    ::closedir(dir);
}

constexpr const char kTempPrefix[] = "zq_ttt_";
constexpr const char kRunningMark[] = ".running";  // locked while the folder's runner runs

int& runningLock() {
    static int fd = -1;
    return fd;
}

// The folder waits for its first use (MAKETEMPDIR_ON_FIRST_USE), and what is
// to be written into it then.
bool g_tempDirPending = false;
std::vector<std::function<void()>>& pendingWrites() {
    static std::vector<std::function<void()>> writes;
    return writes;
}

// Marks `folder` as in use for as long as this process lives: a lock on a
// file inside it, which the system releases however the process ends. The
// file gets its name only once locked, so no other runner sees it unlocked.
void holdFolder(const std::string& folder) {
    if (runningLock() >= 0) ::close(runningLock());
    const std::string mark = folder + "/" + kRunningMark, making = mark + ".new";
    int fd = ::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(making.c_str(), mark.c_str()) != 0)) {
        ::close(fd);
        ::unlink(making.c_str());
        fd = -1;
    }
    runningLock() = fd;
}

// Removes the temporary folders under `base` that runners killed before
// their cleanup left behind: ours (same owner), marked, and the mark's lock
// held by no process. Folders without the mark are left alone.
void removeAbandonedFolders(const std::string& base) {
    DIR* dir = ::opendir(base.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> abandoned;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, sizeof kTempPrefix - 1, kTempPrefix) != 0) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(::dirfd(dir), (name + "/" + kRunningMark).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) abandoned.push_back(name);
        ::close(fd);
    }
    ::closedir(dir);
    for (const std::string& name : abandoned) DESTROYDIR(base, base + "/" + name);
}

}  // namespace

bool CREATETEMPDIR(const std::string& base) {
    TEMPMAIN = base;
    if (!kxplat::EnsureFolder(base, 0777)) return false;
    removeAbandonedFolders(base);
    std::string pattern = base + "/" + kTempPrefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) return false;
    TEMPDIR = buffer.data();
    holdFolder(TEMPDIR);
    return true;
}

void MAKETEMPDIR() {
    const char* env = std::getenv("temp");
    std::string base = env != nullptr ? std::string(env).substr(0, 255) : std::string();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty()) base = "/tmp";
    if (CREATETEMPDIR(base)) return;
    if (CREATETEMPDIR("/tmp")) return;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof(cwd)) != nullptr && CREATETEMPDIR(cwd)) return;
    TEMPDIR.clear();
    kxplat::ShowMessageDialog("Error", "Failed to create temp dir. This can cause serious problems with sounds, etc.",
                              kxplat::DialogKind::Error, {"OK"});
}

void DESTROYDIR(const std::string& root, const std::string& folder) {
    if (root.empty() || folder.empty()) return;
    if (folder.compare(0, root.size(), root) != 0) return;  // nothing outside root
    if (folder.size() > root.size() && folder[root.size()] != '/') return;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    removeContents(fd);
    ::rmdir(folder.c_str());
}

void DESTROYTEMPDIR() {
    g_tempDirPending = false;
    pendingWrites().clear();
    DESTROYDIR(TEMPDIR, TEMPDIR);
    if (runningLock() >= 0) ::close(runningLock());
    runningLock() = -1;
    TEMPDIR.clear();
    TEMPMAIN.clear();
}

const std::string& FILE_TEMPDIR() {
    if (g_tempDirPending) {
        g_tempDirPending = false;
        MAKETEMPDIR();
        std::vector<std::function<void()>> writes;
        writes.swap(pendingWrites());
        for (const std::function<void()>& write : writes) write();
    }
    return TEMPDIR;
}

void MAKETEMPDIR_ON_FIRST_USE() {
    if (TEMPDIR.empty()) g_tempDirPending = true;
}

bool TEMPDIR_PENDING() { return g_tempDirPending; }

void WHEN_TEMPDIR_MADE(std::function<void()> write) {
    if (g_tempDirPending)
        pendingWrites().push_back(std::move(write));
    else
        write();
}

std::string FILE_TEMPFILEWITHBASE(const std::string& base, const std::string& extension) {
    // Without a temporary folder there is no such name: the caller's write
    // then fails instead of landing in the root folder.
    if (FILE_TEMPDIR().empty()) return std::string();
    // The base and extension come from package data (a sound's file name and
    // type): a slash in them must not lead the name out of the folder.
    auto flat = [](std::string text) {
        for (char& c : text)
            if (c == '/') c = '_';
        return text;
    };
    const std::string safeBase = flat(base), safeExtension = flat(extension);
    std::string name;
    do {
        name = TEMPDIR + "/" + safeBase + std::to_string(randomBelow(100000)) + safeExtension;
    } while (exists(name));
    return name;
}

std::string FILE_GETEMBEDDEDRESOURCE(const std::string& name) {
    std::string path = kxplat::ExecutableFolder() + "/../Resources/" + name;
    if (!exists(path))
        kxplat::ShowMessageDialog("Confirm", "File \"" + kxplat::QuotedName(path) + "\" does NOT Exist!", kxplat::DialogKind::Confirmation,
                                  {"OK"});
    return path;
}

std::vector<std::string> SplitParameters(const std::string& parameters) {
    // Arguments are separated by blanks, line feeds and backspaces (a tab is
    // part of an argument). A word that begins with a double or a single
    // quote runs to the matching quote, which is dropped with the opening
    // one; what follows it up to the next separator belongs to the same
    // argument. Quotes inside a word are ordinary characters.
    auto separator = [](char c) { return c == ' ' || c == '\n' || c == '\b'; };
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = parameters.size();
    while (i < n) {
        while (i < n && separator(parameters[i])) ++i;
        if (i == n) break;
        std::string current;
        const char first = parameters[i];
        if (first == '"' || first == '\'') {
            const size_t close = parameters.find(first, i + 1);
            const size_t end = close == std::string::npos ? n : close;
            current.assign(parameters, i + 1, end - i - 1);
            i = close == std::string::npos ? n : close + 1;
        }
        while (i < n && !separator(parameters[i])) current.push_back(parameters[i++]);
        args.push_back(current);
    }
    return args;
}

bool FILE_SHELLEXECUTE(const std::string& file, const std::string& parameters, const std::string& folder,
                       bool wait) {
    if (IS_WEB_ADDRESS(file)) {
        // A web address: one argument to the desktop's opener.
        const kxplat::SpawnResult opened = kxplat::OpenWithDesktop(file);
        if (opened.started) kxplat::ReapWhenEnded(opened.pid);
        return opened.started;
    }
    std::vector<std::string> args = SplitParameters(parameters);
    if (folder.empty()) {
        const kxplat::SpawnResult started = kxplat::SpawnProgram(file, args, wait);
        if (started.started && !wait) kxplat::ReapWhenEnded(started.pid);
        return started.started;
    }

    // The program starts in `folder`: the same argument-list start, with a
    // change of folder in the child.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(file.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    int rc = file.find('/') == std::string::npos
                 ? ::posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), environ)
                 : ::posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (!wait) {
        kxplat::ReapWhenEnded(pid);  // no zombie stays behind it
        return true;
    }
    if (::waitpid(pid, &status, 0) < 0) return false;
    // A child that could not enter the folder or run the program ends with 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return false;
    return true;
}

bool IS_WEB_ADDRESS(const std::string& name) {
    auto startsWith = [&](const char* scheme) {
        const size_t n = std::strlen(scheme);
        if (name.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

namespace {
// The program's own count starts at its start (its static initialisation).
const std::chrono::steady_clock::time_point g_ticksOrigin = std::chrono::steady_clock::now();

uint32_t ownMilliseconds() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_ticksOrigin);
    return static_cast<uint32_t>(ms.count());
}

uint32_t (*g_millisecondSource)() = nullptr;

uint32_t milliseconds32() { return g_millisecondSource ? g_millisecondSource() : ownMilliseconds(); }

int64_t ticks32() { return static_cast<int64_t>(static_cast<uint32_t>(milliseconds32() * 1000u)); }
}  // namespace

uint32_t TIMING_MILLISECONDS() { return milliseconds32(); }
void TIMING_SET_MILLISECOND_SOURCE(uint32_t (*source)()) { g_millisecondSource = source; }

void TIMING_INIT() { TIMING_START = ticks32(); }
int64_t TIMING_TIME() { return ticks32() - TIMING_START; }

void TIMING_SLEEP(int64_t us) {
    if (us <= 0) return;
    const int64_t start = TIMING_TIME();
    const int64_t target = start + us;
    if (us >= 2000) std::this_thread::sleep_for(std::chrono::milliseconds((us - 1000) / 1000));
    for (;;) {
        const int64_t now = TIMING_TIME();
        if (now >= target || now < start) break;
    }
}

std::string STRING_REPLACE_HASH(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#') {
            if (i > 0 && text[i - 1] == '\\' && !out.empty() && out.back() == '\\')
                out.back() = '#';
            else
                out.push_back('\r');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::vector<std::string> SplitCommaText(const std::string& text) {
    std::vector<std::string> fields;
    size_t i = 0;
    const size_t n = text.size();
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (i < n && isBlank(text[i])) ++i;
    while (i < n) {
        std::string field;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(text[i++]);
            }
        } else {
            while (i < n && text[i] != ',' && !isBlank(text[i])) field.push_back(text[i++]);
        }
        fields.push_back(field);
        while (i < n && isBlank(text[i])) ++i;
        if (i < n && text[i] == ',') {
            ++i;
            while (i < n && isBlank(text[i])) ++i;
            if (i == n) fields.emplace_back();
        }
    }
    return fields;
}

namespace {
int32_t decimal(const std::string& s) {
    size_t used = 0;
    long v = 0;
    try {
        v = std::stol(s, &used, 10);
    } catch (const std::exception&) {
        throw std::invalid_argument("'" + s + "' is not a valid integer value");
    }
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX)
        throw std::invalid_argument("'" + s + "' is not a valid integer value");
    return static_cast<int32_t>(v);
}
}  // namespace

TFONTDESC STRINGTOFONT(const std::string& description) {
    std::vector<std::string> f = SplitCommaText(description);
    if (f.size() < 7) throw std::out_of_range("List index out of bounds");
    TFONTDESC font;
    font.name = f[0];
    font.size = decimal(f[1]);
    font.color = decimal(f[2]);
    font.bold = f[3] == "1";
    font.italic = f[4] == "1";
    font.strikeout = f[5] == "1";
    font.underline = f[6] == "1";
    return font;
}

}  // namespace tarvo
