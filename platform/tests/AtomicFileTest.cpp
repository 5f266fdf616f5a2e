#include "kxplat/AtomicFile.h"

#include "kxtest/FileFaults.h"
#include "kxtest/Files.h"

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = std::string(std::getenv("TMPDIR")) + "/atomic-" + name;
        ::mkdir(folder_.c_str(), 0755);
        path_ = folder_ + "/settings.cfg";
    }
    void TearDown() override { ::chmod(folder_.c_str(), 0755); }

    static std::string read(const std::string& path) { return kxtest::ReadWholeFile(path); }
    static void write(const std::string& path, const std::string& bytes) { kxtest::WriteWholeFile(path, bytes); }
    // Names in the folder: a failed or finished write leaves no temporary file.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(folder_.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    std::string folder_;
    std::string path_;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
    std::string error;
    ASSERT_TRUE(kxplat::WriteFileAtomically(path_, std::string(300, 'x'), &error)) << error;
    ::chmod(path_.c_str(), 0640);
    ASSERT_TRUE(kxplat::WriteFileAtomically(path_, "short", &error)) << error;
    EXPECT_EQ(read(path_), "short");
    EXPECT_EQ(modeOf(path_), 0640u);
    ASSERT_TRUE(kxplat::WriteFileAtomically(path_, "", &error)) << error;
    EXPECT_EQ(read(path_), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.cfg"});
}

TEST_F(AtomicFileTest, ALinkStaysALinkAndItsFileIsReplaced) {
    const std::string real = folder_ + "/real.cfg";
    write(real, "old");
    ASSERT_EQ(::symlink("real.cfg", path_.c_str()), 0);
    ASSERT_TRUE(kxplat::WriteFileAtomically(path_, "new"));
    struct stat st {};
    ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read(real), "new");
    EXPECT_EQ(entries(), (std::vector<std::string>{"real.cfg", "settings.cfg"}));
}

// Asked to, the writer replaces the link itself: the file it led to stays
// as it was, and the new file gets the default permissions, not the link's.
TEST_F(AtomicFileTest, ALinkIsReplacedWhenAskedAndItsFileStays) {
    const std::string real = folder_ + "/real.cfg";
    write(real, "old");
    ::chmod(real.c_str(), 0600);
    ASSERT_EQ(::symlink("real.cfg", path_.c_str()), 0);
    std::string error;
    ASSERT_TRUE(kxplat::WriteFileAtomically(path_, "new", &error, kxplat::LinkAtPath::Replace)) << error;
    struct stat st {};
    ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read(path_), "new");
    EXPECT_EQ(read(real), "old");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(path_), 0666u & ~mask);
    EXPECT_EQ(entries(), (std::vector<std::string>{"real.cfg", "settings.cfg"}));
}

// Only a regular file is ever replaced: a FIFO (standing for any device or
// socket) at the path, or where a link at the path leads, stays as it was.
TEST_F(AtomicFileTest, WhatIsNotARegularFileIsRefusedAndStays) {
    const std::string fifo = folder_ + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("pipe", path_.c_str()), 0);
    struct Case {
        std::string path;
        kxplat::LinkAtPath link;
    } cases[] = {{path_, kxplat::LinkAtPath::Follow},
                 {fifo, kxplat::LinkAtPath::Follow},
                 {fifo, kxplat::LinkAtPath::Replace}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(kxplat::WriteFileAtomically(c.path, "new", &error, c.link)) << c.path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        EXPECT_NE(error.find(fifo), std::string::npos) << error;
        struct stat st {};
        ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.path;
        ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.path;
        EXPECT_EQ(entries(), (std::vector<std::string>{"pipe", "settings.cfg"}));
    }
}

TEST_F(AtomicFileTest, TemporariesOfAKilledWriterGoAtTheNextWriteOfTheirTarget) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // a pid that no longer runs
    const std::string dead = std::to_string(child), live = std::to_string(::getppid());
    const std::vector<std::string> kept = {
        ".settings.cfg." + live + ".3.tmp",   // a writer that still runs
        ".other.cfg." + dead + ".0.tmp",      // another target's
        ".settings.cfg." + dead + ".x.tmp",   // not a name the writer makes
        "settings.cfg." + dead + ".0.tmp",
    };
    for (const std::string& name : kept) write(folder_ + "/" + name, "partial");
    write(folder_ + "/.settings.cfg." + dead + ".7.tmp", "partial");
    ASSERT_TRUE(kxplat::WriteFileAtomically(path_, "new"));
    std::vector<std::string> expected = kept;
    expected.push_back("settings.cfg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(read(path_), "new");
}

// The folder the writer reads for stale temporaries is opened as a
// descriptor of its own: under ThreadSanitizer its close is never taken for
// a race with another thread's use of an earlier descriptor of that number,
// one closed where the sanitizer does not see it (a sound library's thread
// did so; here a plain system call).
TEST_F(AtomicFileTest, TheFolderReadIsADescriptorOfItsOwn) {
    std::atomic<int> stage{0};
    int pipeEnds[2] = {-1, -1};
    std::thread other([&] {
        if (::pipe(pipeEnds) == 0) {
            char byte = 'x';
            if (::write(pipeEnds[1], &byte, 1) == 1 && ::read(pipeEnds[0], &byte, 1) == 1) {}
            ::syscall(SYS_close, pipeEnds[0]);
        }
        // Relaxed: nothing orders this thread's steps before the write's.
        stage.store(1, std::memory_order_relaxed);
        while (stage.load(std::memory_order_relaxed) != 2) std::this_thread::yield();
    });
    while (stage.load(std::memory_order_relaxed) != 1) std::this_thread::yield();
    EXPECT_TRUE(kxplat::WriteFileAtomically(path_, "new"));
    stage.store(2, std::memory_order_relaxed);
    other.join();
    ::close(pipeEnds[1]);
    EXPECT_EQ(read(path_), "new");
}

// Every failure leaves the old file as it was and no temporary file behind.
struct FailureCase {
    const char* name;
    bool needsNonRoot;  // file permissions do not stop root
    const char* file;   // the file the message names, in the folder
    std::function<void(const std::string& folder, const std::string& path)> arrange;
    std::function<bool(const std::string& path, std::string* error)> attempt;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileFailureTest : public AtomicFileTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(AtomicFileFailureTest, LeavesTheOldFileAsItWas) {
    const FailureCase& c = GetParam();
    if (c.needsNonRoot && kxtest::RunningAsRoot())
        GTEST_SKIP() << "running as root: a folder without write permission does not stop root; "
                        "the full-disk case covers the failed write";
    const std::string old = "the old choices\n";
    write(path_, old);
    c.arrange(folder_, path_);
    std::string error;
    EXPECT_FALSE(c.attempt(path_, &error));
    ::chmod(folder_.c_str(), 0755);
    EXPECT_NE(error.find(folder_ + "/" + c.file + ": "), std::string::npos) << "the message names the file: " << error;
    EXPECT_EQ(read(path_), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.cfg"});
}

const std::string kLongText(64 * 1024, 'y');

INSTANTIATE_TEST_SUITE_P(
    Failures, AtomicFileFailureTest,
    testing::Values(
        FailureCase{"DiskFull", false, "settings.cfg", [](const std::string&, const std::string&) {},
                    [](const std::string& path, std::string* error) {
                        kxtest::ScopedFileSizeLimit limit(4096);
                        return kxplat::WriteFileAtomically(path, kLongText, error);
                    }},
        FailureCase{"ReadOnlyFolder", true, "settings.cfg",
                    [](const std::string& folder, const std::string&) { ::chmod(folder.c_str(), 0555); },
                    [](const std::string& path, std::string* error) {
                        return kxplat::WriteFileAtomically(path, kLongText, error);
                    }},
        FailureCase{"MissingFolder", false, "gone/x.cfg", [](const std::string&, const std::string&) {},
                    [](const std::string& path, std::string* error) {
                        return kxplat::WriteFileAtomically(path.substr(0, path.rfind('/')) + "/gone/x.cfg", "x",
                                                           error);
                    }},
        FailureCase{"FolderInThePlaceOfTheFile", false, "sub",
                    [](const std::string& folder, const std::string&) { ::mkdir((folder + "/sub").c_str(), 0755); },
                    [](const std::string& path, std::string* error) {
                        const std::string sub = path.substr(0, path.rfind('/')) + "/sub";
                        const bool ok = kxplat::WriteFileAtomically(sub, "x", error);
                        ::rmdir(sub.c_str());
                        return ok;
                    }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(AtomicFile, NoPathIsAnError) {
    std::string error;
    EXPECT_FALSE(kxplat::WriteFileAtomically("", "x", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// Files written as one set: all replaced, or none.
TEST_F(AtomicFileTest, ASetReplacesItsFilesTogetherOrNotAtAll) {
    const std::string other = folder_ + "/keys.cfg";
    write(path_, "old settings");
    write(other, "old keys");
    {
        kxplat::AtomicFileSet set;
        std::string error;
        ASSERT_TRUE(set.Add(path_, "new settings", &error)) << error;
        ASSERT_TRUE(set.Add(other, "new keys", &error)) << error;
        EXPECT_EQ(read(path_), "old settings") << "nothing replaced before the commit";
        ASSERT_TRUE(set.Commit(&error)) << error;
    }
    EXPECT_EQ(read(path_), "new settings");
    EXPECT_EQ(read(other), "new keys");
    EXPECT_EQ(entries(), (std::vector<std::string>{"keys.cfg", "settings.cfg"}));

    // The second file cannot be written (a folder stands in its place): the
    // first stays as it was, and no temporary stays behind.
    ::mkdir((folder_ + "/sub").c_str(), 0755);
    {
        kxplat::AtomicFileSet set;
        std::string error;
        ASSERT_TRUE(set.Add(path_, "newer settings", &error)) << error;
        EXPECT_FALSE(set.Add(folder_ + "/sub", "x", &error));
        EXPECT_NE(error.find("/sub"), std::string::npos) << error;
    }
    EXPECT_EQ(read(path_), "new settings");
    EXPECT_EQ(entries(), (std::vector<std::string>{"keys.cfg", "settings.cfg", "sub"}));
}

TEST_F(AtomicFileTest, ASetGivenUpRemovesTheFoldersItMade) {
    {
        kxplat::AtomicFileSet set;
        std::string error;
        ASSERT_TRUE(set.MakeFolders(folder_ + "/a/b", &error)) << error;
        ASSERT_TRUE(set.Add(folder_ + "/a/b/x.bin", "x", &error)) << error;
    }
    EXPECT_TRUE(entries().empty());
    {
        kxplat::AtomicFileSet set;
        ASSERT_TRUE(set.MakeFolders(folder_ + "/a/b"));
        ASSERT_TRUE(set.Add(folder_ + "/a/b/x.bin", "x"));
        ASSERT_TRUE(set.Commit());
    }
    EXPECT_EQ(read(folder_ + "/a/b/x.bin"), "x");
}

// What a signal handler removes: the temporaries and made folders of the sets
// not yet committed, and the scratch folders, whole; a committed set's files
// and the old files stay. Entries given back are taken again by later sets.
TEST_F(AtomicFileTest, PendingOutputsAreRemovedAtOnceAndCommittedOnesStay) {
    write(path_, "old");
    std::string error;
    kxplat::AtomicFileSet done;
    ASSERT_TRUE(done.AddMakingFolders(folder_ + "/kept/k.bin", "k", &error)) << error;
    ASSERT_TRUE(done.Commit(&error)) << error;
    {
        kxplat::AtomicFileSet given;  // given up: its entries are free again
        ASSERT_TRUE(given.AddMakingFolders(folder_ + "/gone/g.bin", "g", &error)) << error;
    }
    kxplat::AtomicFileSet pending;
    ASSERT_TRUE(pending.Add(path_, "new", &error)) << error;
    ASSERT_TRUE(pending.AddMakingFolders(folder_ + "/made/deeper/m.bin", "m", &error)) << error;
    kxplat::ScratchFolder scratch("atomic-scratch");
    ASSERT_FALSE(scratch.path().empty());
    ::mkdir((scratch.path() + "/sub").c_str(), 0755);
    write(scratch.path() + "/sub/s.bin", "s");
    write(scratch.path() + "/t.bin", "t");
    const std::vector<std::string> before = entries();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[0].rfind(".settings.cfg." + std::to_string(::getpid()) + ".", 0), 0u) << before[0];
    EXPECT_EQ(std::vector<std::string>(before.begin() + 1, before.end()),
              (std::vector<std::string> {"kept", "made", "settings.cfg"}));

    kxplat::RemovePendingOutputs();
    EXPECT_EQ(entries(), (std::vector<std::string> {"kept", "settings.cfg"}));
    EXPECT_EQ(read(path_), "old");
    EXPECT_EQ(read(folder_ + "/kept/k.bin"), "k");
    struct stat st {};
    EXPECT_NE(::stat(scratch.path().c_str(), &st), 0);
}

// A folder that cannot be made is refused with the system's reason for it.
struct FolderCase {
    const char* name;
    bool needsNonRoot;
    const char* arrange;  // "file": a file at "in"; "readonly": the test folder read-only
    const char* asked;    // below the test folder
    const char* refused;  // the folder named, below the test folder ("" none: made)
    const char* reason;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class MakeFoldersTest : public AtomicFileTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(MakeFoldersTest, MakesTheFoldersOrSaysWhy) {
    const FolderCase& c = GetParam();
    if (c.needsNonRoot && kxtest::RunningAsRoot()) GTEST_SKIP() << "running as root: permissions do not stop root";
    if (std::string(c.arrange) == "file") write(folder_ + "/in", "a file");
    if (std::string(c.arrange) == "readonly") ::chmod(folder_.c_str(), 0555);
    std::string error;
    std::vector<std::string> made;
    const bool ok = kxplat::MakeFolders(folder_ + "/" + c.asked, &error, &made);
    ::chmod(folder_.c_str(), 0755);
    if (*c.refused == '\0') {
        EXPECT_TRUE(ok) << error;
        EXPECT_EQ(made, (std::vector<std::string>{folder_ + "/new", folder_ + "/new/GL"}));
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "cannot make the folder " + folder_ + "/" + c.refused + ": " + c.reason);
    EXPECT_TRUE(made.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MakeFoldersTest,
    testing::Values(FolderCase{"Nested", false, "", "new/GL", "", ""},
                    FolderCase{"FileInTheWay", false, "file", "in/GL", "in/GL", "Not a directory"},
                    FolderCase{"FileInItsPlace", false, "file", "in", "in", "Not a directory"},
                    FolderCase{"ReadOnlyParent", true, "readonly", "out/GL", "out", "Permission denied"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
