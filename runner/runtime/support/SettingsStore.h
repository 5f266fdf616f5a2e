#pragma once
// The settings store: the runner's registry of keys and values, one for the
// whole runner, kept in one text file that outlives it. The registry
// built-ins, the high-score table and the secure-mode test all use it.
//
// - Four roots (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT,
//   HKEY_USERS), each a tree of keys addressed by backslash paths
//   ("\Software\Ludomat\7"); empty path parts are ignored.
// - Values by name within a key: text, real (kept bit for bit) or boolean.
// - Key and value names compare ignoring ASCII case; a key keeps the spelling
//   it was created with.
// - Every operation locks the file (a lock file beside it), reads it, and a
//   change is written through a temporary file and a rename before the lock
//   is released: two processes see each other's writes, and none is lost.
// - A file that cannot be understood is moved aside (".damaged" added to its
//   name), logged, and the store starts empty.
//
// File form (version 1), one item a line, names and texts percent-escaped:
//   KXSETTINGS 1
//   [HKEY_CURRENT_USER\Software\Ludomat\7]
//   s Name=text
//   r Score=3FB999999999999A      (the real's 64 bits in hex)
//   b Warning=1
#include <cstdint>
#include <optional>
#include <string>

namespace tarvo {

enum class SettingsRoot : int32_t { CurrentUser = 0, LocalMachine = 1, ClassesRoot = 2, Users = 3 };

struct SettingsValue {
    enum class Type { Text, Real, Boolean } type = Type::Text;
    std::string text;
    double real = 0.0;
    bool boolean = false;

    static SettingsValue Text(std::string t) { return {Type::Text, std::move(t), 0.0, false}; }
    static SettingsValue Real(double r) { return {Type::Real, {}, r, false}; }
    static SettingsValue Boolean(bool b) { return {Type::Boolean, {}, 0.0, b}; }
};

class SettingsStore {
public:
    explicit SettingsStore(std::string path) : path_(std::move(path)) {}

    // The runner's store: "settings.kxreg" in the program's configuration
    // folder (kxplat::BundleConfigFolder of the executable's name).
    static SettingsStore& Runner();
    // Points Runner() at another file (tests); empty restores the default.
    static void SetRunnerPathForTesting(const std::string& path);

    const std::string& Path() const { return path_; }

    bool KeyExists(SettingsRoot root, const std::string& key) const;
    // Creates the key and every missing key above it; false when the store
    // cannot be written.
    bool CreateKey(SettingsRoot root, const std::string& key);
    // The value, or nothing when the key or the value is missing.
    std::optional<SettingsValue> Read(SettingsRoot root, const std::string& key, const std::string& name) const;
    // Creates the key when missing and replaces any value of that name;
    // false when the store cannot be written.
    bool Write(SettingsRoot root, const std::string& key, const std::string& name, const SettingsValue& value);

private:
    std::string path_;
};

// Secure mode from the preferences of the settings store: on only when
// "Warning" is true and "LudomatRunning" is not false (root
// HKEY_CURRENT_USER, key "\Software\Ludomat\Version 7\Preferences").
bool SECURE_MODE_FROM_STORE(const SettingsStore& store);

// Sets SECURE_MODE once at start-up from the runner's store.
void GETSECURE();

}  // namespace tarvo
