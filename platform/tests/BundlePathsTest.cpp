/*
 * Builds a small application bundle under TMPDIR and checks that folders, resources and helper
 * executables are found in it from the launcher's path alone. The fixture points the library's
 * executable path at the fake launcher before each of its tests. That override outlives the
 * fixture object, so TearDown sets it again. The last test uses no fixture and asks for the path
 * of the running test binary itself.
 */
#include "kxplat/BundlePaths.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kxplat/UserPaths.h"

namespace {

class FakeBundle : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::string(std::getenv("TMPDIR")) + "/Fake.app/Contents";
        ASSERT_TRUE(kxplat::EnsureFolder(root_ + "/MacOS"));
        ASSERT_TRUE(kxplat::EnsureFolder(root_ + "/Resources"));
        write(root_ + "/MacOS/launcher", 0755);
        write(root_ + "/MacOS/VelmoraDunmere", 0755);
        // Present but without an execute bit, so the lookup that refuses it does so for its mode
        // and not for its absence.
        write(root_ + "/MacOS/notexec", 0644);
        write(root_ + "/Resources/game.qrb", 0644);
        write(root_ + "/Resources/0.bmp", 0644);
        kxplat::SetExecutablePathForTesting(root_ + "/MacOS/launcher");
    }
    void TearDown() override { kxplat::SetExecutablePathForTesting(""); }
    static void write(const std::string& path, mode_t mode) {
        // The temporary stream closes at the end of this statement, so the file exists before
        // chmod sets its exact mode whatever the umask.
        std::ofstream(path) << "x";
        ::chmod(path.c_str(), mode);
    }
    std::string root_;
};

TEST_F(FakeBundle, FoldersAreRelativeToTheExecutable) {
    EXPECT_EQ(kxplat::ExecutableFolder(), root_ + "/MacOS");
    EXPECT_EQ(kxplat::BundleContentsFolder(), root_);
    EXPECT_EQ(kxplat::BundleResourcesFolder(), root_ + "/Resources");
}

TEST_F(FakeBundle, ResourcesAreFoundByNameAndType) {
    EXPECT_EQ(kxplat::BundleResourcePath("game", "qrb"), root_ + "/Resources/game.qrb");
    EXPECT_EQ(kxplat::BundleResourcePath("0.bmp"), root_ + "/Resources/0.bmp");
    EXPECT_EQ(kxplat::BundleResourcePath("missing", "qrb"), "");
    // Seen from Resources this path leads to a real file, so the empty answer shows that the name
    // itself is refused.
    EXPECT_EQ(kxplat::BundleResourcePath("../MacOS/launcher"), "");
    EXPECT_EQ(kxplat::BundleResourcePath(""), "");
}

TEST_F(FakeBundle, AuxiliaryExecutables) {
    EXPECT_EQ(kxplat::AuxiliaryExecutablePath("VelmoraDunmere.app"), root_ + "/MacOS/VelmoraDunmere");
    EXPECT_EQ(kxplat::AuxiliaryExecutablePath("VelmoraDunmere"), root_ + "/MacOS/VelmoraDunmere");
    EXPECT_EQ(kxplat::AuxiliaryExecutablePath("Tarvo70_Original"), "");  // missing
    EXPECT_EQ(kxplat::AuxiliaryExecutablePath("notexec"), "");
    EXPECT_EQ(kxplat::AuxiliaryExecutablePath("../MacOS/launcher"), "");
}

TEST(BundlePaths, RealExecutableIsThisTest) {
    std::string exe = kxplat::ExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_NE(exe.find("platform_paths_test"), std::string::npos);
    // Holds only while the test binary is built under this name.
    EXPECT_EQ(kxplat::ExecutableFolder() + "/platform_paths_test", exe);
}

}  // namespace
