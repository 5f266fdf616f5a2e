// The settings-store file and the ini text: whatever the file holds, the
// store either reads it or sets it aside and starts empty, and then works; an
// ini file reads any text, and its rewritten text reads back to itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/AtomicFile.h"
#include "support/IniFile.h"
#include "support/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvo;
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/settings-fuzz-" + std::to_string(::getpid());
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string store = folder + "/store", iniPath = folder + "/fuzz.ini";
    SettingsStore s(store);
    s.CreateKey(SettingsRoot::Users, "\\made");
    if (!WRITE_FILE_ATOMICALLY(store, input)) return 0;
    s.Read(SettingsRoot::CurrentUser, "\\Software\\Ludomat\\Version 7\\Preferences", "Warning");
    if (!s.Write(SettingsRoot::CurrentUser, "\\k", "v", SettingsValue::Real(1.5))) std::abort();
    const auto v = s.Read(SettingsRoot::CurrentUser, "\\k", "v");
    if (!v || v->real != 1.5) std::abort();

    if (!WRITE_FILE_ATOMICALLY(iniPath, input)) return 0;
    CINIFILE ini;
    if (!ini.Open(iniPath)) std::abort();
    const std::string text = ini.Text();
    WRITE_FILE_ATOMICALLY(iniPath, text);
    CINIFILE again;
    if (!again.Open(iniPath) || again.Text() != text) std::abort();
    MYSTRTOFLOAT(input);
    return 0;
}
