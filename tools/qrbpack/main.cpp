// qrbpack: builds a game package from a source folder, or lists what a
// package holds.
//   qrbpack SRC_DIR OUT.qrb
//   qrbpack --list PKG.qrb
#include "Lister.h"
#include "Manifest.h"
#include "QrbWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {
int usage() {
    std::cerr << "usage: qrbpack SRC_DIR OUT.qrb\n       qrbpack --list PKG.qrb\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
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
    const std::vector<uint8_t> bytes = qrb::BuildPackage(game);
    const std::string outPath = argv[2];
    const std::string partial = outPath + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.good()) {
            std::cerr << "qrbpack: cannot write " << outPath << "\n";
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), outPath.c_str()) != 0) {
        std::cerr << "qrbpack: cannot write " << outPath << "\n";
        std::remove(partial.c_str());
        return 1;
    }
    std::cout << "qrbpack: wrote " << outPath << " (" << bytes.size() << " bytes)\n";
    return 0;
}
