#pragma once
// Fixture of the file built-in tests: a fresh runner with the file unit
// registered, the current folder a fresh temporary folder, the settings store
// inside it, errors shown and ignored (so each one reaches the memo).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/RunGlobals.h"
#include "functions/FunctionFile.h"
#include "kxplat/UserPaths.h"
#include "functions/tests/ShownErrors.h"
#include "lang/tests/LangTestSupport.h"
#include "support/AtomicFile.h"
#include "support/SettingsStore.h"

namespace tarvo::test {

class FileFunctionsTest : public LangTest {
protected:
    void SetUp() override {
        LangTest::SetUp();
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
        const char* tmp = std::getenv("TMPDIR");
        folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/file-functions-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(kxplat::EnsureFolder(folder_));
        ASSERT_EQ(::chdir(folder_.c_str()), 0);
        SettingsStore::SetRunnerPathForTesting(folder_ + "/store/settings.kxreg");
        GAME_ID = 4242;
        INITFILEFUNCTIONS();
        FILE_FUNCTIONS_RESET();
        SECURE_MODE = false;
    }
    void TearDown() override {
        FILE_FUNCTIONS_RESET();
        SECURE_MODE = false;
        SettingsStore::SetRunnerPathForTesting("");
        ::unsetenv("KX_DIALOG_ANSWER");
        LangTest::TearDown();
    }
    static int shown(const std::string& message) { return shownCount(message); }
    std::string file(const std::string& name) const {
        std::string text;
        READ_WHOLE_FILE(folder_ + "/" + name, text);
        return text;
    }
    std::string folder_;
};

}  // namespace tarvo::test
