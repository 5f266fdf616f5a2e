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
#include "kxtool/Usage.h"

namespace {
constexpr const char* kUsage = "usage: qrbpack SRC_DIR OUT.qrb\n       qrbpack --list PKG.qrb\n";

int usage() { return kxtool::WrongCall(kUsage); }
}  // namespace

int main(int argc, char** argv) {
    if (kxtool::AnswerHelp(argc, argv, kUsage)) return 0;
    if (argc != 3) return usage();
    const std::string first = argv[1];
    if (first == "--list") return qrb::ListPackage(argv[2], std::cout, std::cerr);
    if (!first.empty() && first[0] == '-') return usage();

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
    std::cout << "qrbpack: wrote " << outPath << " (" << std::filesystem::file_size(outPath) << " bytes)\n";
    return 0;
}
