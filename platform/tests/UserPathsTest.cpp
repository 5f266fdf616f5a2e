/*
 * Checks how the user's library root is chosen from XDG_DATA_HOME, HOME and the password database,
 * and how game and configuration folders are built on it. ScopedEnv changes the variables for a
 * single scope and then restores them, so the sandbox set up around the tests is back in place for
 * the next one.
 */
#include "kxplat/UserPaths.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied because setenv may invalidate the
    // pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }
private:
    // The pointer is kept, not the text, so the name must outlive the object; the tests pass
    // literals.
    const char* name_;
    // Empty means the variable was unset, which differs from set to an empty string.
    std::optional<std::string> old_;
};

std::string passwdHome() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

struct RootCase {
    const char* xdg;
    const char* home;
    std::string expected;  // "<pw>" stands for the password-database home
};

TEST(UserPaths, LibraryRootFollowsXdgThenHomeThenPasswd) {
    std::string pw = passwdHome();
    // A home of "/" is treated as empty, giving "/.local/share" and not "//.local/share".
    std::string pwRoot = (pw == "/" ? "" : pw) + "/.local/share";
    const RootCase cases[] = {
        {"/data/share", "/home/u", "/data/share"},
        {"/data/share/", "/home/u", "/data/share"},
        {"", "/home/u", "/home/u/.local/share"},            // empty: ignored
        {"relative/dir", "/home/u", "/home/u/.local/share"}, // relative: ignored
        {nullptr, "/home/u", "/home/u/.local/share"},
        {nullptr, "/home/u/", "/home/u/.local/share"},
        {nullptr, nullptr, pwRoot},                          // HOME unset
        {nullptr, "", pwRoot},                               // HOME empty
    };
    for (const RootCase& c : cases) {
        // Rebuilt for each case, so one row's values do not leak into the next.
        ScopedEnv x("XDG_DATA_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        EXPECT_EQ(kxplat::UserLibraryRoot(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST(UserPaths, GameAndConfigFoldersHangOffTheRoot) {
    ScopedEnv x("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(kxplat::GameFolder(), "/x/data/Velmora Dunmere");
    EXPECT_EQ(kxplat::BundleConfigFolder("com.example.runner"), "/x/data/com.example.runner");
}

TEST(UserPaths, EnsureFolderMakesParentsAndIsIdempotent) {
    const char* sandbox = std::getenv("TMPDIR");
    ASSERT_NE(sandbox, nullptr);
    std::string path = std::string(sandbox) + "/a/b c/d";
    EXPECT_TRUE(kxplat::EnsureFolder(path));
    // The second call finds the folder in place and must still report success.
    EXPECT_TRUE(kxplat::EnsureFolder(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(kxplat::EnsureFolder(""));
}

TEST(UserPaths, TestsRunInASandbox) {
    // The harness must never let a test see the real home folder.
    const char* sandbox = std::getenv("KX_TEST_SANDBOX");
    ASSERT_NE(sandbox, nullptr);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(kxplat::UserLibraryRoot().rfind(sandbox, 0), 0u);
}

}  // namespace
