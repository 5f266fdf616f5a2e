/*
 * Keeps keys and typed values in a text file that is read whole for each operation and written
 * whole for a change; no contents are cached between calls. KeyExists, CreateKey, Read and Write
 * each take a StoreLock, let load parse the file into a Contents, and look up or change that copy;
 * a change is serialised back before the lock goes. parse and serialise must stay exact
 * counterparts, because a single line that parse rejects makes load put the whole file aside.
 * Lookups use lower-cased ids and names, while the spelling is kept separately for writing.
 */
#include "support/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "kxplat/BundlePaths.h"
#include "kxplat/UserPaths.h"
#include "support/AtomicFile.h"
#include "kxplat/QuotedInput.h"

namespace tarvo {
namespace {

constexpr const char* kHeader = "KXSETTINGS 1";
constexpr const char* kRootNames[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS"};

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 characters pass through
// untouched.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Escapes the characters that carry structure in the file: a line break would end the item, "="
// would end the name, and "%" itself has to stay distinguishable. "a=b" becomes "a%3Db" and "50%"
// becomes "50%25".
std::string escape(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The byte has to be unsigned: a negative char would pass the test for control characters and
    // index outside the hex digits.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || c == '\\') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] != '%') {
            out += s[k];
            continue;
        }
        // Both digits must still be there: "%41" passes with k = 0 and size 3, "%4" fails.
        if (k + 2 >= s.size()) return false;
        const int hi = hexValue(s[k + 1]), lo = hexValue(s[k + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        k += 2;
    }
    return true;
}

// A key path as its parts, empty parts dropped.
std::vector<std::string> splitKey(const std::string& key) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : key) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The store in memory: keys by root and lower-case path, each with its
// spelling and its values in the order written.
struct Key {
    std::string spelling;  // parts joined by backslashes
    std::vector<std::pair<std::string, SettingsValue>> values;
};
struct Contents {
    std::map<std::string, Key> keys;  // "root\lower\path"

    // Builds the map key from the first count parts: root 0 with "Software" and "Ludomat" gives
    // "0\software\ludomat" for 2 and plain "0" for 0, which stands for the root itself.
    static std::string id(SettingsRoot root, const std::vector<std::string>& parts, size_t count) {
        std::string s = std::to_string(static_cast<int>(root));
        for (size_t k = 0; k < count; ++k) s += "\\" + lower(parts[k]);
        return s;
    }
    // The pointer leads into the map and stays valid while other keys are added. A root is found
    // only once it or something below it has been created.
    Key* find(SettingsRoot root, const std::string& key) {
        auto parts = splitKey(key);
        auto it = keys.find(id(root, parts, parts.size()));
        return it == keys.end() ? nullptr : &it->second;
    }
    Key& create(SettingsRoot root, const std::string& key) {
        auto parts = splitKey(key);
        Key* last = nullptr;
        std::string spelling;
        // Starts at 0 and includes the full length, so the root and each key on the way are
        // entered too, and an empty path still yields the root. "\Software\Ludomat\7" touches four
        // ids.
        for (size_t n = 0; n <= parts.size(); ++n) {
            if (n > 0) spelling += (n > 1 ? "\\" : "") + parts[n - 1];
            Key& k = keys[id(root, parts, n)];
            // A key already present keeps its first spelling; the root's stays empty.
            if (k.spelling.empty() && n > 0) k.spelling = spelling;
            last = &k;
        }
        return *last;
    }
};

std::string serialise(const Contents& c) {
    std::string out = std::string(kHeader) + "\n";
    // The map's order puts a key before those below it, as its id is a prefix of theirs. Reading
    // back relies on this: create would otherwise give a parent the spelling used in its child's
    // path.
    for (const auto& [id, key] : c.keys) {
        // One digit is enough because the roots are numbered 0 to 3; kRootNames has to keep the
        // order of SettingsRoot.
        const int root = id[0] - '0';
        std::string path;
        for (const auto& part : splitKey(key.spelling)) path += "\\" + escape(part);
        out += "[" + std::string(kRootNames[root]) + path + "]\n";
        for (const auto& [name, v] : key.values) {
            switch (v.type) {
            case SettingsValue::Type::Text: out += "s " + escape(name) + "=" + escape(v.text) + "\n"; break;
            case SettingsValue::Type::Real: {
                uint64_t bits;
                // The bit pattern is copied out instead of printing a decimal, so reading back
                // yields the same real without rounding: 1.0 is stored as 3FF0000000000000.
                std::memcpy(&bits, &v.real, sizeof bits);
                char hex[17];
                std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(bits));
                out += "r " + escape(name) + "=" + hex + "\n";
                break;
            }
            case SettingsValue::Type::Boolean: out += "b " + escape(name) + "=" + (v.boolean ? "1" : "0") + "\n"; break;
            }
        }
    }
    return out;
}

// The lines of a text as a line-by-line read gives them: split at each
// '\n', a last line without one included, none after a final '\n'. (A
// string stream would set up the stream library's locale at the start of
// every run that finds a store.)
class Lines {
public:
    // Keeps a reference, so the text must outlive the reader and a temporary must not be passed.
    explicit Lines(const std::string& text) : text_(text) {}
    bool Next(std::string& line) {
        if (at_ >= text_.size()) return false;
        const size_t end = std::min(text_.find('\n', at_), text_.size());
        line.assign(text_, at_, end - at_);
        // After a last line without a line break this lies one past the size, which the test at
        // the top of Next accepts as the end.
        at_ = end + 1;
        return true;
    }

private:
    const std::string& text_;
    size_t at_ = 0;
};

bool parse(const std::string& text, Contents& c) {
    Lines in(text);
    std::string line;
    // An empty file fails here as well and is treated as damaged.
    if (!in.Next(line) || line != kHeader) return false;
    Key* current = nullptr;
    while (in.Next(line)) {
        if (line.empty()) continue;
        if (line.front() == '[') {
            // A lone "[" fails this test too, so the line has at least two characters when the
            // brackets are cut off.
            if (line.back() != ']') return false;
            const std::string body = line.substr(1, line.size() - 2);
            const size_t slash = body.find('\\');
            const std::string rootName = body.substr(0, slash);
            int root = -1;
            for (int r = 0; r < 4; ++r)
                if (rootName == kRootNames[r]) root = r;
            if (root < 0) return false;
            std::string path;
            for (const auto& part : splitKey(slash == std::string::npos ? "" : body.substr(slash))) {
                std::string plain;
                if (!unescape(part, plain) || plain.empty()) return false;
                path += "\\" + plain;
            }
            current = &c.create(static_cast<SettingsRoot>(root), path);
            continue;
        }
        // The first "=" ends the name, since escape turns one inside a name into "%3D".
        const size_t eq = line.find('=');
        // A value before the first key line has nowhere to go and makes the file unreadable.
        if (!current || line.size() < 3 || line[1] != ' ' || eq == std::string::npos) return false;
        std::string name, raw = line.substr(eq + 1), text;
        if (!unescape(line.substr(2, eq - 2), name)) return false;
        SettingsValue v;
        switch (line[0]) {
        case 's':
            if (!unescape(raw, text)) return false;
            v = SettingsValue::Text(text);
            break;
        case 'r': {
            if (raw.size() != 16) return false;
            uint64_t bits = 0;
            for (char ch : raw) {
                const int d = hexValue(ch);
                if (d < 0) return false;
                bits = bits << 4 | static_cast<uint64_t>(d);
            }
            double r;
            std::memcpy(&r, &bits, sizeof r);
            v = SettingsValue::Real(r);
            break;
        }
        case 'b':
            if (raw != "0" && raw != "1") return false;
            v = SettingsValue::Boolean(raw == "1");
            break;
        default: return false;
        }
        current->values.emplace_back(name, v);
    }
    return true;
}

// Holds the store's lock file for the life of one operation.
class StoreLock {
public:
    // The lock sits on a file of its own because a write replaces the store by a rename, and a
    // lock on the replaced file would no longer keep out those who open the new one.
    explicit StoreLock(const std::string& path) {
        const std::string lock = path + ".lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The store's folder is made when it is missing (a start usually
        // finds it, and then makes no call for each of its parents).
        const size_t slash = path.rfind('/');
        if (fd_ < 0 && errno == ENOENT && slash != std::string::npos &&
            kxplat::EnsureFolder(path.substr(0, slash), 0700))
            fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Waits until the lock is free. It belongs to this descriptor, not to the process, so
        // calling one store operation from inside another on the same path would wait forever.
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

// Reads the store (under the lock); a damaged file is moved aside.
Contents load(const std::string& path) {
    Contents c;
    std::string text;
    if (!READ_WHOLE_FILE(path, text)) return c;
    if (parse(text, c)) return c;
    // The name is fixed, so a later damaged file takes the place of an earlier one.
    const std::string aside = path + ".damaged";
    const bool moved = std::rename(path.c_str(), aside.c_str()) == 0;
    const std::string message = "The settings store " + kxplat::QuotedName(path) + " could not be read; " +
                                (moved ? "it was moved to " + kxplat::QuotedName(aside) : "it could not be moved aside (" +
                                                                          std::string(std::strerror(errno)) + ")") +
                                " and the store starts empty.";
    LOG_ERROR(message, "SettingsStore");
    // The log lives in the run's temporary folder: the player hears of the
    // lost settings on standard error too, once a run.
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) std::fprintf(stderr, "%s\n", message.c_str());
    // Returns fresh contents because parse may have filled c with the keys before the bad line.
    return Contents{};
}

std::string& runnerPathOverride() {
    static std::string path;
    return path;
}

// The pointer leads into the vector of values and is lost when a value is appended.
SettingsValue* findValue(Key& key, const std::string& name) {
    const std::string wanted = lower(name);
    for (auto& [n, v] : key.values)
        if (lower(n) == wanted) return &v;
    return nullptr;
}

}  // namespace

SettingsStore& SettingsStore::Runner() {
    static SettingsStore store("");
    // The path is worked out on each call, so an override set or cleared later also reaches
    // references handed out before.
    if (!runnerPathOverride().empty()) {
        store.path_ = runnerPathOverride();
    } else {
        std::string program = kxplat::ExecutablePath();
        // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
        program = program.substr(program.rfind('/') + 1);
        store.path_ = kxplat::BundleConfigFolder(program.empty() ? "Tarvo70_Original" : program) + "/settings.kxreg";
    }
    return store;
}

void SettingsStore::SetRunnerPathForTesting(const std::string& path) { runnerPathOverride() = path; }

// Even this query can change the disk: the lock file is created when missing, and load may move a
// damaged store aside.
bool SettingsStore::KeyExists(SettingsRoot root, const std::string& key) const {
    StoreLock lock(path_);
    Contents c = load(path_);
    return c.find(root, key) != nullptr;
}

bool SettingsStore::CreateKey(SettingsRoot root, const std::string& key) {
    StoreLock lock(path_);
    Contents c = load(path_);
    // An existing key needs no write, so this succeeds even where the store cannot be written.
    if (c.find(root, key)) return true;
    c.create(root, key);
    return WRITE_FILE_ATOMICALLY(path_, serialise(c));
}

std::optional<SettingsValue> SettingsStore::Read(SettingsRoot root, const std::string& key,
                                                 const std::string& name) const {
    StoreLock lock(path_);
    Contents c = load(path_);
    Key* k = c.find(root, key);
    if (!k) return std::nullopt;
    if (SettingsValue* v = findValue(*k, name)) return *v;
    return std::nullopt;
}

bool SettingsStore::Write(SettingsRoot root, const std::string& key, const std::string& name,
                          const SettingsValue& value) {
    StoreLock lock(path_);
    Contents c = load(path_);
    Key& k = c.create(root, key);
    if (SettingsValue* v = findValue(k, name))
        *v = value;
    else
        k.values.emplace_back(name, value);
    // The result is computed before lock is destroyed, so the write happens while the lock is
    // held.
    return WRITE_FILE_ATOMICALLY(path_, serialise(c));
}

bool SECURE_MODE_FROM_STORE(const SettingsStore& store) {
    const std::string key = "\\Software\\Ludomat\\Version 7\\Preferences";
    const auto warning = store.Read(SettingsRoot::CurrentUser, key, "Warning");
    // The type counts as well: a real 1 or a text under "Warning" leaves the mode off.
    if (!warning || warning->type != SettingsValue::Type::Boolean || !warning->boolean) return false;
    const auto running = store.Read(SettingsRoot::CurrentUser, key, "LudomatRunning");
    // A missing or non-boolean value falls through to true.
    if (running && running->type == SettingsValue::Type::Boolean) return running->boolean;
    return true;
}

void GETSECURE() { SECURE_MODE = SECURE_MODE_FROM_STORE(SettingsStore::Runner()); }

}  // namespace tarvo
