// Configuration folder, environment, and the web view without a display.
#include "TarvoSound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

extern "C" int tarvosound_c_interface_check(void);

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "<unset>";
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Whether GTK is mapped into this process (this test does not link it).
bool gtkLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libgtk-3") != std::string::npos;
}

// The executable's file name is the program identifier of the folder.
constexpr const char* kIdentifier = "sound_config_test";

TEST(SetConfigDir, PointsTheFoldersIntoTheUserLibrary) {
    const std::string data = env("XDG_DATA_HOME");
    ASSERT_EQ(data[0], '/');
    ::setenv("XDG_CONFIG_HOME", "/somewhere/else", 1);
    ::setenv("temp", "old", 1);
    ::setenv("TMPDIR", (data + "/scratch/").c_str(), 1);

    KXSound_SetConfigDir();

    EXPECT_EQ(env("XDG_CONFIG_HOME"), data + "/" + kIdentifier);
    EXPECT_EQ(env("temp"), data + "/scratch");  // no trailing slash
    EXPECT_EQ(env("tmp"), data + "/scratch");
    EXPECT_FALSE(exists(data + "/" + kIdentifier)) << "the folder is not created";
}

TEST(SetConfigDir, FallsBackToHomeAndSystemTemporaryFolder) {
    const std::string home = env("HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("TMPDIR");
    KXSound_SetConfigDir();
    EXPECT_EQ(env("XDG_CONFIG_HOME"), home + "/.local/share/" + kIdentifier);
    EXPECT_EQ(env("temp"), "/tmp");
    EXPECT_EQ(env("tmp"), "/tmp");
}

// Each call logs the folders it set, also when they held these values
// already (the runner sets them itself before its main program calls this).
TEST(SetConfigDir, LogsBothLinesOnEveryCall) {
    const std::string data = env("HOME") + "/data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("TMPDIR", (data + "/scratch/").c_str(), 1);
    for (int call = 0; call < 2; ++call) {
        ::testing::internal::CaptureStderr();
        KXSound_SetConfigDir();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("XDG_CONFIG_HOME=" + data + "/" + kIdentifier + "\n"), std::string::npos)
            << call << ": " << said;
        EXPECT_NE(said.find("temp=" + data + "/scratch\n"), std::string::npos) << call << ": " << said;
    }
}

TEST(SetEnvironmentVariable, WrapsSetenvWithOverwriting) {
    EXPECT_EQ(KXSound_SetEnvironmentVariable("KXS_TEST_A", "one"), 0);
    EXPECT_EQ(env("KXS_TEST_A"), "one");
    EXPECT_EQ(KXSound_SetEnvironmentVariable("KXS_TEST_A", "two"), 0);
    EXPECT_EQ(env("KXS_TEST_A"), "two");
    EXPECT_EQ(KXSound_SetEnvironmentVariable("KXS_TEST_A", ""), 0);
    EXPECT_EQ(env("KXS_TEST_A"), "");

    struct Row {
        const char* name;
        const char* value;
    };
    const Row bad[] = {{"", "x"}, {"A=B", "x"}, {nullptr, "x"}, {"KXS_TEST_B", nullptr}};
    for (const Row& r : bad) {
        EXPECT_EQ(KXSound_SetEnvironmentVariable(r.name, r.value), -1) << (r.name ? r.name : "(null)");
    }
    EXPECT_EQ(env("KXS_TEST_B"), "<unset>");
}

TEST(CInterface, HeaderIsPlainCAndLinksFromC) {
    EXPECT_EQ(tarvosound_c_interface_check(), 1);
    EXPECT_EQ(env("KXS_FROM_C"), "1");
}

// A sound library whose folder lacks the web view library: making a web view
// says why and gives no window, the other web-view functions ignore handles,
// and nothing of the window toolkit is loaded. (The test below runs the
// library as built, beside its web view library.)
TEST(WebViewLibraryAbsent, GivesNoWindowAndLoadsNoToolkit) {
    Dl_info self{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&KXSound_CreateWebView), &self), 0);
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / "sound_without_web_view";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path copy = folder / fs::path(self.dli_fname).filename();
    fs::copy_file(self.dli_fname, copy);
    void* library = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto create = reinterpret_cast<decltype(&KXSound_CreateWebView)>(::dlsym(library, "KXSound_CreateWebView"));
    auto show = reinterpret_cast<decltype(&KXSound_ShowWebView)>(::dlsym(library, "KXSound_ShowWebView"));
    auto visible = reinterpret_cast<decltype(&KXSound_IsWebViewVisible)>(::dlsym(library, "KXSound_IsWebViewVisible"));
    ASSERT_TRUE(create && show && visible);
    ASSERT_NE(reinterpret_cast<void*>(create), reinterpret_cast<void*>(&KXSound_CreateWebView));

    for (int attempt = 0; attempt < 2; ++attempt) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(create("file:///nonexistent.html", "t", "abc", 0, 0, 200, 100), nullptr);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("web view not made"), std::string::npos) << said;
        // The load is tried once: the reason is given the first time only.
        EXPECT_EQ(said.find("web view library not loaded") != std::string::npos, attempt == 0) << said;
    }
    int stray = 0;
    show(&stray);
    EXPECT_EQ(visible(&stray), 0);
    EXPECT_FALSE(gtkLoaded());
    fs::remove_all(folder);
}

// The only test here that makes a web view: the web view library (and GTK
// with it) is loaded by the first KXSound_CreateWebView, not before.
TEST(WebViewWithoutDisplay, GivesNoWindowAndIgnoresTheHandle) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    int stray = 0;
    KXSound_ShowWebView(&stray);
    EXPECT_EQ(KXSound_IsWebViewVisible(&stray), 0);
    EXPECT_FALSE(gtkLoaded());
    KXWebViewHandle w = KXSound_CreateWebView("file:///nonexistent.html", "t", "abc", 0, 0, 200, 100);
    EXPECT_EQ(w, nullptr);
    EXPECT_TRUE(gtkLoaded());
    KXSound_ShowWebView(w);
    KXSound_HideWebView(w);
    KXSound_DeleteWebView(w);
    EXPECT_EQ(KXSound_IsWebViewVisible(w), 0);
    int notAWindow = 0;
    KXSound_ShowWebView(&notAWindow);
    EXPECT_EQ(KXSound_IsWebViewVisible(&notAWindow), 0);
}

}  // namespace
