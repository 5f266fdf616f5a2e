/*
 * Serves the script functions for stored settings and ini files, and registers them together with
 * the file and environment functions whose tables come from elsewhere. Two pieces of state last
 * between calls: the root used by the "_ext" registry functions and the single open ini file.
 * Registry calls go through shared read, write and existence helpers, which reach the settings
 * store. Ini calls first fetch the open file, and do nothing more than show a message when there
 * is none, so a script has to call ini_open before the others. Failures are shown as messages and
 * are not returned to the script.
 */
#include "functions/FunctionFile.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "core/RunGlobals.h"
#include "functions/FileHandles.h"
#include "functions/FileSystem.h"
#include "functions/FunctionRows.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "support/IniFile.h"
#include "support/SettingsStore.h"
#include "kxplat/QuotedInput.h"

namespace tarvo {
namespace {


// ---- Registry ----------------------------------------------------------------

SettingsRoot g_currentRoot = SettingsRoot::CurrentUser;

// Builds the key again on each call, so it follows the current GAME_ID. The number is the last
// part of the path, which keeps the values of games with different ids apart.
std::string gameKey() { return "\\Software\\Ludomat\\" + std::to_string(GAME_ID); }

// The result gets its type and default before the store is asked, so a missing value and a value
// of the wrong type end alike: registry_read_real on a stored text gives 0, and
// registry_read_string on a stored real gives "".
RVALUE readValue(SettingsRoot root, const std::string& key, const std::string& name, bool text) {
    RVALUE result = text ? RVALUE::String("") : real(0);
    // A value of the other type reads as the default.
    if (auto v = SettingsStore::Runner().Read(root, key, name)) {
        if (text && v->type == SettingsValue::Type::Text) result.str = v->text;
        if (!text && v->type == SettingsValue::Type::Real) result.real = v->real;
    }
    return result;
}

void writeValue(SettingsRoot root, const std::string& key, const std::string& name, const SettingsValue& value) {
    if (!SettingsStore::Runner().Write(root, key, name, value))
        ERROR_SHOW_ACTION("The settings store " + SettingsStore::Runner().Path() + " could not be written.", false);
}

// Asking creates the key, never the value.
RVALUE existsValue(SettingsRoot root, const std::string& key, const std::string& name) {
    // Failing to create the key already answers 0, and the value is then not looked up.
    if (!SettingsStore::Runner().CreateKey(root, key)) return real(0);
    return real(SettingsStore::Runner().Read(root, key, name) ? 1 : 0);
}

// Returns true when the write must be dropped, and has then already shown the message. The two
// "_ext" writes ask it because their key comes from the script; the plain writes use only
// gameKey() and do not.
bool refusedInSecureMode(const std::string& key) {
    if (!SECURE_MODE) return false;
    ERROR_SHOW_ACTION("In Secure mode you cannot write registry entries in " + key, false);
    return true;
}

RVALUE F_REGISTRYWRITESTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    writeValue(SettingsRoot::CurrentUser, gameKey(), a[0].str, SettingsValue::Text(a[1].str));
    return none();
}
RVALUE F_REGISTRYWRITEREAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    writeValue(SettingsRoot::CurrentUser, gameKey(), a[0].str, SettingsValue::Real(a[1].real));
    return none();
}
RVALUE F_REGISTRYREADSTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return readValue(SettingsRoot::CurrentUser, gameKey(), a[0].str, true);
}
RVALUE F_REGISTRYREADREAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return readValue(SettingsRoot::CurrentUser, gameKey(), a[0].str, false);
}
RVALUE F_REGISTRYEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return existsValue(SettingsRoot::CurrentUser, gameKey(), a[0].str);
}
RVALUE F_REGISTRYWRITESTRINGEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // In the "_ext" forms the key is the first argument, so name and value move up by one place.
    // The root is whatever registry_set_root chose last, so the same call can reach different
    // places.
    if (!refusedInSecureMode(a[0].str)) writeValue(g_currentRoot, a[0].str, a[1].str, SettingsValue::Text(a[2].str));
    return none();
}
RVALUE F_REGISTRYWRITEREALEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (!refusedInSecureMode(a[0].str)) writeValue(g_currentRoot, a[0].str, a[1].str, SettingsValue::Real(a[2].real));
    return none();
}
RVALUE F_REGISTRYREADSTRINGEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return readValue(g_currentRoot, a[0].str, a[1].str, true);
}
RVALUE F_REGISTRYREADREALEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return readValue(g_currentRoot, a[0].str, a[1].str, false);
}
RVALUE F_REGISTRYEXISTSEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return existsValue(g_currentRoot, a[0].str, a[1].str);
}
RVALUE F_REGISTRYSETROOT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t root = ROUND_INT32(a[0].real);
    // The number is cast straight to the enum, so the range test must match its values. Anything
    // outside 0 to 3, for example 7 or -1, falls back to the current user without a message.
    g_currentRoot = root >= 0 && root <= 3 ? static_cast<SettingsRoot>(root) : SettingsRoot::CurrentUser;
    return none();
}

// ---- Ini files -------------------------------------------------------------

std::unique_ptr<CINIFILE> g_ini;

constexpr const char* kIniRead = "Trying to read from undefined INI file";
constexpr const char* kIniWrite = "Trying to write to undefined INI file";
constexpr const char* kIniChange = "Trying to change undefined INI file";

// The open ini file, or null after the message.
CINIFILE* ini(const char* message) {
    // The pointer is only borrowed: g_ini keeps ownership, and the next ini_open or ini_close may
    // destroy the object. Use it within one call and do not store it.
    if (!g_ini) ERROR_SHOW_ACTION(message, false);
    return g_ini.get();
}

// Reads the path from g_ini, so it may only be called while a file is open. The callers ensure
// this by getting a non-null pointer from ini() first.
void reportIniWrite(bool written) {
    if (!written) ERROR_SHOW_ACTION("The INI file " + g_ini->Path() + " could not be written.", false);
}

RVALUE F_INIOPEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const std::string& name = a[0].str;
    // Either kind of slash is refused, so only a bare file name passes. This comes before the
    // reset below, so a refused name leaves the ini file that was open before still open and
    // usable.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        ERROR_SHOW_ACTION("INI files must be located in the same directory as the program", false);
        return none();
    }
    char cwd[4096];
    // If the working directory cannot be obtained, for instance because its path does not fit the
    // buffer, the bare name is used as a relative path.
    const std::string path = (::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : std::string()) + name;
    // The previous file is let go before the new one is read. After a failed Open there is
    // therefore no open file, and later ini calls report that instead of working on the old one.
    g_ini.reset();
    auto file = std::make_unique<CINIFILE>();
    if (!file->Open(path)) {
        ERROR_SHOW_ACTION("The INI file " + kxplat::QuotedName(path) + " could not be read.", false);
        return none();
    }
    g_ini = std::move(file);
    return none();
}

RVALUE F_INICLOSE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    g_ini.reset();
    return none();
}

RVALUE F_INIREADSTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CINIFILE* f = ini(kIniRead);
    if (!f) return none();
    // The script's default is placed in the variable that ReadString is given to fill.
    std::string value = a[2].str;
    f->ReadString(a[0].str, a[1].str, value);
    return RVALUE::String(value);
}

RVALUE F_INIREADREAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CINIFILE* f = ini(kIniRead);
    if (!f) return none();
    // The default makes the same trip through text as a stored number: it is formatted, then
    // parsed back. What the script receives is thus limited by the precision of INI_FORMAT_REAL,
    // even for a default.
    std::string value = INI_FORMAT_REAL(a[2].real);
    f->ReadString(a[0].str, a[1].str, value);
    return real(MYSTRTOFLOAT(value));
}

RVALUE F_INIWRITESTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CINIFILE* f = ini(kIniWrite)) reportIniWrite(f->WriteString(a[0].str, a[1].str, a[2].str));
    return none();
}

RVALUE F_INIWRITEREAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CINIFILE* f = ini(kIniWrite)) reportIniWrite(f->WriteString(a[0].str, a[1].str, INI_FORMAT_REAL(a[2].real)));
    return none();
}

RVALUE F_INIKEYEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CINIFILE* f = ini(kIniRead);
    // There are three outcomes: 1, 0, and an unset result when no file is open, so that "no file"
    // is not mistaken for "no such key".
    return f ? real(f->KeyExists(a[0].str, a[1].str) ? 1 : 0) : none();
}

RVALUE F_INISECTIONEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CINIFILE* f = ini(kIniRead);
    return f ? real(f->SectionExists(a[0].str) ? 1 : 0) : none();
}

RVALUE F_INIKEYDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CINIFILE* f = ini(kIniChange)) reportIniWrite(f->DeleteKey(a[0].str, a[1].str));
    return none();
}

RVALUE F_INISECTIONDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CINIFILE* f = ini(kIniChange)) reportIniWrite(f->EraseSection(a[0].str));
    return none();
}

// clang-format off
constexpr FunctionRow kRows[] = {
    // Registry.
    {"registry_write_string", F_REGISTRYWRITESTRING, 2},
    {"registry_write_real", F_REGISTRYWRITEREAL, 2},
    {"registry_read_string", F_REGISTRYREADSTRING, 1},
    {"registry_read_real", F_REGISTRYREADREAL, 1},
    {"registry_exists", F_REGISTRYEXISTS, 1},
    {"registry_write_string_ext", F_REGISTRYWRITESTRINGEXT, 3},
    {"registry_write_real_ext", F_REGISTRYWRITEREALEXT, 3},
    {"registry_read_string_ext", F_REGISTRYREADSTRINGEXT, 2},
    {"registry_read_real_ext", F_REGISTRYREADREALEXT, 2},
    {"registry_exists_ext", F_REGISTRYEXISTSEXT, 2},
    {"registry_set_root", F_REGISTRYSETROOT, 1},
    // Ini files.
    {"ini_open", F_INIOPEN, 1},
    {"ini_close", F_INICLOSE, 0},
    {"ini_read_string", F_INIREADSTRING, 3},
    {"ini_read_real", F_INIREADREAL, 3},
    {"ini_write_string", F_INIWRITESTRING, 3},
    {"ini_write_real", F_INIWRITEREAL, 3},
    {"ini_key_exists", F_INIKEYEXISTS, 2},
    {"ini_section_exists", F_INISECTIONEXISTS, 1},
    {"ini_key_delete", F_INIKEYDELETE, 2},
    {"ini_section_delete", F_INISECTIONDELETE, 1},
};
// clang-format on

}  // namespace

void INITFILEFUNCTIONS() {
    GETSECURE();
    INITBINFILES();
    INITTEXTFILES();
    // The address of each returned table is taken, so these functions must return references to
    // tables of one common type. Their order here, ahead of kRows, is the order of registration.
    for (const auto* group : {&FILE_HANDLE_ROWS(), &FILE_SYSTEM_ROWS(), &FILE_ENVIRONMENT_ROWS()})
        for (const FileFunctionRow& row : *group) FUNCTION_ADD_FIXED(row.name, row.routine, row.argument_count);
    FUNCTION_ADD_ROWS(kRows);
}

void FILE_FUNCTIONS_FINISH() {
    // The routines that mark files closed at start-up serve here as well, to close whatever the
    // game left open. The ini file and the chosen root are left alone; only the full reset below
    // clears them.
    INITBINFILES();
    INITTEXTFILES();
    FILE_FIND_RESET();
}

void FILE_FUNCTIONS_RESET() {
    FILE_FUNCTIONS_FINISH();
    g_ini.reset();
    g_currentRoot = SettingsRoot::CurrentUser;
}

}  // namespace tarvo
