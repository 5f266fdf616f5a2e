// File-system built-ins, the search, attributes and name splitting.
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "functions/FileSystem.h"
#include "functions/tests/FileTestSupport.h"

namespace tarvo {
namespace {

using test::FileFunctionsTest;
using FileSystemTest = FileFunctionsTest;

// Both slash kinds separate folders. The path keeps its trailing separator while the folder drops
// it, except where only "/" remains or separators are doubled, as in "a//". A drive appears only
// for names opening with two separators, and a dot inside a folder name, as in "dir.d/file",
// starts no extension.
TEST(FileNameSplitting, Table) {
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
    for (const auto& c : cases) {
        EXPECT_EQ(FILENAME_NAME(c.name), c.file) << c.name;
        EXPECT_EQ(FILENAME_PATH(c.name), c.path) << c.name;
        EXPECT_EQ(FILENAME_DIR(c.name), c.dir) << c.name;
        EXPECT_EQ(FILENAME_DRIVE(c.name), c.drive) << c.name;
        EXPECT_EQ(FILENAME_EXT(c.name), c.ext) << c.name;
        // The last extension alone is swapped, so "x.tar.gz" becomes "x.tar.new"; a name without
        // one gets the new extension appended.
        EXPECT_EQ(FILENAME_CHANGE_EXT(c.name, ".new"), c.changed) << c.name;
    }
}

TEST_F(FileSystemTest, ExistenceCopyAndRename) {
    ASSERT_TRUE(kxplat::EnsureFolder(folder_ + "/d"));
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/a.txt", "A"));
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/b.txt", "B"));
    // Each check has its own decimal digit, so one number shows which failed: 1 * 1000 + 0 + 1 *
    // 10 + 0 = 1010. file_exists is thus true for a folder too, while directory_exists is false
    // for a plain file.
    EXPECT_EQ(run("return file_exists('d') * 1000 + directory_exists('a.txt') * 100 + directory_exists('d') * 10 +"
                  "file_exists('nothing')"),
              "real 1010");
    // A missing source must leave the target as it was, and copying a file onto itself must not
    // empty it.
    run("file_copy('missing.txt', 'b.txt'); file_copy('a.txt', 'a.txt')");
    EXPECT_EQ(file("b.txt"), "B");
    EXPECT_EQ(file("a.txt"), "A");
    run("file_copy('a.txt', 'b.txt')");
    EXPECT_EQ(file("b.txt"), "A");
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/c.txt", "C"));
    // The rename replaces the existing b.txt, file_delete leaves a folder alone, and
    // directory_create makes the missing parents and takes backslashes as separators.
    run("file_rename('c.txt', 'b.txt'); file_delete('a.txt'); file_delete('d'); directory_create('x\\\\y/z')");
    EXPECT_EQ(file("b.txt"), "C");
    // 0 * 100 + 1 * 10 + 1 = 11: a.txt is gone, folder d remains and x/y/z was made.
    EXPECT_EQ(run("return file_exists('a.txt') * 100 + directory_exists('d') * 10 + directory_exists('x/y/z')"),
              "real 11");
}

TEST_F(FileSystemTest, SecureModeRefusals) {
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/a.txt", "A"));
    SECURE_MODE = true;
    // The refused calls come first: had one of them moved or deleted a.txt, the last copy would
    // have no source.
    run("file_delete('./a.txt'); file_rename('a.txt', 'sub/b.txt'); file_copy('a.txt', 'x/c.txt');"
        "directory_create('new/dir'); file_copy('a.txt', 'c.txt')");
    // The name as written decides: "./a.txt" is refused although it means the same file as the
    // bare "a.txt".
    EXPECT_EQ(shown("In Secure mode you cannot delete file ./a.txt"), 1);
    EXPECT_EQ(shown("In Secure mode you cannot rename file a.txt into sub/b.txt"), 1);
    EXPECT_EQ(shown("In Secure mode you cannot copy file a.txt to x/c.txt"), 1);
    EXPECT_EQ(shown("In Secure mode you cannot create directory new/dir"), 1);
    EXPECT_EQ(file("a.txt"), "A");
    EXPECT_EQ(file("c.txt"), "A");  // bare names are allowed
}

TEST_F(FileSystemTest, SearchAndAttributes) {
    // A folder whose name matches *.txt, so that the mask alone cannot tell it from the files.
    ASSERT_TRUE(kxplat::EnsureFolder(folder_ + "/s/sub.txt"));
    for (const char* name : {"/s/one.txt", "/s/two.txt", "/s/.hidden.txt", "/s/other.dat"})
        ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + name, "x"));
    // Runs a whole search in one program and returns the names sorted, each followed by a space.
    auto list = [this](const std::string& mask, int attributes) {
        std::string code = "var n, found; found = ''; n = file_find_first('" + mask + "', " + std::to_string(attributes) +
                           "); while (n != '') { found += n + ','; n = file_find_next() } return found";
        std::string out = run(code);
        // The listing order is the file system's: compare as a sorted set.
        std::vector<std::string> names;
        size_t start = 7;  // after "string "
        // The program puts a comma after every name, the last included, so no name is lost and an
        // empty search gives an empty list.
        for (size_t comma; (comma = out.find(',', start)) != std::string::npos; start = comma + 1)
            names.push_back(out.substr(start, comma - start));
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& n : names) joined += n + " ";
        return joined;
    };
    EXPECT_EQ(list("s/*.txt", 0), "one.txt two.txt ");
    // The attribute adds folders to the plain files; it does not narrow the result to folders.
    EXPECT_EQ(list("s/*.txt", 16), "one.txt sub.txt two.txt ");
    EXPECT_EQ(list("s/*.txt", 2), ".hidden.txt one.txt two.txt ");
    // "." and ".." come with the folders and do not count as hidden, unlike .hidden.txt, which
    // stays out.
    EXPECT_EQ(list("s/*", 16), ". .. one.txt other.dat sub.txt two.txt ");
    EXPECT_EQ(list("s/one.txt", 0), "one.txt ");
    EXPECT_EQ(list("s/?ne.*", 0), "one.txt ");
    // Asking again after the search has ended keeps giving the empty string.
    EXPECT_EQ(run("file_find_first('s/one.txt', 0); file_find_next(); return file_find_next()"), "string ");
    // A missing file yields -1, not 0: -1 * 100 + 1 * 10 + 0 = -90.
    EXPECT_EQ(run("return file_attributes('missing', 32) * 100 + file_attributes('s/sub.txt', 16) * 10 +"
                  "file_attributes('s/one.txt', 16)"),
              "real -90");
    ::chmod((folder_ + "/s/one.txt").c_str(), 0444);
    // Mode 0444 removed the write permission, which attribute 1 reports; the leading dot makes the
    // other file hidden: 1 * 10 + 1 = 11.
    EXPECT_EQ(run("return file_attributes('s/one.txt', 1) * 10 + file_attributes('s/.hidden.txt', 2)"), "real 11");
}

TEST_F(FileSystemTest, EnvironmentVariables) {
    ::setenv("KX_TEST_VARIABLE", "value", 1);
    // An unset variable reads as an empty string, so the sum is just "value".
    EXPECT_EQ(run("return environment_get_variable('KX_TEST_VARIABLE') + environment_get_variable('KX_NOT_SET')"),
              "string value");
}

}  // namespace
}  // namespace tarvo
