#pragma once
// "velmora.cfg": the player's display and controller choices and which
// program the launcher starts. The launcher reads and writes it; the updated
// game program reads it too.
//
// The first byte gives the form of the file:
//   0        fixed layout, 28 bytes little-endian: int32 form, width, height,
//            windowed, language, alienware, rumble
//   "1".."4" text: the digit, a line break, then key=value lines in a fixed
//            order (form 2 adds vsync, form 3 triggerswap and joystick, form 4
//            version)
// Anything else leaves every value at its default. The writer always produces
// form 4 with carriage return and line feed after every line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kxlauncher {

struct LauncherConfig {
    int32_t width = 0;
    int32_t height = 0;
    int32_t windowed = 0;
    int32_t language = 0;
    int32_t alienware = 0;  // no control in the launcher, carried through
    int32_t rumble = 0;
    int32_t vsync = 1;
    int32_t triggerswap = 0;
    int32_t joystick = 0;   // no control in the launcher, carried through
    int32_t version = 0;    // 0 the updated game, non-zero the original version

    bool operator==(const LauncherConfig&) const = default;
};

// The configuration file's name inside the game folder.
inline constexpr const char* kConfigFileName = "velmora.cfg";

// Decodes the bytes of a configuration file. Never fails: whatever the bytes
// do not supply keeps its default (a short or unknown file gives defaults).
LauncherConfig ParseConfig(std::string_view bytes);
// The same over other starting values (the game program has its own).
LauncherConfig ParseConfig(std::string_view bytes, const LauncherConfig& start);

// The form-4 text of a configuration.
std::string FormatConfig(const LauncherConfig& config);

// Scans `text` with a scanf-style pattern holding only literal characters,
// white space (which matches any run of white space, also none) and "%i"
// conversions (optional sign, 0x for hexadecimal, a leading 0 for octal).
// Returns the values converted before the first mismatch. Values beyond the
// int32 range are clamped to it.
std::vector<int32_t> ScanIntegers(std::string_view text, std::string_view pattern);

// How reading the file went. Every status but Read gives the defaults, with
// no message: a file that cannot be read counts as none.
enum class ConfigFileStatus {
    Read,        // the file's bytes gave the values
    Missing,     // no file (the first start)
    NotAFile,    // a pipe, device or folder in its place (never read)
    Unreadable,  // there, but it cannot be opened or read (no permission, a link loop, a read error)
};

struct ConfigFileResult {
    LauncherConfig config;
    ConfigFileStatus status = ConfigFileStatus::Missing;
};

// Reads the file at `path` without ever blocking: it is opened non-blocking
// and only a regular file is read.
ConfigFileResult ReadConfigFile(const std::string& path);
// The same, starting from other values than the launcher's.
ConfigFileResult ReadConfigFile(const std::string& path, const LauncherConfig& start);

// The values of ReadConfigFile: defaults when the file is missing or unreadable.
LauncherConfig LoadConfigFile(const std::string& path);

// Writes `config` in form 4 to `path`, replacing the whole old content
// atomically: a failed write leaves the old file as it was.
// Returns false (and sets *error when given) when the file cannot be written.
bool SaveConfigFile(const std::string& path, const LauncherConfig& config, std::string* error = nullptr);

}  // namespace kxlauncher
