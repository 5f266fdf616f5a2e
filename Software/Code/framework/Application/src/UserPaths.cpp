/*
 * Builds paths in the user's game folder and the bundle and copies them into the caller's buffer.
 */
#include "velmora/UserPaths.h"

#include <cstring>
#include <string>

#include "kxplat/BundlePaths.h"
#include "kxplat/UserPaths.h"

namespace {
void copyPath(const std::string& path, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  // A path is never cut short: 10 characters need 11 bytes, and with less the result is an empty
  // string.
  if (path.empty() || path.size() + 1 > size) {
    buffer[0] = '\0';
    return;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
}
}  // namespace

void GetUserDataPath(const char* name, char* buffer, size_t size) {
  const std::string folder = kxplat::GameFolder();
  copyPath(folder.empty() ? std::string() : folder + "/" + (name ? name : ""), buffer, size);
}

void GetBundleResourcePath(const char* name, char* buffer, size_t size) {
  copyPath(name ? kxplat::BundleResourcePath(name) : std::string(), buffer, size);
}
