// The settings store: typed values, names ignoring case, reals bit for bit,
// two processes on one file, a damaged file set aside, and secure mode.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/AtomicFile.h"
#include "support/SettingsStore.h"

namespace tarvo {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/store-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = folder_ + "/settings.kxreg";
        std::remove(path_.c_str());
        std::remove((path_ + ".damaged").c_str());
    }
    std::string folder_, path_;
};

constexpr SettingsRoot kUser = SettingsRoot::CurrentUser;

TEST_F(SettingsStoreTest, ValuesKeepTheirTypesAndRealsTheirBits) {
    SettingsStore store(path_);
    EXPECT_FALSE(store.KeyExists(kUser, "\\Software\\Ludomat\\7"));
    ASSERT_TRUE(store.Write(kUser, "\\Software\\Ludomat\\7", "Name", SettingsValue::Text("a=b [c]\n%\\")));
    ASSERT_TRUE(store.Write(kUser, "\\Software\\Ludomat\\7", "Score", SettingsValue::Real(0.1)));
    ASSERT_TRUE(store.Write(kUser, "\\Software\\Ludomat\\7", "Flag", SettingsValue::Boolean(true)));
    SettingsStore other(path_);  // a second handle on the same file
    EXPECT_EQ(other.Read(kUser, "software\\LUDOMAT\\7\\", "name")->text, "a=b [c]\n%\\");
    const auto score = other.Read(kUser, "\\Software\\Ludomat\\7", "Score");
    ASSERT_TRUE(score);
    EXPECT_EQ(score->type, SettingsValue::Type::Real);
    EXPECT_EQ(score->real, 0.1);
    EXPECT_TRUE(other.Read(kUser, "\\Software\\Ludomat\\7", "Flag")->boolean);
    // Keys above are created; the other roots are separate trees.
    EXPECT_TRUE(other.KeyExists(kUser, "\\Software"));
    EXPECT_FALSE(other.KeyExists(SettingsRoot::Users, "\\Software\\Ludomat\\7"));
    EXPECT_FALSE(other.Read(kUser, "\\Software\\Ludomat\\7", "Missing"));
    // A write through one handle never undoes another's.
    ASSERT_TRUE(store.Write(kUser, "\\Software\\Ludomat\\Highscore", "Rank1", SettingsValue::Text("x")));
    EXPECT_EQ(other.Read(kUser, "\\Software\\Ludomat\\7", "Score")->real, 0.1);
}

TEST_F(SettingsStoreTest, TwoProcessesSeeEachOthersWrites) {
    SettingsStore store(path_);
    ASSERT_TRUE(store.Write(kUser, "\\K", "parent", SettingsValue::Text("first")));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore mine(path_);
        bool ok = mine.Read(kUser, "\\K", "parent")->text == "first";
        for (int k = 0; k < 50; ++k) ok = ok && mine.Write(kUser, "\\K", "child" + std::to_string(k), SettingsValue::Real(k));
        ::_exit(ok ? 0 : 1);
    }
    for (int k = 0; k < 50; ++k) ASSERT_TRUE(store.Write(kUser, "\\K", "parent" + std::to_string(k), SettingsValue::Real(k)));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int k = 0; k < 50; ++k) {
        EXPECT_TRUE(store.Read(kUser, "\\K", "child" + std::to_string(k))) << k;
        EXPECT_TRUE(store.Read(kUser, "\\K", "parent" + std::to_string(k))) << k;
    }
}

TEST_F(SettingsStoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    SettingsStore store(path_);
    ASSERT_TRUE(store.Write(kUser, "\\K", "v", SettingsValue::Text("x")));
    testing::internal::CaptureStderr();
    for (const std::string damaged : {"not a store\n", "KXSETTINGS 1\nr v=12\n", "KXSETTINGS 1\n[HKEY_NOWHERE\\K]\n",
                                      "KXSETTINGS 1\n[HKEY_USERS\\K]\nq v=1\n", "KXSETTINGS 1\n[HKEY_USERS\\K]\ns v=%4\n"}) {
        ASSERT_TRUE(WRITE_FILE_ATOMICALLY(path_, damaged));
        EXPECT_FALSE(store.Read(kUser, "\\K", "v")) << damaged;
        std::string aside;
        ASSERT_TRUE(READ_WHOLE_FILE(path_ + ".damaged", aside));
        EXPECT_EQ(aside, damaged);
        // The store works on.
        EXPECT_TRUE(store.Write(kUser, "\\K", "v", SettingsValue::Text("y")));
        EXPECT_EQ(store.Read(kUser, "\\K", "v")->text, "y");
    }
    // Said on standard error, once however often it happens.
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "The settings store " + path_ + " could not be read; it was moved to " + path_ +
                             ".damaged and the store starts empty.\n";
    EXPECT_EQ(said, line);
}

// A store is read line by line: blank lines are skipped, the last line
// needs no line break, and a header alone is an empty store, not a damaged one.
TEST_F(SettingsStoreTest, AStoreReadsLineByLine) {
    SettingsStore store(path_);
    ASSERT_TRUE(store.Write(kUser, "\\K", "v", SettingsValue::Text("x")));  // makes the folder
    const struct {
        const char* text;
        const char* value;  // v under \K, or null for none
    } cases[] = {
        {"KXSETTINGS 1\n[HKEY_CURRENT_USER\\K]\ns v=last", "last"},
        {"KXSETTINGS 1\n\n[HKEY_CURRENT_USER\\K]\n\ns v=b\n\n", "b"},
        {"KXSETTINGS 1\n[HKEY_CURRENT_USER\\K]\ns w=1\ns v=2\n", "2"},
        {"KXSETTINGS 1", nullptr},
        {"KXSETTINGS 1\n", nullptr},
    };
    for (const auto& c : cases) {
        std::remove((path_ + ".damaged").c_str());
        ASSERT_TRUE(WRITE_FILE_ATOMICALLY(path_, c.text));
        const auto v = store.Read(kUser, "\\K", "v");
        if (c.value) {
            ASSERT_TRUE(v) << c.text;
            EXPECT_EQ(v->text, c.value) << c.text;
        } else {
            EXPECT_FALSE(v) << c.text;
        }
        std::string aside;
        EXPECT_FALSE(READ_WHOLE_FILE(path_ + ".damaged", aside)) << c.text;
    }
}

TEST_F(SettingsStoreTest, AFifoOrDeviceInTheStoresPlaceNeitherHangsNorFillsMemory) {
    ::mkdir(folder_.c_str(), 0700);
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    SettingsStore fifo(path_);
    EXPECT_FALSE(fifo.Read(kUser, "\\K", "v"));  // a blocking open would wait here for a writer
    // A symbolic link to an endless device reads as an empty store.
    std::remove(path_.c_str());
    ASSERT_EQ(::symlink("/dev/zero", path_.c_str()), 0);
    EXPECT_FALSE(SettingsStore(path_).KeyExists(kUser, "\\K"));
    std::remove(path_.c_str());
}

TEST_F(SettingsStoreTest, SecureModeTruthTable) {
    const std::string key = "\\Software\\Ludomat\\Version 7\\Preferences";
    struct Case {
        int warning, running;  // -1 missing
        bool secure;
    } cases[] = {
        {1, -1, true}, {1, 1, true}, {1, 0, false}, {0, 1, false}, {-1, 1, false}, {-1, -1, false}, {0, -1, false},
    };
    for (const auto& c : cases) {
        std::remove(path_.c_str());
        SettingsStore store(path_);
        if (c.warning >= 0) store.Write(kUser, key, "Warning", SettingsValue::Boolean(c.warning == 1));
        if (c.running >= 0) store.Write(kUser, key, "LudomatRunning", SettingsValue::Boolean(c.running == 1));
        EXPECT_EQ(SECURE_MODE_FROM_STORE(store), c.secure) << c.warning << " " << c.running;
    }
    std::remove(path_.c_str());
    EXPECT_FALSE(SECURE_MODE_FROM_STORE(SettingsStore(path_)));  // no store at all
}

}  // namespace
}  // namespace tarvo
