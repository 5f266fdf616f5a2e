// The configuration folder and the environment.
#include "TarvoSound.h"

#include "SoundHelpers.h"

#include "kxplat/BundlePaths.h"
#include "kxplat/UserPaths.h"

#include <cstdio>
#include <cstdlib>
#include "kxplat/QuotedInput.h"

extern "C" {

// Derives a configuration folder from the executable's file name and publishes it, with the
// temporary folder, through the process environment. Each variable that is set replaces an earlier
// value, and the closing lines on standard error show the outcome.
void KXSound_SetConfigDir(void) {
    const std::string identifier = tarvosound::ProgramIdentifier(kxplat::ExecutablePath());
    const std::string configHome = kxplat::BundleConfigFolder(identifier);
    const std::string temp = tarvosound::TemporaryFolder(std::getenv("TMPDIR"));
    // Without a home folder XDG_CONFIG_HOME is left as it was.
    if (!configHome.empty()) ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    ::setenv("temp", temp.c_str(), 1);
    ::setenv("tmp", temp.c_str(), 1);
    // Read back instead of printing configHome: when that is empty, the variable may still hold an
    // earlier value or be unset, which prints as an empty name.
    const char* shown = std::getenv("XDG_CONFIG_HOME");
    std::fprintf(stderr, "XDG_CONFIG_HOME=%s\n", kxplat::QuotedName(shown != nullptr ? shown : "").c_str());
    std::fprintf(stderr, "temp=%s\n", kxplat::QuotedName(temp).c_str());
}

int32_t KXSound_SetEnvironmentVariable(const char* name, const char* value) {
    if (name == nullptr || value == nullptr) return -1;
    return ::setenv(name, value, 1) == 0 ? 0 : -1;
}

}  // extern "C"
