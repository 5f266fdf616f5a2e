/*
 * Decodes, encodes, reads and writes the launcher's configuration file. ReadConfigFile collects
 * the bytes and hands them to ParseConfig, which picks a decoder by the first byte; the text
 * decoder runs ScanIntegers over a pattern built for that form and stores the values by position.
 * Decoding starts from a given set of values and overwrites only what the file supplies. Saving
 * goes the other way, from FormatConfig to an atomic write.
 */
#include "LauncherConfig.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "kxplat/AtomicFile.h"

namespace kxlauncher {

namespace {

constexpr size_t kFixedLayoutSize = 28;

// One pattern per text form; each extends the one before.
constexpr const char* kForm1Pattern =
    "width=%i\r\nheight=%i\r\nwindowed=%i\r\nlanguage=%i\r\nalienware=%i\r\nrumble=%i\r\n";
// The extras are appended in form order, and parseText pushes the matching fields in the same
// order, so pattern and field list must change together.
constexpr const char* kForm2Extra = "vsync=%i\r\n";
constexpr const char* kForm3Extra = "triggerswap=%i\r\njoystick=%i\r\n";
constexpr const char* kForm4Extra = "version=%i\r\n";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// One "%i" conversion at text[pos]; false when no number starts there.
bool scanInteger(std::string_view text, size_t& pos, int32_t& value) {
    size_t i = pos;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '0') {
        // The prefix counts only with a hexadecimal digit behind it: "0x1F" gives 31, while "0x"
        // alone scans as octal 0 and stops at the x.
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && digitValue(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        } else {
            base = 8;
        }
    }
    // For octal the leading 0 is still unread here, so a lone "0" counts as one digit and gives 0.
    size_t firstDigit = i;
    // Magnitudes beyond this are clamped; it exceeds every int32.
    constexpr uint64_t kCap = uint64_t{1} << 32;
    uint64_t magnitude = 0;
    while (i < text.size() && digitValue(text[i]) < base) {
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digitValue(text[i]));
        // Clamping at every step keeps the next multiplication within 64 bits however many digits
        // follow.
        if (magnitude > kCap) magnitude = kCap;
        ++i;
    }
    // A sign or blanks without digits fail, leaving pos and value untouched.
    if (i == firstDigit) return false;
    int64_t signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (signedValue > std::numeric_limits<int32_t>::max()) signedValue = std::numeric_limits<int32_t>::max();
    if (signedValue < std::numeric_limits<int32_t>::min()) signedValue = std::numeric_limits<int32_t>::min();
    value = static_cast<int32_t>(signedValue);
    pos = i;
    return true;
}

int32_t readLittleEndian32(std::string_view bytes, size_t offset) {
    uint32_t v = 0;
    // Going through unsigned char stops a byte such as 0x80 from sign-extending over the higher
    // bits. Bytes 00 05 00 00 give 0x500, or 1280.
    for (size_t k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + k])) << (8 * k);
    return static_cast<int32_t>(v);
}

void parseFixedLayout(std::string_view bytes, LauncherConfig& c) {
    // A short file gives the fields it holds completely; the rest keep their
    // defaults.
    int32_t* fields[] = {&c.width, &c.height, &c.windowed, &c.language, &c.alienware, &c.rumble};
    // Skips the four form bytes, of which ParseConfig tested only the first.
    size_t offset = 4;
    for (int32_t* field : fields) {
        // With 10 bytes the width at 4 to 7 is taken, but the height would end at 12, so the loop
        // stops.
        if (offset + 4 > bytes.size()) break;
        *field = readLittleEndian32(bytes, offset);
        offset += 4;
    }
    static_assert(4 + 6 * 4 == kFixedLayoutSize);
}

void parseText(std::string_view bytes, LauncherConfig& c) {
    const char form = bytes[0];
    // The digit is followed by a line break: carriage return and line feed,
    // or a line feed alone. Anything else: the text starts at byte 3, as the
    // writer places it.
    size_t start = 3;
    if (bytes.size() >= 2 && bytes[1] == '\n') start = 2;
    // Also catches a file of the digit alone, where substr would start past the end and throw.
    if (bytes.size() <= start) return;
    std::string_view text = bytes.substr(start);

    std::string pattern = kForm1Pattern;
    std::vector<int32_t*> fields = {&c.width, &c.height, &c.windowed, &c.language, &c.alienware, &c.rumble};
    // Each test adds to the ones before: form 3 expects nine values, form 4 ten.
    if (form >= '2') {
        pattern += kForm2Extra;
        fields.push_back(&c.vsync);
    }
    if (form >= '3') {
        pattern += kForm3Extra;
        fields.push_back(&c.triggerswap);
        fields.push_back(&c.joystick);
    }
    if (form >= '4') {
        pattern += kForm4Extra;
        fields.push_back(&c.version);
    }
    std::vector<int32_t> values = ScanIntegers(text, pattern);
    // Values pair with fields by position. If the height line is misspelt, only the width was
    // converted and the other fields keep their starting values.
    for (size_t k = 0; k < values.size() && k < fields.size(); ++k) *fields[k] = values[k];
}

}  // namespace

std::vector<int32_t> ScanIntegers(std::string_view text, std::string_view pattern) {
    std::vector<int32_t> values;
    size_t pos = 0;
    for (size_t p = 0; p < pattern.size(); ++p) {
        char pc = pattern[p];
        // White space matches loosely, so the "\r\n" in the patterns also accepts bare line feeds.
        if (isSpace(pc)) {
            while (pos < text.size() && isSpace(text[pos])) ++pos;
        } else if (pc == '%' && p + 1 < pattern.size() && pattern[p + 1] == 'i') {
            ++p;
            int32_t value = 0;
            // A mismatch ends the whole scan, since a later value would land in the wrong field.
            if (!scanInteger(text, pos, value)) break;
            values.push_back(value);
        } else {
            if (pos >= text.size() || text[pos] != pc) break;
            ++pos;
        }
    }
    return values;
}

LauncherConfig ParseConfig(std::string_view bytes) { return ParseConfig(bytes, LauncherConfig{}); }

LauncherConfig ParseConfig(std::string_view bytes, const LauncherConfig& start) {
    LauncherConfig config = start;
    if (bytes.empty()) return config;
    const char form = bytes[0];
    if (form == 0) {
        parseFixedLayout(bytes, config);
    } else if (form >= '1' && form <= '4') {
        parseText(bytes, config);
    }
    return config;
}

std::string FormatConfig(const LauncherConfig& c) {
    char buffer[512];
    int n = std::snprintf(buffer, sizeof(buffer),
                          "%i\r\nwidth=%i\r\nheight=%i\r\nwindowed=%i\r\nlanguage=%i\r\nalienware=%i\r\nrumble=%i\r\n"
                          "vsync=%i\r\ntriggerswap=%i\r\njoystick=%i\r\nversion=%i\r\n",
                          4, c.width, c.height, c.windowed, c.language, c.alienware, c.rumble, c.vsync, c.triggerswap,
                          c.joystick, c.version);
    // A negative count reports an encoding error; cast to size_t it would become a huge length.
    if (n < 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

ConfigFileResult ReadConfigFile(const std::string& path) { return ReadConfigFile(path, LauncherConfig{}); }

ConfigFileResult ReadConfigFile(const std::string& path, const LauncherConfig& start) {
    ConfigFileResult result;
    result.config = start;
    if (path.empty()) return result;
    // A file that cannot be read counts as none: the defaults stand, in
    // silence (the status only tells what was in its place).
    auto unreadable = [&]() {
        result.status = ConfigFileStatus::Unreadable;
        return result;
    };
    // Non-blocking: a pipe in the file's place must not hang the launcher.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        return unreadable();
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return unreadable();
    }
    // Checked on the open descriptor, not the path, so the file tested is the one read.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = ConfigFileStatus::NotAFile;
        return result;
    }
    std::string bytes;
    char chunk[4096];
    // Read up to 64 KiB, not whole: the forms take under 200 bytes, and a
    // file larger than memory, held whole, would end the program
    // (docs/launcher-config-file.md).
    constexpr size_t kMaxBytes = 1 << 16;
    // Tested before each read, so after short reads the last chunk can carry the total up to 4095
    // bytes past kMaxBytes.
    while (bytes.size() < kMaxBytes) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return unreadable();
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    // Reached with an empty file too: no bytes decode to the start values, and the status is Read.
    result.config = ParseConfig(bytes, start);
    result.status = ConfigFileStatus::Read;
    return result;
}

LauncherConfig LoadConfigFile(const std::string& path) { return ReadConfigFile(path).config; }

bool SaveConfigFile(const std::string& path, const LauncherConfig& config, std::string* error) {
    if (path.empty()) {
        if (error != nullptr) *error = "no configuration path";
        return false;
    }
    return kxplat::WriteFileAtomically(path, FormatConfig(config), error);
}

}  // namespace kxlauncher
