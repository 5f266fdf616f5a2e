#pragma once
// A bundle folder for tests: Contents/MacOS with stand-in programs that
// record that they ran, and the launcher's own executable path pointed at it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kxplat/BundlePaths.h"
#include "kxplat/UserPaths.h"
#include "kxtest/Commands.h"

namespace kxlauncher::testing_support {

inline std::string scratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
}

inline bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class FakeBundle {
public:
    explicit FakeBundle(const std::string& name) {
        root_ = scratchFolder() + "/" + name + "/Velmora.app";
        macos_ = root_ + "/Contents/MacOS";
        kxplat::EnsureFolder(macos_);
        kxplat::EnsureFolder(root_ + "/Contents/Resources");
        for (const char* program : {"Tarvo70_Original", "VelmoraDunmere"}) {
            std::remove((macos_ + "/" + program).c_str());
            std::remove(marker(program).c_str());
        }
    }
    ~FakeBundle() { kxplat::SetExecutablePathForTesting(""); }

    // A program that writes its name and argument count into its marker file.
    void addProgram(const std::string& program) {
        const std::string path = macos_ + "/" + program;
        writeFile(path, "#!/bin/sh\necho \"" + program + " $#\" > " + kxtest::ShellQuoted(marker(program)) + "\n");
        ::chmod(path.c_str(), 0755);
    }

    // Makes the running test look like <bundle>/Contents/MacOS/launcher.
    void enter() const { kxplat::SetExecutablePathForTesting(macos_ + "/launcher"); }

    std::string marker(const std::string& program) const { return root_ + "/ran-" + program; }
    bool ran(const std::string& program) const { return fileExists(marker(program)); }
    const std::string& macos() const { return macos_; }

private:
    std::string root_;
    std::string macos_;
};

// Waits for a started child so that its marker file is complete.
inline int waitForChild(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string configPath() { return kxplat::GameFolder() + "/velmora.cfg"; }

inline void writeConfig(const std::string& text) {
    kxplat::EnsureFolder(kxplat::GameFolder());
    std::remove(configPath().c_str());  // whatever was there, a pipe too
    writeFile(configPath(), text);
}

// Something in the configuration file's place that cannot be read as one: a
// named pipe, a symbolic link to itself (which stops root too), a folder.
enum class OddConfig { Fifo, LinkLoop, Folder };

inline void makeOddConfig(OddConfig kind) {
    kxplat::EnsureFolder(kxplat::GameFolder());
    const std::string path = configPath();
    std::remove(path.c_str());
    switch (kind) {
        case OddConfig::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
        case OddConfig::LinkLoop: ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0); break;
        case OddConfig::Folder: ASSERT_TRUE(kxplat::EnsureFolder(path)); break;
    }
}

}  // namespace kxlauncher::testing_support
