// File-system built-ins, the search, attributes and name splitting.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "functions/FileSystem.h"
#include "functions/tests/FileTestSupport.h"
#include "resources/DataFile.h"

namespace tarvo {
namespace {

using test::FileFunctionsTest;
using FileSystemTest = FileFunctionsTest;

TEST(FileNameSplitting, Table) {
    // The rows fix the edge cases. Slash and backslash both separate and are kept as written. The
    // folder loses one trailing separator, but "/" and "a//" stay whole. Two leading separators
    // make server and share the drive. A dot counts in the last part alone, so "dir.d/file" has no
    // extension and ".new" is appended, while "x.tar.gz" loses just ".gz".
    struct Case {
        const char* name;
        const char* file;
        const char* path;
        const char* dir;
        const char* drive;
        const char* ext;
        const char* changed;  // with ".new"
    } cases[] = {
        {"a\\b/c.txt", "c.txt", "a\\b/", "a\\b", "", ".txt", "a\\b/c.new"},
        {"dir.d/file", "file", "dir.d/", "dir.d", "", "", "dir.d/file.new"},
        {"/file.x", "file.x", "/", "/", "", ".x", "/file.new"},
        {"a//b", "b", "a//", "a//", "", "", "a//b.new"},
        {"//server/share/f.txt", "f.txt", "//server/share/", "//server/share", "//server/share", ".txt",
         "//server/share/f.new"},
        {"\\\\srv\\sh", "sh", "\\\\srv\\", "\\\\srv", "\\\\srv\\sh", "", "\\\\srv\\sh.new"},
        {"plain", "plain", "", "", "", "", "plain.new"},
        {"x.tar.gz", "x.tar.gz", "", "", "", ".gz", "x.tar.new"},
    };
    // Calls the functions directly, without compiled code or the fixture's folder, since they work
    // on the text of the name alone.
    for (const auto& c : cases) {
        EXPECT_EQ(FILENAME_NAME(c.name), c.file) << c.name;
        EXPECT_EQ(FILENAME_PATH(c.name), c.path) << c.name;
        EXPECT_EQ(FILENAME_DIR(c.name), c.dir) << c.name;
        EXPECT_EQ(FILENAME_DRIVE(c.name), c.drive) << c.name;
        EXPECT_EQ(FILENAME_EXT(c.name), c.ext) << c.name;
        EXPECT_EQ(FILENAME_CHANGE_EXT(c.name, ".new"), c.changed) << c.name;
    }
}

TEST_F(FileSystemTest, ExistenceCopyAndRename) {
    ASSERT_TRUE(kxplat::EnsureFolder(folder_ + "/d"));
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/a.txt", "A"));
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/b.txt", "B"));
    // 1 * 1000 + 0 * 100 + 1 * 10 + 0 = 1010: file_exists says yes to a folder too, whereas
    // directory_exists says no to a file.
    EXPECT_EQ(run("return file_exists('d') * 1000 + directory_exists('a.txt') * 100 + directory_exists('d') * 10 +"
                  "file_exists('nothing')"),
              "real 1010");
    // Neither copy may harm its target: a missing source must not empty b.txt, and copying a file
    // onto itself must not truncate it before it is read.
    run("file_copy('missing.txt', 'b.txt'); file_copy('a.txt', 'a.txt')");
    EXPECT_EQ(file("b.txt"), "B");
    EXPECT_EQ(file("a.txt"), "A");
    run("file_copy('a.txt', 'b.txt')");
    EXPECT_EQ(file("b.txt"), "A");
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/c.txt", "C"));
    // Renaming replaces an existing b.txt, file_delete leaves the folder 'd' alone, and
    // directory_create makes the missing parents x and x/y as well, with either separator.
    run("file_rename('c.txt', 'b.txt'); file_delete('a.txt'); file_delete('d'); directory_create('x\\\\y/z')");
    EXPECT_EQ(file("b.txt"), "C");
    // 0 * 100 + 1 * 10 + 1 = 11: a.txt is gone, the folder d is still there and the nested folder
    // was made.
    EXPECT_EQ(run("return file_exists('a.txt') * 100 + directory_exists('d') * 10 + directory_exists('x/y/z')"),
              "real 11");
}

TEST_F(FileSystemTest, SecureModeRefusals) {
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/a.txt", "A"));
    SECURE_MODE = true;
    // A folder part in the name is what gets a call refused, even './', which points to the
    // current folder. For a rename or copy it is enough that the target has one. The last copy
    // uses two bare names and goes through.
    run("file_delete('./a.txt'); file_rename('a.txt', 'sub/b.txt'); file_copy('a.txt', 'x/c.txt');"
        "directory_create('new/dir'); file_copy('a.txt', 'c.txt')");
    EXPECT_EQ(shown("In Secure mode you cannot delete file ./a.txt"), 1);
    EXPECT_EQ(shown("In Secure mode you cannot rename file a.txt into sub/b.txt"), 1);
    EXPECT_EQ(shown("In Secure mode you cannot copy file a.txt to x/c.txt"), 1);
    EXPECT_EQ(shown("In Secure mode you cannot create directory new/dir"), 1);
    // Holds for two refusals at once: a delete or a rename that got through would have removed
    // a.txt.
    EXPECT_EQ(file("a.txt"), "A");
    EXPECT_EQ(file("c.txt"), "A");  // bare names are allowed
}

TEST_F(FileSystemTest, SearchAndAttributes) {
    // A folder whose name matches the mask *.txt, so the attribute argument alone decides whether
    // it is listed.
    ASSERT_TRUE(kxplat::EnsureFolder(folder_ + "/s/sub.txt"));
    for (const char* name : {"/s/one.txt", "/s/two.txt", "/s/.hidden.txt", "/s/other.dat"})
        ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + name, "x"));
    // Runs a whole search in compiled code, up to the empty string that ends it. Each name is
    // followed by a comma, so the loop below also picks up the last one, and an empty search gives
    // an empty result.
    auto list = [this](const std::string& mask, int attributes) {
        std::string code = "var n, found; found = ''; n = file_find_first('" + mask + "', " + std::to_string(attributes) +
                           "); while (n != '') { found += n + ','; n = file_find_next() } return found";
        std::string out = run(code);
        // The listing order is the file system's: compare as a sorted set.
        std::vector<std::string> names;
        size_t start = 7;  // after "string "
        for (size_t comma; (comma = out.find(',', start)) != std::string::npos; start = comma + 1)
            names.push_back(out.substr(start, comma - start));
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& n : names) joined += n + " ";
        return joined;
    };
    // The attributes add kinds to the plain files and never filter those out: 0 leaves out folders
    // and hidden files, 16 adds folders, 2 adds names that begin with a dot.
    EXPECT_EQ(list("s/*.txt", 0), "one.txt two.txt ");
    EXPECT_EQ(list("s/*.txt", 16), "one.txt sub.txt two.txt ");
    EXPECT_EQ(list("s/*.txt", 2), ".hidden.txt one.txt two.txt ");
    // "." and ".." come with the folders under 16, although they begin with a dot; .hidden.txt
    // would need 2.
    EXPECT_EQ(list("s/*", 16), ". .. one.txt other.dat sub.txt two.txt ");
    EXPECT_EQ(list("s/one.txt", 0), "one.txt ");
    EXPECT_EQ(list("s/?ne.*", 0), "one.txt ");
    // The first file_find_next already finds nothing; asking again after the end stays at the
    // empty string and does not start over.
    EXPECT_EQ(run("file_find_first('s/one.txt', 0); file_find_next(); return file_find_next()"), "string ");
    // -1 * 100 + 1 * 10 + 0 = -90: a missing file gives -1, a matching attribute 1 and one that
    // does not match 0.
    EXPECT_EQ(run("return file_attributes('missing', 32) * 100 + file_attributes('s/sub.txt', 16) * 10 +"
                  "file_attributes('s/one.txt', 16)"),
              "real -90");
    ::chmod((folder_ + "/s/one.txt").c_str(), 0444);
    // 1 * 10 + 1 = 11: mode 0444 shows as attribute 1 and the leading dot as attribute 2.
    EXPECT_EQ(run("return file_attributes('s/one.txt', 1) * 10 + file_attributes('s/.hidden.txt', 2)"), "real 11");
}

// Included files made in memory as the package loader leaves them.
class IncludedFileTest : public FileFunctionsTest {
protected:
    // The base set-up runs first and the base tear-down last, so the included files are handled
    // while the fixture is in place. They sit in the global DATAFILE_ITEMS, which is why both ends
    // call DATAFILE_INIT.
    void SetUp() override {
        FileFunctionsTest::SetUp();
        DATAFILE_INIT();
        // The two entries differ in the overwrite flag, which the export onto copy.bin below
        // depends on: data.txt may not replace a file, kept.bin may.
        add("data.txt", "payload", 2, /*overwrite=*/false, /*freeAfter=*/false);
        add("kept.bin", "second", 0, true, false);
    }
    void TearDown() override {
        DATAFILE_INIT();
        FileFunctionsTest::TearDown();
    }
    // The bytes are written into the entry's own buffer, and the list takes ownership of the
    // entry, so nothing here has to outlive the call.
    static void add(const std::string& name, const std::string& bytes, int32_t kind, bool overwrite, bool freeAfter) {
        auto file = std::make_unique<CDATAFILE>();
        file->name = name;
        file->present = true;
        file->data.WriteBytes(bytes.data(), bytes.size());
        file->export_kind = kind;
        file->overwrite = overwrite;
        file->free_after_export = freeAfter;
        DATAFILE_ITEMS.push_back(std::move(file));
    }
};

TEST_F(IncludedFileTest, ExportDiscardAndMissingNames) {
    run("export_include_file('data.txt')");
    EXPECT_EQ(file("data.txt"), "payload");
    // Names match by exact case, so 'DATA.TXT' is as unknown as 'nothing'; together they give the
    // two export messages.
    run("export_include_file('DATA.TXT'); export_include_file_location('nothing', 'x'); discard_include_file('no')");
    EXPECT_EQ(shown("Trying to export non-existing file."), 2);
    EXPECT_EQ(shown("Trying to discard non-existing file."), 1);
    // To a chosen place; an existing file stays unless the file may overwrite.
    run("export_include_file_location('kept.bin', 'out/../copy.bin'); export_include_file_location('data.txt', "
        "'copy.bin')");
    // The second export found copy.bin in place and left it, as data.txt was added without
    // overwrite; otherwise this would read "payload".
    EXPECT_EQ(file("copy.bin"), "second");
    // Once discarded, the entry has nothing left to export, so again.bin never appears.
    run("discard_include_file('kept.bin'); export_include_file_location('kept.bin', 'again.bin')");
    EXPECT_EQ(run("return file_exists('again.bin')"), "real 0");
    SECURE_MODE = true;
    // Refused even for a bare name, which file_copy accepts in secure mode.
    run("export_include_file_location('data.txt', 'secure.txt')");
    EXPECT_EQ(shown("In secure mode you cannot export a file to a location."), 1);
    EXPECT_EQ(run("return file_exists('secure.txt')"), "real 0");
}

TEST_F(FileSystemTest, ExecuteProgramWaitsAndReports) {
    // A helper script that leaves its arguments in a file after a pause.
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/helper.sh",
                                      "#!/bin/sh\nsleep 0.2\necho \"$1|$2\" > \"$3\"\n"));
    ::chmod((folder_ + "/helper.sh").c_str(), 0755);
    // The quotes keep "a b" together as the first argument, so out.txt is the third. The file is
    // checked right after the call, which works because a true last argument waits for the helper
    // to end, its 0.2 second pause included.
    run("execute_program('helper.sh', '\"a b\" c out.txt', true)");
    EXPECT_EQ(file("out.txt"), "a b|c\n");
    // Not waiting: returns before the helper has written anything.
    run("execute_shell('helper.sh', 'x y later.txt')");
    // Relies on the helper still being in its pause when the code asks.
    EXPECT_EQ(run("return file_exists('later.txt')"), "real 0");
    // "sh" is found along PATH; a name ending in capital ".APP" starts itself.
    run("execute_program('sh', '-c \"echo run > path.txt\"', 1)");
    EXPECT_EQ(file("path.txt"), "run\n");
    // One call waits and the other does not, yet both report: a program that cannot be started is
    // noticed even without waiting for it.
    run("execute_program('Missing.APP', '', 1); execute_program('./missing-program', '', 0)");
    EXPECT_EQ(shown("Cannot execute Missing.APP"), 1);
    EXPECT_EQ(shown("Cannot execute ./missing-program"), 1);
    SECURE_MODE = true;
    // Bare names do not help here: unlike the file functions, starting a program is refused
    // altogether, and the message leaves out the arguments.
    run("execute_program('helper.sh', 'p q secure.txt', 1); execute_shell('sh', '')");
    EXPECT_EQ(shown("In Secure mode you cannot execute program helper.sh"), 1);
    EXPECT_EQ(shown("In Secure mode you cannot execute program sh"), 1);
    EXPECT_EQ(run("return file_exists('secure.txt')"), "real 0");
}

// Children of this process, and how many of them are zombies.
std::pair<int, int> children() {
    int all = 0, zombies = 0;
    const std::string self = std::to_string(::getpid());
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* e = ::readdir(proc)) {
            std::string stat;
            // Skips entries that are not process numbers, and processes that ended between the
            // listing and the read.
            if (e->d_name[0] < '0' || e->d_name[0] > '9' ||
                !READ_WHOLE_FILE(std::string("/proc/") + e->d_name + "/stat", stat))
                continue;
            // "pid (name) state ppid ...": the name may hold blanks.
            std::istringstream rest(stat.substr(stat.rfind(')') + 1));
            // For "412 (my prog) Z 77 ..." the search for the last ')' leaves " Z 77 ...", which
            // gives state "Z" and parent "77"; a ')' inside the name does no harm either.
            std::string state, parent;
            rest >> state >> parent;
            if (parent != self) continue;
            ++all;
            if (state == "Z") ++zombies;
        }
        ::closedir(proc);
    }
    return {all, zombies};
}

TEST_F(FileSystemTest, ProgramsNotWaitedForLeaveNoZombies) {
    // Starts 40 children, two per round, and waits for none of them.
    run("for (i = 0; i < 20; i += 1) { execute_shell('true', ''); execute_program('sh', '-c true', false) }");
    ::setenv("KX_OPEN_COMMAND", "true", 1);
    run("execute_shell('http://example.org/', '')");
    ::unsetenv("KX_OPEN_COMMAND");
    // Each ends at once (as does any child of an earlier test); give them ten seconds.
    for (int i = 0; i < 1000 && children().first > 0; ++i) ::usleep(10000);
    // A zombie stays in /proc until its parent collects it, and it counts among the children too.
    // The test collects nothing itself, so the loop above reaches 0 just when the runtime leaves
    // none behind.
    EXPECT_EQ(children(), std::make_pair(0, 0));
}

TEST_F(FileSystemTest, WebAddressesGoToTheOpenerAndOtherNamesStartAsPrograms) {
    // The opener and a program whose name begins with "http" both record
    // what they were given.
    const std::string record = folder_ + "/record.txt";
    // Writes $0 as well as the arguments, so the record tells which of the two scripts ran. It
    // appends, so a program started twice would show as two lines.
    const std::string recorder = "#!/bin/sh\necho \"$0 $*\" >> '" + record + "'\n";
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/opener.sh", recorder));
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/httpd-check", recorder));
    ::chmod((folder_ + "/opener.sh").c_str(), 0755);
    ::chmod((folder_ + "/httpd-check").c_str(), 0755);
    ::setenv("KX_OPEN_COMMAND", (folder_ + "/opener.sh").c_str(), 1);
    const std::string opener = folder_ + "/opener.sh";
    // An address reaches the opener as written, capitals included, and without the second
    // argument, here 'ignored'. "httpd-check" begins with "http" but is no address, so it starts
    // as a program with its arguments.
    struct Case {
        const char* call;
        std::string recorded;
    } cases[] = {
        {"execute_shell('http://example.org/a?b=1', 'ignored')", opener + " http://example.org/a?b=1\n"},
        {"execute_program('HTTPS://example.org/', '', false)", opener + " HTTPS://example.org/\n"},
        {"execute_program('httpd-check', 'one two', true)", folder_ + "/httpd-check one two\n"},
    };
    for (const Case& c : cases) {
        // Without this the wait below would end at once on the previous case's record.
        std::remove(record.c_str());
        run(c.call);
        // The opener is not waited for, so the test polls for up to 1000 * 10 ms, ten seconds.
        for (int i = 0; i < 1000 && file("record.txt").empty(); ++i) ::usleep(10000);
        EXPECT_EQ(file("record.txt"), c.recorded) << c.call;
    }
    ::unsetenv("KX_OPEN_COMMAND");
    EXPECT_EQ(shown("Cannot execute http://example.org/a?b=1"), 0);
}

TEST_F(FileSystemTest, CommandLineParameters) {
    FILE_SET_PARAMETERS({"/bin/runner", "-game", "x y"});
    // Three entries count as 2, because entry 0 is the program itself.
    EXPECT_EQ(run("return parameter_count()"), "real 2");
    // Entry 0 gives "/bin/runner", 2 and 2.5 both give "x y", and the positions 3 and -1 outside
    // the list give empty strings.
    EXPECT_EQ(run("return parameter_string(0) + parameter_string(2) + parameter_string(2.5) + parameter_string(3) + "
                  "parameter_string(-1)"),
              "string /bin/runnerx yx y");
}

TEST_F(FileSystemTest, EnvironmentVariables) {
    ::setenv("KX_TEST_VARIABLE", "value", 1);
    // A variable that is not set gives an empty string, so the sum is just "value".
    EXPECT_EQ(run("return environment_get_variable('KX_TEST_VARIABLE') + environment_get_variable('KX_NOT_SET')"),
              "string value");
}

}  // namespace
}  // namespace tarvo
