// qrbpack: builds a game package from a source folder, or lists what a
// package holds.
//   qrbpack SRC_DIR OUT.qrb
//   qrbpack --list PKG.qrb
#include "Lister.h"
#include "Manifest.h"
#include "QrbWriter.h"

#include <filesystem>
#include <iostream>
#include <string>
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/Usage.h"

namespace {
constexpr const char* kUsage = "usage: qrbpack SRC_DIR OUT.qrb\n       qrbpack --list PKG.qrb\n";

int usage() { return kxtool::WrongCall(kUsage); }
}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    if (argc != 3) return usage();
    const std::string first = argv[1];
    if (args.Is(1, "--list")) {
        if (args.Switch(2)) return usage();
        // Read by the runner's loader: a FIFO, a device or a folder is
        // refused before it is opened.
        if (!kxtool::CheckInput("qrbpack", argv[2])) return kxtool::kUnreadableStatus;
        return qrb::ListPackage(argv[2], std::cout, std::cerr);
    }
    if (args.SwitchAmong({1, 2})) return usage();

    qrb::Game game;
    std::string error;
    if (!qrb::LoadSourceFolder(first, game, error)) {
        std::cerr << "qrbpack: " << error << "\n";
        return 1;
    }
    const std::string outPath = argv[2];
    std::string writeError;
    if (!qrb::WritePackageFile(outPath, game, &writeError)) {
        std::cerr << "qrbpack: " << writeError << "\n";
        return 1;
    }
    std::cout << "qrbpack: wrote " << kxplat::QuotedName(outPath) << " (" << std::filesystem::file_size(outPath) << " bytes)\n";
    return 0;
}
