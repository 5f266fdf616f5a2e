/*
 * Works out the user's data folders from the environment and makes folders on request. The game
 * and bundle folders both hang below UserLibraryRoot, which takes XDG_DATA_HOME first and then the
 * home folder; when neither is known, an empty string passes up through all of them.
 */
#include "kxplat/UserPaths.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxplat {

namespace {
// A lone "/" is kept, since stripping it would leave an empty path.
std::string stripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return stripTrailingSlashes(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
        return stripTrailingSlashes(pw->pw_dir);
    return {};
}
}  // namespace

std::string UserLibraryRoot() {
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return stripTrailingSlashes(xdg);
    std::string home = homeFolder();
    if (home.empty()) return {};
    // Joining as below would give "//.local/share".
    if (home == "/") return "/.local/share";
    return home + "/.local/share";
}

std::string GameFolder() {
    std::string root = UserLibraryRoot();
    if (root.empty()) return {};
    return root + "/" + kGameFolderName;
}

std::string BundleConfigFolder(const std::string& bundleId) {
    std::string root = UserLibraryRoot();
    if (root.empty()) return {};
    return root + "/" + bundleId;
}

bool EnsureFolder(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over the leading slash: "/a/b" gives "/a", then "/a/b".
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        // EEXIST is also reported for a file in the way, so the stat at the end decides whether
        // the path is a folder. Parents made before a failure stay.
        if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kxplat
