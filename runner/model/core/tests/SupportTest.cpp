/*
 * Runs the support routines against the real file system, child processes and clock, and checks
 * what they leave behind. The tests work beneath the folder named by TMPDIR and steer the routines
 * through environment variables such as "temp" and KX_OPEN_COMMAND. The temporary folder is
 * process-wide state held in TEMPDIR, so a test that makes one also destroys it, or the next test
 * would start with it still set. The helpers at the top serve the later unnamed namespace too,
 * since both belong to one translation unit.
 */
#include "core/Support.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "kxtest/Commands.h"

namespace {
using namespace tarvo;

// TMPDIR must be set: getenv gives null for a missing variable, and a std::string cannot be built
// from that.
std::string scratch() { return std::getenv("TMPDIR"); }
bool exists(const std::string& p) {
    struct stat st {};
    // lstat looks at the name itself, so a link whose target is gone still counts as existing and
    // a leftover link is noticed.
    return ::lstat(p.c_str(), &st) == 0;
}
// The temporary stream closes at the end of the statement, so the text is in the file on return.
// The parent folder must exist; a failed open goes unreported here.
void touch(const std::string& p, const std::string& text = "x") { std::ofstream(p) << text; }

TEST(TemporaryFolder, CreatedPrivateUnderTempAndRemovedWithoutFollowingLinks) {
    // Neither level of this path exists yet, so making the folder must also create its parents,
    // with a blank in one name.
    const std::string base = scratch() + "/base with space/nested";
    ::setenv("temp", base.c_str(), 1);
    MAKETEMPDIR();
    const std::string dir = FILE_TEMPDIR();
    // rfind with position 0 can match just at the start, which makes it a test for a prefix.
    ASSERT_EQ(dir.rfind(base + "/zq_ttt_", 0), 0u) << dir;
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(TEMPMAIN, base);

    // Things outside that the folder points at must survive.
    const std::string outside = scratch() + "/outside";
    ::mkdir(outside.c_str(), 0755);
    touch(outside + "/keep.txt");
    touch(scratch() + "/keep-file.txt");
    ::mkdir((dir + "/sub").c_str(), 0755);
    touch(dir + "/sub/a.txt");
    touch(dir + "/b.txt");
    // One link sits at the top and one a level down, so both the first pass of the removal and its
    // descent into "sub" meet a link.
    ASSERT_EQ(::symlink(outside.c_str(), (dir + "/link-to-dir").c_str()), 0);
    ASSERT_EQ(::symlink((scratch() + "/keep-file.txt").c_str(), (dir + "/sub/link-to-file").c_str()), 0);

    // A second folder never takes the name of the first.
    const std::string first = dir;
    // This call points TEMPDIR at the second folder, which is why the first name was saved. After
    // the second is destroyed, the name is put back so that the next destroy works on the filled
    // folder.
    ASSERT_TRUE(CREATETEMPDIR(base));
    EXPECT_NE(FILE_TEMPDIR(), first);
    DESTROYTEMPDIR();
    TEMPDIR = first;

    DESTROYTEMPDIR();
    EXPECT_FALSE(exists(first));
    EXPECT_TRUE(FILE_TEMPDIR().empty());
    EXPECT_TRUE(exists(outside + "/keep.txt"));
    EXPECT_TRUE(exists(scratch() + "/keep-file.txt"));
    EXPECT_TRUE(exists(base));
}

TEST(TemporaryFolder, AKilledRunsFolderIsRemovedAtTheNextStartALiveOneIsNot) {
    const std::string base = scratch() + "/runs";
    ::mkdir(base.c_str(), 0700);
    // Lists full paths without dot entries. readdir promises no order, so the names are sorted to
    // make lists comparable.
    auto list = [&] {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(base.c_str())) {
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') names.push_back(base + "/" + e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // A run still going (this process holds its folder's lock), and a folder
    // of a runner that made no mark.
    ASSERT_TRUE(CREATETEMPDIR(base));
    const std::string live = FILE_TEMPDIR();
    const std::string unmarked = base + "/zq_ttt_plain";
    ::mkdir(unmarked.c_str(), 0700);
    // A flock lock belongs to the open file description, not the process. A second open therefore
    // conflicts with the lock even from here, and LOCK_NB turns the wait into a failure.
    const int other = ::open((live + "/.running").c_str(), O_RDWR);  // how another process sees it
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the live run holds its folder";
    ::close(other);

    // A run killed before its cleanup.
    const pid_t child = ::fork();
    if (child == 0) {
        // SIGKILL lets no destructor or exit handler run, so the folder and its file stay behind
        // while the system drops the lock with the process.
        if (CREATETEMPDIR(base)) std::ofstream(FILE_TEMPDIR() + "/sound0.wav") << "data";
        ::kill(::getpid(), SIGKILL);
    }
    ASSERT_GT(child, 0);
    // Waiting for the child ensures that it is dead, and its lock released, before the folders are
    // listed and the next start looks at them.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::vector<std::string> before = list();
    ASSERT_EQ(before.size(), 3u);
    std::string killed;
    for (const std::string& name : before)
        if (name != live && name != unmarked) killed = name;

    // The next start, in a process of its own.
    const pid_t next = ::fork();
    // _exit leaves without running the exit handlers and static destructors copied from the test
    // process; the exit status carries the result back.
    if (next == 0) ::_exit(CREATETEMPDIR(base) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(next, &status, 0), next);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> after = list();
    EXPECT_FALSE(has(after, killed));
    EXPECT_TRUE(has(after, live));
    EXPECT_TRUE(has(after, unmarked));
    EXPECT_EQ(after.size(), 3u);  // with the folder of that start (it ended without its cleanup)

    // The children changed their own copies of TEMPDIR, so here it still names the live folder.
    DESTROYTEMPDIR();
    ASSERT_TRUE(CREATETEMPDIR(base));  // removes that one in its turn
    DESTROYTEMPDIR();
    EXPECT_EQ(list(), std::vector<std::string>{unmarked});
}

TEST(TemporaryFolder, FallsBackWhenTheBaseCannotBeMade) {
    const std::string file = scratch() + "/plainfile";
    // A plain file stands where a parent folder would be needed, so creating the base fails
    // whatever the permissions are.
    touch(file);
    ::setenv("temp", (file + "/cannot").c_str(), 1);
    MAKETEMPDIR();
    EXPECT_EQ(FILE_TEMPDIR().rfind("/tmp/zq_ttt_", 0), 0u) << FILE_TEMPDIR();
    DESTROYTEMPDIR();
    ::unsetenv("temp");
    MAKETEMPDIR();
    EXPECT_EQ(FILE_TEMPDIR().rfind("/tmp/zq_ttt_", 0), 0u);
    DESTROYTEMPDIR();
}

TEST(TemporaryFolder, DestroyDirNeverLeavesItsRoot) {
    const std::string root = scratch() + "/root";
    ::mkdir(root.c_str(), 0755);
    touch(scratch() + "/rootsibling.txt");
    DESTROYDIR(root, scratch());  // folder outside root: nothing happens
    EXPECT_TRUE(exists(scratch() + "/rootsibling.txt"));
    // "rootsibling" begins with the text of root but does not lie beneath it, so comparing
    // prefixes without the separator would wrongly accept it.
    DESTROYDIR(root, root + "sibling");
    EXPECT_TRUE(exists(root));
}

TEST(TemporaryFolder, TempFileNamesAreFreeAndNotCreated) {
    ::setenv("temp", scratch().c_str(), 1);
    MAKETEMPDIR();
    // The name is merely free at this moment; creating the file is left to the caller.
    const std::string name = FILE_TEMPFILEWITHBASE("snd", ".wav");
    EXPECT_EQ(name.rfind(FILE_TEMPDIR() + "/snd", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".wav");
    EXPECT_FALSE(exists(name));
    DESTROYTEMPDIR();
}

// Unlike the list in the test of killed runs, this gives bare names and keeps dot files, so the
// ".running" mark shows up.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TemporaryFolder, OnFirstUseMadeByTheFirstAskWithWhatWaitedForIt) {
    const std::string base = scratch() + "/lazy-base";
    ::setenv("temp", base.c_str(), 1);
    MAKETEMPDIR_ON_FIRST_USE();
    std::vector<std::string> order;
    // The callback itself asks for the folder while the first ask is still being served. TEMPDIR
    // must be set and the pending state settled before callbacks run, or the ask would start over.
    WHEN_TEMPDIR_MADE([&] {
        order.push_back("first");
        touch(FILE_TEMPDIR() + "/Help.rtf", "help");
    });
    WHEN_TEMPDIR_MADE([&] { order.push_back("second"); });
    EXPECT_TRUE(TEMPDIR_PENDING());
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(exists(base));  // nothing made, nothing scanned

    // The first ask makes the folder (private, marked) and writes what waited.
    const std::string dir = FILE_TEMPDIR();
    ASSERT_EQ(dir.rfind(base + "/zq_ttt_", 0), 0u) << dir;
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{".running", "Help.rtf"}));
    EXPECT_FALSE(TEMPDIR_PENDING());
    EXPECT_EQ(FILE_TEMPDIR(), dir);  // asked again: the same folder
    WHEN_TEMPDIR_MADE([&] { order.push_back("now"); });  // the folder is there: at once
    EXPECT_EQ(order.back(), "now");
    DESTROYTEMPDIR();
    EXPECT_TRUE(entriesOf(base).empty());

    // Never asked for: the end of the run makes nothing and drops what waited.
    MAKETEMPDIR_ON_FIRST_USE();
    WHEN_TEMPDIR_MADE([&] { order.push_back("never"); });
    DESTROYTEMPDIR();
    EXPECT_FALSE(TEMPDIR_PENDING());
    EXPECT_TRUE(FILE_TEMPDIR().empty());
    EXPECT_EQ(order.back(), "now");
    EXPECT_TRUE(entriesOf(base).empty());
    ::unsetenv("temp");
}

TEST(ShellExecute, WebAddressesGoToTheOpenerAsOneArgument) {
    const std::string record = scratch() + "/opened.txt";
    const std::string script = scratch() + "/opener.sh";
    // Each argument gets its own bracketed line, so an address split at its blank or semicolon
    // would show as several lines. The record's path is quoted because it becomes part of shell
    // text.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> " << kxtest::ShellQuoted(record) << "\n";
    ::chmod(script.c_str(), 0755);
    ::setenv("KX_OPEN_COMMAND", script.c_str(), 1);
    EXPECT_TRUE(FILE_SHELLEXECUTE("https://example.org/a b;rm -rf x", "--ignored $(x)", "", true));
    // The opener is not waited for: give it up to ten seconds to write.
    std::string text;
    // Waiting for the line feed rather than for any text keeps a half-written line from being
    // compared. The file is reopened on each pass, as it may not exist yet.
    for (int i = 0; i < 200 && text.find('\n') == std::string::npos; ++i) {
        ::usleep(50000);
        std::ifstream in(record);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    EXPECT_EQ(text, "[https://example.org/a b;rm -rf x]\n");
    ::unsetenv("KX_OPEN_COMMAND");
}

TEST(ShellExecute, ProgramsGetAnArgumentListAndTheirFolder) {
    const std::string folder = scratch() + "/runhere";
    ::mkdir(folder.c_str(), 0755);
    // The parameters split into -c, the quoted script and x;y, and the shell hands the word after
    // the script to it as $0. out.txt is read without polling, so the program must have ended when
    // the call returns.
    EXPECT_TRUE(FILE_SHELLEXECUTE("/bin/sh", "-c \"pwd > out.txt; echo $0 >> out.txt\" 'x;y'", folder, true));
    std::ifstream in(folder + "/out.txt");
    std::string pwd, arg;
    std::getline(in, pwd);
    std::getline(in, arg);
    EXPECT_EQ(pwd, folder);
    EXPECT_EQ(arg, "x;y");
    EXPECT_FALSE(FILE_SHELLEXECUTE("/no/such/program", "", folder, true));
    EXPECT_FALSE(FILE_SHELLEXECUTE("/no/such/program", "", "", true));
}

TEST(ShellExecute, ParametersSplitAtBlanksLineFeedsAndBackspacesWithQuotedWords) {
    const struct {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {"a  \"b c\" d", {"a", "b c", "d"}},
        {"'x;y' \"it's\"", {"x;y", "it's"}},
        {"a\tb c", {"a\tb", "c"}},            // tabs do not split
        {"a\nb\bc", {"a", "b", "c"}},
        {"d\"e f\"", {"d\"e", "f\""}},         // a quote inside a word is a character
        {"\"a b\"c d", {"a bc", "d"}},         // the word goes on after its closing quote
        {"'open ended", {"open ended"}},       // no closing quote: to the end
        {"\"\" x", {"", "x"}},                  // an empty quoted word is an argument
        {"   ", {}},
    };
    // A quote opens a quoted word just at the start of a word. In "a b"c d it keeps the first
    // blank, the closing quote is dropped and c joins on, giving "a bc" and then "d". Runs of
    // blanks add no empty arguments.
    for (const auto& c : cases) EXPECT_EQ(SplitParameters(c.text), c.args) << c.text;
}

TEST(TextServices, HashConventionAndFontDescriptions) {
    EXPECT_EQ(STRING_REPLACE_HASH("Score\\#1#Next"), "Score#1\rNext");
    EXPECT_EQ(STRING_REPLACE_HASH("a#b"), "a\rb");
    EXPECT_EQ(STRING_REPLACE_HASH(""), "");
    TFONTDESC f = STRINGTOFONT("Plain,12,255,1,0,0,1");
    EXPECT_EQ(f.name, "Plain");
    EXPECT_EQ(f.size, 12);
    EXPECT_EQ(f.color, 255);
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(f.italic);
    EXPECT_FALSE(f.strikeout);
    EXPECT_TRUE(f.underline);
    // Blanks separate the fields as commas do, while the quotes hold the name's own blank
    // together.
    EXPECT_EQ(STRINGTOFONT("\"Two Words\" 9 0 0 1 0 0").name, "Two Words");
    // Three fields of seven fail on the count; the next row has all seven and fails on the number
    // instead.
    EXPECT_THROW(STRINGTOFONT("Plain,12,255"), std::out_of_range);
    EXPECT_THROW(STRINGTOFONT("Plain,big,255,1,0,0,1"), std::invalid_argument);
}

TEST(Clock, SleepWaitsAtLeastItsTime) {
    TIMING_INIT();
    const int64_t start = TIMING_TIME();
    TIMING_SLEEP(1500);
    TIMING_SLEEP(0);
    TIMING_SLEEP(-5);
    // With whole-millisecond readings, a sleep from 0.2 ms to 1.7 ms reads as 0 and then 1000, so
    // 1500 would be too strict a bound.
    EXPECT_GE(TIMING_TIME() - start, 1000);  // millisecond ticks
}

}  // namespace

#include "kxplat/BundlePaths.h"
#include "kxplat/Dialogs.h"

namespace {

TEST(EmbeddedResources, PathBesideTheExecutableAndAMessageWhenMissing) {
    // The expected paths go through "MacOS/..", so this folder must exist for them to resolve,
    // even though the executable itself is not created.
    const std::string macos = scratch() + "/Bundle/Contents/MacOS";
    const std::string resources = scratch() + "/Bundle/Contents/Resources";
    ::mkdir((scratch() + "/Bundle").c_str(), 0755);
    ::mkdir((scratch() + "/Bundle/Contents").c_str(), 0755);
    ::mkdir(macos.c_str(), 0755);
    ::mkdir(resources.c_str(), 0755);
    touch(resources + "/0.bmp");
    kxplat::SetExecutablePathForTesting(macos + "/Tarvo70_Original");
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    std::vector<std::string> shown;
    kxplat::SetDialogLogSink([&](const std::string& text) { shown.push_back(text); });

    EXPECT_EQ(FILE_GETEMBEDDEDRESOURCE("0.bmp"), macos + "/../Resources/0.bmp");
    EXPECT_TRUE(shown.empty());
    // A missing resource still yields its path; the difference is the one message shown.
    EXPECT_EQ(FILE_GETEMBEDDEDRESOURCE("1.bmp"), macos + "/../Resources/1.bmp");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("File \"" + macos + "/../Resources/1.bmp\" does NOT Exist!"), std::string::npos) << shown[0];
    // The sink refers to the local "shown", so it must be taken out before that vector goes away.
    kxplat::SetDialogLogSink(nullptr);
}

}  // namespace
