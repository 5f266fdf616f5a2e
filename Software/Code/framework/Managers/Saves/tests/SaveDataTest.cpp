#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kxplat/RegularFile.h"
#include "kxtest/Files.h"
#include "vgm/MemoryFileStore.h"
#include "vgm/MessageDialog.h"
#include "vgm/RecordingManagerHost.h"
#include "vgm/SaveData.h"
#include "vrt/ByteStream.h"
#include "kxtest/LogLines.h"

namespace {

using vgm::kSaveFileSize;
using vgm::kSaveImageSize;

std::string MakeTempFolder() {
    const char* base = std::getenv("HOME");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/saves-XXXXXX";
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern + "/Velmora Dunmere";
}

void PutFile(vgm::MemoryFileStore& store, const std::string& name, const std::string& bytes) {
    vgm::MemoryFile* file = store.OpenForWrite(name);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

std::string FileText(vgm::MemoryFileStore& store, const std::string& name) {
    vgm::MemoryFile* file = store.OpenForRead(name);
    if (file == nullptr) return "<absent>";
    return std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
}

std::set<std::string> Names(const vgm::MemoryFileStore& store) {
    std::set<std::string> names;
    store.ForEach([&](const std::string& name, const vgm::MemoryFile&) { names.insert(name); });
    return names;
}

// A whole "SaveData.sav" holding the given files with flag 1.
std::string SaveFileWith(const std::vector<std::pair<std::string, std::string>>& files, uint8_t flag = 1) {
    vgm::MemoryFileStore store;
    for (const auto& [name, bytes] : files) PutFile(store, name, bytes);
    vrt::ByteBuffer buffer;
    vrt::ByteStream stream(buffer);
    EXPECT_TRUE(store.Serialize(stream));
    std::string image(kSaveFileSize, '\0');
    image[0] = static_cast<char>(flag);
    std::memcpy(image.data() + 1, buffer.Data(), buffer.Size());
    return image;
}

uint32_t U32At(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.gameFolder = MakeTempFolder();
        vgm::SetManagerHost(&host);
    }
    void TearDown() override { vgm::SetManagerHost(nullptr); }

    std::string Path(const char* name) const { return host.gameFolder + "/" + name; }
    std::string SaveFile() const { return kxtest::ReadWholeFile(Path(vgm::kSaveFileName)); }
    void WriteUserFile(const char* name, const std::string& bytes) {
        mkdir(host.gameFolder.c_str(), 0755);
        kxtest::WriteWholeFile(Path(name), bytes);
    }
    // Runs frames until the requested write is on disk.
    static void Flush(vgm::SaveDataManager& manager) {
        manager.Update();
        manager.GetThread().WaitUntilIdle();
        manager.Update();
    }

    vgm::RecordingManagerHost host;
    vgm::MemoryFileStore store;
};

TEST_F(SaveDataTest, FirstStartWritesAnEmptyMarkedImage) {
    vgm::SaveDataManager manager(&store);
    manager.Load();
    EXPECT_TRUE(manager.IsLoaded());
    // The zero-filled file was written while loading; the store follows at the next frame.
    Flush(manager);
    const std::string file = SaveFile();
    ASSERT_EQ(file.size(), kSaveFileSize);
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(U32At(file, 1), vgm::MemoryFileStore::kEndMarker);
    EXPECT_EQ(file.find_first_not_of('\0', 5), std::string::npos);
    EXPECT_EQ(manager.GetLastResult(), -1);
    EXPECT_TRUE(vgm::MessageDialog::GetInstance().IsOpen());  // the "file created" notice
    vgm::MessageDialog::GetInstance().Close();
}

TEST_F(SaveDataTest, OldFilesAreMigratedOnceAndSkipStaysInMemory) {
    WriteUserFile("saves.dat", "old progress");
    WriteUserFile("volume.dat", "7");
    WriteUserFile("skip", "1");
    {
        vgm::SaveDataManager manager(&store);
        manager.Load();
        EXPECT_EQ(Names(store), (std::set<std::string>{"importedsave.dat", "saves.dat", "skip", "volume.dat"}));
        EXPECT_EQ(FileText(store, "importedsave.dat"), "");
        Flush(manager);
    }
    vgm::MemoryFileStore reread;
    vgm::SaveDataManager again(&reread);
    WriteUserFile("saves.dat", "newer loose file, not migrated again");
    again.Load();
    EXPECT_EQ(Names(reread), (std::set<std::string>{"importedsave.dat", "saves.dat", "volume.dat"}));
    EXPECT_EQ(FileText(reread, "saves.dat"), "old progress");
}

// Start-up over an existing "SaveData.sav": a good image is read; a fresh
// (flag 0) or damaged one starts as a new user would, a damaged one kept
// aside, and so is a whole image that holds files under a flag of 0 (one
// flipped byte would lose them all).
TEST_F(SaveDataTest, StartUpOverAnExistingFile) {
    const std::string good = SaveFileWith({{"a.dat", "alpha"}, {"b.dat", "beta"}});
    const size_t secondRecord = 1 + 4 + 5 + 4 + 5;  // after "a.dat" and its data
    struct Case {
        const char* name;
        std::function<std::string()> file;
        bool kept;  // as "SaveData.sav.bad"
        // A damaged image's whole files before the damage are carried over.
        std::set<std::string> store;
    };
    const std::vector<Case> cases = {
        {"good image", [&] { return good; }, false, {"a.dat", "b.dat"}},
        {"short file", [&] { return good.substr(0, 40); }, false, {"a.dat", "b.dat"}},
        {"flag 0 over saved files", [&] { return SaveFileWith({{"a.dat", "alpha"}}, 0); }, true, {"old.dat"}},
        {"flag 0 over no files", [&] { return SaveFileWith({}, 0); }, false, {"old.dat"}},
        {"empty file", [] { return std::string(); }, false, {"old.dat"}},
        {"name length 40", [&] {
             std::string f = good;
             const uint32_t bad = 40;
             std::memcpy(f.data() + secondRecord, &bad, 4);
             return f;
         }, true, {"a.dat", "old.dat"}},
        {"data length past the image", [&] {
             std::string f = good;
             const uint32_t bad = 0x7FFFFFFF;
             std::memcpy(f.data() + secondRecord + 4 + 5, &bad, 4);
             return f;
         }, true, {"a.dat", "old.dat"}},
        {"no end marker", [&] {
             std::string f(kSaveFileSize, '\0');
             f[0] = 1;
             for (size_t at = 1; at + 14 <= kSaveImageSize; at += 14) {
                 const uint32_t nameLength = 5, dataLength = 1;
                 std::memcpy(f.data() + at, &nameLength, 4);
                 std::memcpy(f.data() + at + 4, "x.dat", 5);
                 std::memcpy(f.data() + at + 9, &dataLength, 4);
                 f[at + 13] = 'x';
             }
             return f;
         }, true, {"x.dat", "old.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = MakeTempFolder();
        host.gameFolder = folder;
        // "old.dat" stands for what migration brings: any older file.
        WriteUserFile("exposed.lvl", "level");
        WriteUserFile(vgm::kSaveFileName, c.file());
        vgm::MemoryFileStore live;
        PutFile(live, "stale.dat", "from before");
        vgm::SaveDataManager manager(&live);
        manager.Load();
        std::set<std::string> expected = c.store;
        if (expected.count("old.dat") != 0) {
            expected.erase("old.dat");
            expected.insert("exposed.lvl");
        }
        EXPECT_EQ(Names(live), expected);
        if (expected.count("a.dat") != 0) {
            EXPECT_EQ(FileText(live, "a.dat"), "alpha");
        }
        const std::string kept = kxtest::ReadWholeFile(Path(vgm::kDamagedSaveFileName));
        EXPECT_EQ(!kept.empty(), c.kept);
        if (c.kept) {
            EXPECT_EQ(kept, c.file());
        }
        Flush(manager);
        vgm::MemoryFileStore reread;
        vgm::SaveDataManager check(&reread);
        check.Load();
        EXPECT_EQ(Names(reread), expected);
        vgm::MessageDialog::GetInstance().Close();
    }
}

// Each start over a damaged save keeps its copy: the older one set aside
// before moves to the next free number instead of being overwritten.
TEST_F(SaveDataTest, EveryDamagedSaveIsKeptAndOlderCopiesAreNumbered) {
    const std::string damaged[] = {std::string(kSaveFileSize, '\x01'), std::string(kSaveFileSize, '\x02'),
                                   std::string(kSaveFileSize, '\x03')};
    for (const std::string& file : damaged) {
        WriteUserFile(vgm::kSaveFileName, file);
        vgm::MemoryFileStore live;
        vgm::SaveDataManager manager(&live);
        manager.Load();
        Flush(manager);
        vgm::MessageDialog::GetInstance().Close();
    }
    const std::string bad = Path(vgm::kDamagedSaveFileName);
    EXPECT_EQ(kxtest::ReadWholeFile(bad), damaged[2]);
    EXPECT_EQ(kxtest::ReadWholeFile(bad + ".1"), damaged[0]);
    EXPECT_EQ(kxtest::ReadWholeFile(bad + ".2"), damaged[1]);
    EXPECT_EQ(SaveFile()[0], 1);  // the save itself starts afresh each time
}

// With every number up to 99 taken (and a gap-free run past it), a damaged
// save still overwrites no kept copy: the older copy takes number 100.
TEST_F(SaveDataTest, NoKeptCopyIsOverwrittenWhateverNumbersAreTaken) {
    const std::string bad = Path(vgm::kDamagedSaveFileName);
    WriteUserFile(vgm::kDamagedSaveFileName, "copy 0");
    for (int n = 1; n <= 99; ++n) kxtest::WriteWholeFile(bad + "." + std::to_string(n), "copy " + std::to_string(n));
    const std::string damaged(kSaveFileSize, '\x05');
    WriteUserFile(vgm::kSaveFileName, damaged);
    vgm::MemoryFileStore live;
    vgm::SaveDataManager manager(&live);
    manager.Load();
    Flush(manager);
    vgm::MessageDialog::GetInstance().Close();
    EXPECT_EQ(kxtest::ReadWholeFile(bad), damaged);
    EXPECT_EQ(kxtest::ReadWholeFile(bad + ".100"), "copy 0");
    for (int n : {1, 50, 99}) EXPECT_EQ(kxtest::ReadWholeFile(bad + "." + std::to_string(n)), "copy " + std::to_string(n));
}

// An old loose save that is a link is opened through it, as any file that
// opens for reading: the file it leads to is migrated.
TEST_F(SaveDataTest, MigrationReadsAnOldSaveThroughALink) {
    const std::string elsewhere = host.gameFolder + "-elsewhere";
    kxtest::WriteWholeFile(elsewhere, "linked progress");
    WriteUserFile("exposed.lvl", "level");
    ASSERT_EQ(::symlink(elsewhere.c_str(), Path("saves.dat").c_str()), 0);
    vgm::MemoryFileStore live;
    vgm::SaveDataManager manager(&live);
    ::testing::internal::CaptureStdout();
    manager.Load();
    const std::string out = ::testing::internal::GetCapturedStdout();
    Flush(manager);
    vgm::MessageDialog::GetInstance().Close();
    EXPECT_NE(out.find("Migrating " + Path("saves.dat") + "\n"), std::string::npos) << out;
    EXPECT_EQ(Names(live), (std::set<std::string>{"exposed.lvl", "importedsave.dat", "saves.dat"}));
    EXPECT_EQ(FileText(live, "saves.dat"), "linked progress");
    EXPECT_NE(SaveFile().find("linked progress"), std::string::npos);
}

// Each older loose file is opened for reading first: one that opens is
// migrated ("Migrating %s"); one that does not open is "not found", whatever
// is there under its name (a socket cannot be opened).
TEST_F(SaveDataTest, MigrationSaysWhatItFindsOnStandardOutput) {
    WriteUserFile("saves.dat", "old progress");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("xbox");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    vgm::SaveDataManager manager(&store);
    ::testing::internal::CaptureStdout();
    vgm::MigrateOldSaveFiles(manager, store);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ::close(sock);
    std::string expected;
    for (const char* name : {"xbox", "achievements.dat", "saves.dat", "exposed.lvl", "volume.dat", "keyboard.dat",
                             "stats.sav", "skip"})
        expected += std::strcmp(name, "saves.dat") == 0 ? "Migrating " + Path(name) + "\n" : Path(name) + " not found\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Names(store), (std::set<std::string>{"importedsave.dat", "saves.dat"}));
}

// A user-folder file exists when it opens for reading: a socket under the
// name does not open, a FIFO does (and the open does not wait for a writer).
TEST_F(SaveDataTest, AFileExistsWhenItOpensForReading) {
    WriteUserFile("plain", "bytes");
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("absent", Path("dangling").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    vgm::SaveDataManager manager(&store);
    const struct {
        const char* name;
        bool exists;
    } cases[] = {{"plain", true}, {"pipe", true}, {"absent", false}, {"dangling", false}, {"socket", false}};
    for (const auto& c : cases) EXPECT_EQ(manager.FileExists(c.name), c.exists) << c.name;
    ::close(sock);
}

// A save that cannot be written is said once per run of failing saves (the
// notice 1731, the log, standard error) and the store stays; a write that
// succeeds ends the run, so the next failure is said again. Each case runs in
// a child process of its own (the file size limit, the mount), its standard
// error kept in a file.
TEST_F(SaveDataTest, ASaveThatCannotBeWrittenIsSaidOncePerRunOfFailures) {
    struct Block {
        const char* name;
        // In the child: 0 when the folder now refuses writes, 77 when this
        // machine cannot make it so.
        std::function<int(const std::string& folder)> on;
        std::function<void(const std::string& folder)> off;
    };
    const Block blocks[] = {
        {"a full disk (a file size limit below the save's size)",
         [](const std::string&) {
             ::signal(SIGXFSZ, SIG_IGN);
             const rlimit small{64 * 1024, RLIM_INFINITY};
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0 ? 0 : 77;
         },
         [](const std::string&) {
             const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &none);
         }},
        {"a read-only folder",
         [](const std::string& folder) {
             // A read-only mount binds root too; without the right to mount,
             // the folder's mode (which binds other users).
             if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                 ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
                 return 0;
             if (::geteuid() != 0 && ::chmod(folder.c_str(), 0555) == 0) return 0;
             return 77;
         },
         [](const std::string& folder) {
             if (::umount(folder.c_str()) != 0) ::chmod(folder.c_str(), 0755);
         }},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.name);
        host.gameFolder = MakeTempFolder();
        WriteUserFile(vgm::kSaveFileName, SaveFileWith({{"a.dat", "alpha"}}));
        const std::string errors = host.gameFolder + "-stderr";
        const pid_t child = ::fork();
        if (child == 0) {
            std::freopen(errors.c_str(), "w", stderr);
            // The manager ends (its save thread joined) before the child
            // does: a thread sanitizer says a thread left running at the
            // exit, and the status becomes its own.
            const auto checks = [&]() -> int {
                vgm::MessageDialog& dialog = vgm::MessageDialog::GetInstance();
                dialog.Close();
                vgm::MemoryFileStore live;
                vgm::SaveDataManager manager(&live);
                manager.Load();  // reads the save whole
                Flush(manager);
                if (manager.IsFailing() || dialog.IsOpen()) return 10;
                const int blocked = block.on(host.gameFolder);
                if (blocked != 0) return blocked;
                PutFile(live, "b.dat", "beta");
                manager.GetImage().Serialize();
                Flush(manager);
                if (!manager.IsFailing()) return 11;
                if (!dialog.IsOpen() || dialog.GetLastText() != U"text 1731") return 12;
                dialog.Close();
                manager.GetImage().Serialize();  // still failing: said once only
                Flush(manager);
                if (dialog.IsOpen() || FileText(live, "b.dat") != "beta") return 13;
                block.off(host.gameFolder);
                manager.GetImage().Serialize();
                Flush(manager);
                if (manager.IsFailing() || dialog.IsOpen()) return 14;
                if (kxtest::ReadWholeFile(host.gameFolder + "/" + vgm::kSaveFileName).find("beta") == std::string::npos)
                    return 15;
                if (block.on(host.gameFolder) != 0) return 16;
                manager.GetImage().Serialize();  // a new run of failures is said again
                Flush(manager);
                if (!dialog.IsOpen()) return 17;
                block.off(host.gameFolder);
                return 0;
            };
            ::_exit(checks());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77) {
            std::printf("skipped: this machine cannot make %s\n", block.name);
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child stopped at check " << WEXITSTATUS(status);
        const std::string said = kxtest::ReadWholeFile(errors);
        size_t lines = 0;
        for (size_t at = said.find("The game could not be saved: "); at != std::string::npos;
             at = said.find("The game could not be saved: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, 2u) << said;  // once for each of the two runs of failures
        EXPECT_NE(said.find(host.gameFolder), std::string::npos) << said;
    }
}

// "Save file created" is said only when the file could be made: with a FIFO
// or a folder at the save's name, the first start says that saves fail.
TEST_F(SaveDataTest, NoSaveFileCreatedNoticeWhenNoneCanBeMade) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a FIFO");
        host.gameFolder = MakeTempFolder();
        mkdir(host.gameFolder.c_str(), 0755);
        if (folder) {
            ASSERT_EQ(::mkdir(Path(vgm::kSaveFileName).c_str(), 0755), 0);
        } else {
            ASSERT_EQ(::mkfifo(Path(vgm::kSaveFileName).c_str(), 0600), 0);
        }
        vgm::MessageDialog& dialog = vgm::MessageDialog::GetInstance();
        dialog.Close();
        vgm::MemoryFileStore live;
        vgm::SaveDataManager manager(&live);
        manager.Load();
        EXPECT_EQ(dialog.GetLastText(), U"text 1731");
        EXPECT_TRUE(manager.IsFailing());
        dialog.Close();
        Flush(manager);
        EXPECT_FALSE(dialog.IsOpen());  // the same run of failures
    }
}

TEST_F(SaveDataTest, TwoRequestsInAFrameGiveOneWriteOfTheNewerBytes) {
    vgm::SaveDataManager manager(&store);
    manager.Load();
    Flush(manager);
    PutFile(store, "n.dat", "first");
    ASSERT_TRUE(manager.GetImage().Serialize());
    PutFile(store, "n.dat", "second");
    ASSERT_TRUE(manager.GetImage().Serialize());
    Flush(manager);
    EXPECT_NE(SaveFile().find("second"), std::string::npos);
    // Nothing is left to write: a removed file is not written again.
    std::remove(Path(vgm::kSaveFileName).c_str());
    Flush(manager);
    EXPECT_TRUE(SaveFile().empty());
}

TEST_F(SaveDataTest, ARequestDuringAWriteIsWrittenAfterIt) {
    vgm::SaveDataManager manager(&store);
    manager.Load();
    Flush(manager);
    PutFile(store, "n.dat", "during");
    manager.GetImage().Serialize();
    manager.Update();  // the write starts
    PutFile(store, "n.dat", "after!");
    manager.GetImage().Serialize();
    manager.Update();  // busy or not: the request stays until handed over
    manager.GetThread().WaitUntilIdle();
    Flush(manager);
    EXPECT_NE(SaveFile().find("after!"), std::string::npos);
    EXPECT_FALSE(manager.IsWriteRequested());
}

// Saves asked for on another thread (the loading thread) while the main
// thread runs its frames: every hand-off sees a whole image.
TEST_F(SaveDataTest, SavesFromAnotherThreadWhileFramesRun) {
    vgm::SaveDataManager manager(&store);
    PutFile(store, "n.dat", std::string(50000, 'n'));
    std::atomic<bool> done{false};
    std::thread saver([&] {
        for (int i = 0; i < 40; ++i) manager.GetImage().MarkAndSerialize();
        done = true;
    });
    while (!done) manager.Update();
    saver.join();
    Flush(manager);
    const std::string file = SaveFile();
    ASSERT_EQ(file.size(), kSaveFileSize);
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(file.substr(1 + 4 + 5 + 4, 50000), std::string(50000, 'n'));
}

// Two threads starting writes (the loading thread creating the file, the main
// thread's frames): one write at a time, the loser refused with result 3.
TEST_F(SaveDataTest, WritesStartedFromTwoThreadsRunOneAtATime) {
    vgm::SaveThread thread;
    mkdir(host.gameFolder.c_str(), 0755);
    std::atomic<int> refused{0};
    auto writer = [&](const char* name, char fill) {
        const std::string bytes(20000, fill);
        for (int i = 0; i < 25; ++i) {
            while (!thread.StartWrite(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
                ++refused;
                thread.WaitUntilIdle();
            }
        }
    };
    std::thread other(writer, "other.dat", 'o');
    writer("mine.dat", 'm');
    other.join();
    thread.WaitUntilIdle();
    EXPECT_EQ(kxtest::ReadWholeFile(Path("mine.dat")), std::string(20000, 'm'));
    EXPECT_EQ(kxtest::ReadWholeFile(Path("other.dat")), std::string(20000, 'o'));
    EXPECT_GT(refused.load(), 0);
}

TEST_F(SaveDataTest, LeftoverBytesOfALargerImageStayAfterTheMarker) {
    vgm::SaveDataManager manager(&store);
    PutFile(store, "long.dat", std::string(100, 'L'));
    manager.GetImage().MarkAndSerialize();
    store.Remove("long.dat");
    PutFile(store, "s", "x");
    manager.GetImage().Serialize();
    const std::vector<uint8_t> buffer = manager.CopySaveBuffer();
    const std::string bytes(buffer.begin(), buffer.end());
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(U32At(bytes, 1 + 4 + 1 + 4 + 1), vgm::MemoryFileStore::kEndMarker);
    EXPECT_EQ(bytes.substr(40, 20), std::string(20, 'L'));
}

TEST_F(SaveDataTest, AStoreTooBigForTheImageIsNotSerialised) {
    vgm::SaveDataManager manager(&store);
    PutFile(store, "small.dat", "kept");
    ASSERT_TRUE(manager.GetImage().MarkAndSerialize());
    Flush(manager);
    // One record takes 8 + name bytes besides its data, the marker 4.
    const size_t fits = kSaveImageSize - 4 - (8 + 9 + 4) - (8 + 9);
    PutFile(store, "large.dat", std::string(fits, 'x'));
    EXPECT_TRUE(manager.GetImage().Serialize());
    Flush(manager);
    PutFile(store, "large.dat", std::string(fits + 1, 'x'));
    EXPECT_FALSE(manager.GetImage().Serialize());
    EXPECT_FALSE(manager.IsWriteRequested());
    vgm::MemoryFileStore reread;
    vgm::SaveDataManager check(&reread);
    check.Load();
    EXPECT_EQ(FileText(reread, "large.dat").size(), fits);
}

TEST_F(SaveDataTest, MigratedFilesThatDoNotFitOrAreNoFilesAreSkipped) {
    WriteUserFile("saves.dat", "fits");
    WriteUserFile("stats.sav", std::string(kSaveImageSize, 's'));
    mkdir(Path("volume.dat").c_str(), 0755);  // not a file
    vgm::SaveDataManager manager(&store);
    manager.Load();
    EXPECT_EQ(Names(store), (std::set<std::string>{"importedsave.dat", "saves.dat"}));
    vgm::MessageDialog::GetInstance().Close();
}

// A FIFO (standing for any device) where the save, the achievements' locks
// or an old loose file is expected, or a link to one, neither blocks the
// start nor is replaced by a write: the start goes on as a first start, and
// every name stays what it was.
TEST_F(SaveDataTest, FifosAndLinksToThemNeitherBlockNorAreReplaced) {
    for (const char* name : {vgm::kSaveFileName, "Achvmnts.sav", "xbox", "saves.dat"}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(name) + (linked ? " (a link to a FIFO)" : " (a FIFO)"));
            host.gameFolder = MakeTempFolder();
            WriteUserFile("exposed.lvl", "level");
            const std::string fifo = Path(linked ? "pipe" : name);
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            if (linked) {
                ASSERT_EQ(::symlink("pipe", Path(name).c_str()), 0);
            }
            vgm::MemoryFileStore live;
            vgm::SaveDataManager manager(&live);
            manager.Load();
            EXPECT_EQ(Names(live), (std::set<std::string>{"exposed.lvl"}));
            EXPECT_TRUE(vgm::MessageDialog::GetInstance().IsOpen());  // the first start's notice
            vgm::MessageDialog::GetInstance().Close();
            char bytes[16];
            EXPECT_FALSE(manager.ReadFile(name, bytes, sizeof bytes));
            Flush(manager);
            const bool isSave = std::strcmp(name, vgm::kSaveFileName) == 0;
            EXPECT_EQ(manager.GetLastResult(), isSave ? vgm::SaveThread::kResultWriteFailed : -1);
            struct stat st {};
            ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            ASSERT_EQ(::lstat(Path(name).c_str(), &st), 0);
            EXPECT_EQ(S_ISLNK(st.st_mode), linked);
            if (!isSave) {
                EXPECT_EQ(SaveFile()[0], 1);  // the save itself is written as usual
            }
        }
    }
}

TEST_F(SaveDataTest, AFailedWriteKeepsTheStoreAndTheNextRequestTriesAgain) {
    vgm::SaveDataManager manager(&store);
    manager.Load();
    Flush(manager);
    const std::string good = host.gameFolder;
    // A game folder below a plain file cannot be made.
    host.gameFolder = good + "/" + vgm::kSaveFileName + "/sub";
    PutFile(store, "n.dat", "retry");
    manager.GetImage().Serialize();
    Flush(manager);
    EXPECT_EQ(manager.GetLastResult(), vgm::SaveThread::kResultWriteFailed);
    host.gameFolder = good;
    EXPECT_EQ(SaveFile().find("retry"), std::string::npos);
    manager.GetImage().Serialize();
    Flush(manager);
    EXPECT_EQ(manager.GetLastResult(), -1);
    EXPECT_NE(SaveFile().find("retry"), std::string::npos);
}

TEST_F(SaveDataTest, ExitWritesThePendingSaveOnlyAfterTheGameLoaded) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        host.gameFolder = MakeTempFolder();
        host.gameLoaded = loaded;
        vgm::MemoryFileStore live;
        PutFile(live, "exit.dat", "last state");
        {
            vgm::SaveDataManager manager(&live);
            manager.GetImage().SaveOnExit();
        }
        EXPECT_EQ(SaveFile().find("last state") != std::string::npos, loaded);
    }
}

TEST_F(SaveDataTest, SavingIconIsPlacedAndDrawnWhileAWriteIsPending) {
    host.iconWidth = 64;
    host.iconHeight = 32;
    vgm::SaveDataManager manager(&store);
    manager.Load();
    manager.GetThread().WaitUntilIdle();
    const std::vector<std::string> calls = host.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "icon savingAnimation 10");
    EXPECT_EQ(calls[1], "icon at 883 678");  // 1024 x 0.925 - 64, 768 x 0.925 - 32
    host.ClearCalls();
    manager.DrawSavingIcon();  // the start-up write is requested
    Flush(manager);
    manager.DrawSavingIcon();
    EXPECT_EQ(host.Calls(), std::vector<std::string>{"icon draw"});
    vgm::MessageDialog::GetInstance().Close();
}

using kxtest::LogLines;

TEST(MessageDialogTest, AnswersAtOnce) {
    vgm::RecordingManagerHost host;
    vgm::SetManagerHost(&host);
    vgm::MessageDialog dialog;
    LogLines log;
    EXPECT_EQ(dialog.ShowText(U"Saved \u00e9"), 0);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});  // the text is dropped, not logged
    dialog.Close();
    host.quitRequested = true;
    EXPECT_EQ(dialog.ShowTextWithCallback(U"bye", [](int) { FAIL() << "the callback is never called"; }), -1);
    EXPECT_TRUE(dialog.GetResult());
    vgm::SetManagerHost(nullptr);
}

// The outcomes a platform save service would report: the notice each shows,
// the busy mark each clears, and the marked image a result of 2 saves.
TEST_F(SaveDataTest, SaveServiceResultsShowTheirNoticesAndClearTheBusyMark) {
    struct Case {
        int32_t result;
        const char32_t* notice;  // null: none shown
        bool busyAfter;
        bool marksAndSaves;
        const char* logLine;  // null: nothing logged
    };
    const Case cases[] = {
        {2, U"text 1733", false, true, nullptr},
        {1, nullptr, false, false, nullptr},
        {0, U"text 1731", true, false, nullptr},
        {-1, U"text 1731", true, false, nullptr},
        {7, nullptr, false, false, "Unknown result (0x7)\n"},
        {-2, nullptr, false, false, "Unknown result (0xfffffffe)\n"},
    };
    vgm::MessageDialog& dialog = vgm::MessageDialog::GetInstance();
    vgm::SaveUtility& service = vgm::SaveUtility::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        vgm::SaveDataManager manager(&store);
        dialog.Close();
        dialog.ShowText(U"before");
        dialog.Close();
        service.SetBusy(true);
        LogLines log;
        manager.HandleServiceResult(c.result);
        EXPECT_EQ(service.IsBusy(), c.busyAfter);
        EXPECT_EQ(dialog.IsOpen(), c.notice != nullptr);
        EXPECT_EQ(dialog.GetLastText(), c.notice != nullptr ? std::u32string(c.notice) : U"before");
        EXPECT_EQ(manager.IsWriteRequested(), c.marksAndSaves);
        EXPECT_EQ(manager.GetImage().GetFlag(), c.marksAndSaves ? 1 : 0);
        EXPECT_EQ(log.Lines(), c.logLine != nullptr ? std::vector<std::string>{c.logLine} : std::vector<std::string>{});
    }
    service.SetBusy(false);
    vgm::SaveDataManager manager(&store);
    manager.ShowServiceNotice();
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetLastText(), U"text 1732");
    dialog.Close();
}

// Killed in the middle of saving, the program leaves either the old or the new
// image on disk, whole. The child (this program again) saves in a loop,
// alternating two stores, until it is killed.
TEST(SaveKillTest, ChildSavesUntilKilled) {
    const char* folder = std::getenv("VGM_SAVE_LOOP_FOLDER");
    if (folder == nullptr) GTEST_SKIP() << "run by KilledMidSaveLeavesAWholeImage";
    vgm::RecordingManagerHost host;
    host.gameFolder = folder;
    vgm::SetManagerHost(&host);
    vgm::MemoryFileStore store;
    vgm::SaveDataManager manager(&store);
    for (uint32_t round = 0;; ++round) {
        PutFile(store, "round.dat", std::string(100000 + (round % 2) * 50000, static_cast<char>('a' + round % 2)));
        manager.GetImage().MarkAndSerialize();
        manager.Update();
        manager.GetThread().WaitUntilIdle();
        if (round == 2) kxtest::WriteWholeFile(std::string(folder) + "/ready", "1");
    }
}

TEST(SaveKillTest, KilledMidSaveLeavesAWholeImage) {
    const std::string folder = MakeTempFolder();
    mkdir(folder.c_str(), 0755);
    const std::string contents[2] = {std::string(100000, 'a'), std::string(150000, 'b')};
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::remove((folder + "/ready").c_str());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("VGM_SAVE_LOOP_FOLDER", folder.c_str(), 1);
            execl("/proc/self/exe", "save-loop", "--gtest_filter=SaveKillTest.ChildSavesUntilKilled", nullptr);
            _exit(127);
        }
        for (int wait = 0; wait < 2000 && kxtest::ReadWholeFile(folder + "/ready").empty(); ++wait) usleep(5000);
        usleep(static_cast<useconds_t>(500 + (attempt * 1700) % 9000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Whole: full size, marked, and an image that reads to one of the two stores.
        const std::string onDisk = kxtest::ReadWholeFile(folder + "/" + vgm::kSaveFileName);
        ASSERT_EQ(onDisk.size(), kSaveFileSize) << "attempt " << attempt;
        EXPECT_EQ(onDisk[0], 1);
        vgm::MemoryFileStore reread;
        vrt::ByteStream stream(reinterpret_cast<const uint8_t*>(onDisk.data()) + 1, kSaveImageSize);
        ASSERT_TRUE(reread.Deserialize(stream)) << "attempt " << attempt;
        const std::string round = FileText(reread, "round.dat");
        EXPECT_TRUE(round == contents[0] || round == contents[1]) << "attempt " << attempt << ": " << round.size();
    }
}

}  // namespace
