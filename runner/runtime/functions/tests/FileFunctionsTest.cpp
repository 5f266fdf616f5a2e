// The registry and ini built-ins through compiled ZDR code.
#include "functions/tests/FileTestSupport.h"

namespace tarvo {
namespace {

using test::FileFunctionsTest;

// Ids run without gaps from 0, and the joined string pins each name, its argument count and its
// position at once. Adding, dropping or moving a built-in, or changing its argument count, fails
// here, so the list has to be edited together with the registration. Each entry ends in a blank,
// the last one too.
TEST_F(FileFunctionsTest, RegistersTheFileUnitInOrder) {
    std::string names;
    for (int32_t id = 0; id < THE_NUMB(); ++id)
        names += std::string(FUNCTION_ENTRY(id).name) + "/" + std::to_string(FUNCTION_ENTRY(id).argument_count) + " ";
    EXPECT_EQ(names,
              "file_bin_open/2 file_bin_rewrite/1 file_bin_close/1 file_bin_position/1 file_bin_size/1 "
              "file_bin_seek/2 file_bin_read_byte/1 file_bin_write_byte/2 "
              "file_text_open_read/1 file_text_open_write/1 file_text_open_append/1 file_text_close/1 "
              "file_text_read_string/1 file_text_read_real/1 file_text_readln/1 file_text_eof/1 "
              "file_text_write_string/2 file_text_write_real/2 file_text_writeln/1 "
              "file_open_read/1 file_open_write/1 file_open_append/1 file_close/0 file_read_string/0 "
              "file_read_real/0 file_readln/0 file_eof/0 file_write_string/1 file_write_real/1 file_writeln/0 "
              "file_exists/1 file_delete/1 file_rename/2 file_copy/2 directory_exists/1 directory_create/1 "
              "file_find_first/2 file_find_next/0 file_find_close/0 file_attributes/2 filename_name/1 "
              "filename_path/1 filename_dir/1 filename_drive/1 filename_ext/1 filename_change_ext/2 "
              "export_include_file/1 export_include_file_location/2 discard_include_file/1 execute_program/3 "
              "execute_shell/2 parameter_count/0 parameter_string/1 environment_get_variable/1 "
              "registry_write_string/2 registry_write_real/2 registry_read_string/1 registry_read_real/1 "
              "registry_exists/1 registry_write_string_ext/3 registry_write_real_ext/3 registry_read_string_ext/2 "
              "registry_read_real_ext/2 registry_exists_ext/2 registry_set_root/1 "
              "ini_open/1 ini_close/0 ini_read_string/3 ini_read_real/3 ini_write_string/3 ini_write_real/3 "
              "ini_key_exists/2 ini_section_exists/1 ini_key_delete/2 ini_section_delete/1 ");
}

TEST_F(FileFunctionsTest, RegistryReadsTypesAndDefaults) {
    EXPECT_EQ(run("return registry_read_string('never')"), "string ");
    EXPECT_EQ(run("return registry_read_real('never')"), "real 0");
    // The stored type decides: the text '5' is not converted to a number, so reading it as a real
    // gives the same 0 as a missing value.
    EXPECT_EQ(run("registry_write_string('five', '5'); return registry_read_real('five')"), "real 0");
    EXPECT_EQ(run("return registry_read_string('five')"), "string 5");
    EXPECT_EQ(run("registry_write_real('tenth', 0.1); return registry_read_real('tenth') == 0.1"), "real 1");
    // Goes past the built-ins to the store, which shows the key the plain functions write under
    // and that the real was kept unrounded.
    auto stored = SettingsStore::Runner().Read(SettingsRoot::CurrentUser, "\\Software\\Ludomat\\4242", "tenth");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->real, 0.1);  // bit for bit
}

TEST_F(FileFunctionsTest, ExistsCreatesTheKeyButNotTheValue) {
    auto& store = SettingsStore::Runner();
    // Has to come before any registry call, since even the existence query below creates the game
    // key.
    EXPECT_FALSE(store.KeyExists(SettingsRoot::CurrentUser, "\\Software\\Ludomat\\4242"));
    EXPECT_EQ(run("return registry_exists('x')"), "real 0");
    EXPECT_TRUE(store.KeyExists(SettingsRoot::CurrentUser, "\\Software\\Ludomat\\4242"));
    EXPECT_EQ(run("registry_write_string('x', 'y'); return registry_exists('x')"), "real 1");
}

TEST_F(FileFunctionsTest, SetRootRoundsAndFallsBack) {
    // 1.5 and 2.5 both become 2, as halves go to the even neighbour; rounding halves up would turn
    // 2.5 into 3 and land in Users. In the same way 0.5 becomes 0. The numbers outside 0 to 3,
    // here -1 and 4, fall back to the current user.
    struct Case {
        const char* root;
        SettingsRoot expected;
    } cases[] = {{"1.5", SettingsRoot::ClassesRoot}, {"2.5", SettingsRoot::ClassesRoot},
                 {"0.5", SettingsRoot::CurrentUser}, {"-1", SettingsRoot::CurrentUser},
                 {"4", SettingsRoot::CurrentUser},   {"3", SettingsRoot::Users}};
    int k = 0;
    for (const auto& c : cases) {
        // A new value name per case, v0 to v5: three cases share one root, so a value left by an
        // earlier one could hide a failure.
        const std::string name = "v" + std::to_string(k++);
        run(std::string("registry_set_root(") + c.root + "); registry_write_string_ext('\\Test', '" + name + "', 'x')");
        EXPECT_TRUE(SettingsStore::Runner().Read(c.expected, "\\Test", name)) << c.root;
    }
    // The plain built-ins stay in the game key under HKEY_CURRENT_USER.
    run("registry_set_root(1); registry_write_string('plain', 'p')");
    EXPECT_TRUE(SettingsStore::Runner().Read(SettingsRoot::CurrentUser, "\\Software\\Ludomat\\4242", "plain"));
}

TEST_F(FileFunctionsTest, SecureModeRefusesOnlyTheExtWrites) {
    run("registry_write_real_ext('\\Game', 'v', 1)");
    SECURE_MODE = true;
    // 1 * 10 + 3 = 13: 'v' still holds the 1 written before secure mode, and a write that got
    // through would make it 23. The refusals do not stop the code, as the plain write and both
    // reads after them still run.
    EXPECT_EQ(run("registry_write_real_ext('\\Game', 'v', 2); registry_write_string_ext('\\Game', 's', 'x');"
                  "registry_write_real('plain', 3); return registry_read_real_ext('\\Game', 'v') * 10 + "
                  "registry_read_real('plain')"),
              "real 13");
    // The message names the key and not the value, so the refused real and the refused string give
    // the same text twice.
    EXPECT_EQ(shown("In Secure mode you cannot write registry entries in \\Game"), 2);
}

TEST_F(FileFunctionsTest, StoreValuesSurviveOtherWriters) {
    run("registry_write_string('name', 'kept')");
    // Writes straight to the store, under a sibling of the game's key; the game's own value has to
    // come through untouched.
    SettingsStore::Runner().Write(SettingsRoot::CurrentUser, "\\Software\\Ludomat\\Highscore", "Rank1",
                                  SettingsValue::Text("table"));
    EXPECT_EQ(run("return registry_read_string('name')"), "string kept");
}

TEST_F(FileFunctionsTest, IniNeedsAnOpenFile) {
    // With no file open even the string read answers real 0, not the default 'd' it was given.
    EXPECT_EQ(run("return ini_read_string('a', 'b', 'd')"), "real 0");
    EXPECT_EQ(shown("Trying to read from undefined INI file"), 1);
    run("ini_write_real('a', 'b', 1)");
    EXPECT_EQ(shown("Trying to write to undefined INI file"), 1);
    run("ini_section_delete('a'); ini_close()");
    EXPECT_EQ(shown("Trying to change undefined INI file"), 1);
    // A refused open leaves no file open, so the read after it reports again. Messages add up over
    // the runs of a test, which makes that count 2.
    run("ini_open('data/settings.ini')");
    EXPECT_EQ(shown("INI files must be located in the same directory as the program"), 1);
    run("ini_read_real('a', 'b', 0)");
    EXPECT_EQ(shown("Trying to read from undefined INI file"), 2);
}

TEST_F(FileFunctionsTest, IniReadsAndWrites) {
    // The stored 0.5 wins over the default 9, and the missing key gives its default 2.25, together
    // 2.75.
    EXPECT_EQ(run("ini_open('settings.ini'); ini_write_real('game', 'half', 0.5);"
                  "return ini_read_real('game', 'half', 9) + ini_read_real('game', 'missing', 2.25)"),
              "real 2.75");
    // No ini_close has run yet: a write is on disk while the file is still open.
    EXPECT_EQ(file("settings.ini"), "[game]\nhalf=0.5\n");
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/other.ini", "[game]\nhalf=0,5\n"));
    // A decimal comma in the file is read like a point, so "0,5" gives 0.5.
    EXPECT_EQ(run("ini_open('other.ini'); return ini_read_real('game', 'half', 0)"), "real 0.5");
    EXPECT_EQ(run("return ini_read_string('x', 'y', 'default')"), "string default");
    // Deleting the last key of a section takes the section with it.
    EXPECT_EQ(run("ini_write_string('s', 'only', 'v'); ini_key_delete('s', 'only'); return ini_section_exists('s')"),
              "real 0");
    // 1 * 10 + 0 + 0: writing an empty string ends the key's existence but leaves its section,
    // unlike ini_key_delete above.
    EXPECT_EQ(run("ini_write_string('t', 'only', 'v'); ini_write_string('t', 'only', '');"
                  "return ini_section_exists('t') * 10 + ini_key_exists('t', 'only') + ini_key_exists('nope', 'only')"),
              "real 10");
    EXPECT_EQ(run("ini_section_delete('nope'); return ini_section_exists('game')"), "real 1");
    // Defaults, missing keys and deleting a missing section are ordinary results, none of which
    // leaves a message.
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

}  // namespace
}  // namespace tarvo
