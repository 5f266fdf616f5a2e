#pragma once
// Where per-user data lives. This is the only place that knows the Linux
// convention: the user library root is $XDG_DATA_HOME (when set to an
// absolute path), else $HOME/.local/share, else the account's home folder
// from the password database + "/.local/share".
#include <string>

namespace kxplat {

// The user library root, without a trailing slash; empty when no home
// folder can be found at all.
std::string UserLibraryRoot();

// The updated program's and the launcher's folder: root + "/Velmora Dunmere".
std::string GameFolder();

// A program's configuration folder named by its bundle identifier:
// root + "/" + bundleId.
std::string BundleConfigFolder(const std::string& bundleId);

// The name of the game folder under the user library root.
inline constexpr const char* kGameFolderName = "Velmora Dunmere";

// Creates a folder and its missing parents (with `mode`, before the umask).
// True when the folder exists afterwards.
bool EnsureFolder(const std::string& path, unsigned mode = 0755);

}  // namespace kxplat
