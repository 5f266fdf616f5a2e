/*
 * Finds files relative to the running program: resources in a Resources folder next to the
 * executable's folder, and helper programs beside the executable itself. These paths all start
 * from ExecutablePath, which prefers the mutex-guarded override to the link /proc/self/exe. The
 * two bundle lookups test the disk and answer an empty string when nothing suitable is there.
 * FileBesideLibraryHolding takes another route and asks the dynamic loader which library contains
 * an address.
 */
#include "kxplat/BundlePaths.h"

#include <climits>
#include <dlfcn.h>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kxplat {

namespace {
std::mutex g_overrideMutex;
std::string g_executableOverride;

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Removes "." and ".." components without touching the file system, so a
// bundle reached through a symbolic link keeps its own path.
std::string normalise(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t next = path.find('/', i);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(i, next - i);
        i = next + 1;
        if (part.empty() || part == ".") continue;
        // A ".." with nothing left to remove is dropped, so the path cannot climb above the root:
        // "/opt/app/bin/.." becomes "/opt/app", and "/.." becomes "/". A relative input also comes
        // out with a leading slash.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}
}  // namespace

std::string ExecutablePath() {
    {
        std::lock_guard<std::mutex> lock(g_overrideMutex);
        if (!g_executableOverride.empty()) return g_executableOverride;
    }
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so one byte is held back for the one added below.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return {};
    buffer[n] = '\0';
    return buffer;
}

std::string ExecutableFolder() { return folderOf(ExecutablePath()); }

std::string BundleContentsFolder() { return normalise(ExecutableFolder() + "/.."); }

std::string BundleResourcesFolder() { return BundleContentsFolder() + "/Resources"; }

std::string BundleResourcePath(const std::string& name, const std::string& type) {
    // The ".." test is a plain text search, so a name like "a..b" is refused as well. Slashes are
    // allowed and reach into subfolders.
    if (name.empty() || name.find("..") != std::string::npos) return {};
    std::string file = name;
    if (!type.empty()) file += "." + type;
    std::string path = BundleResourcesFolder() + "/" + file;
    return isRegularFile(path) ? path : std::string();
}

std::string AuxiliaryExecutablePath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    std::string program = name;
    // "Viewer.app" is looked up as "Viewer". The size test keeps a name that is just ".app" from
    // becoming empty.
    if (program.size() > 4 && program.compare(program.size() - 4, 4, ".app") == 0)
        program.resize(program.size() - 4);
    std::string path = ExecutableFolder() + "/" + program;
    if (!isRegularFile(path) || ::access(path.c_str(), X_OK) != 0) return {};
    return path;
}

void SetExecutablePathForTesting(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    g_executableOverride = path;
}

std::string FileBesideLibraryHolding(const void* addressInside, const std::string& fileName) {
    Dl_info info {};
    if (dladdr(addressInside, &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string self = info.dli_fname;
    const std::string::size_type slash = self.rfind('/');
    if (slash == std::string::npos) return {};
    // The slash is kept as the separator: "/usr/lib/libx.so" with "data.bin" gives
    // "/usr/lib/data.bin". Whether that file exists is not tested.
    return self.substr(0, slash + 1) + fileName;
}

}  // namespace kxplat
