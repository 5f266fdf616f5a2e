// Replay driver for fuzz targets when libFuzzer is not available: feeds every
// file named on the command line (folders are walked) to the target once.
// It answers --help and -h with its usage, as every tool does, and refuses
// any other argument that starts with "-" (a file of such a name follows a
// "--").
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "kxtool/Usage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
constexpr const char* kUsage =
    "usage: FUZZ-TARGET [--] [INPUT...]\n"
    "Feeds every INPUT file (folders are walked) to the fuzz target once, then an\n"
    "empty input; prints how many inputs it replayed. Status 1 when an input\n"
    "cannot be read.\n";

int runFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (kxtool::AnswerHelp(argc, argv, kUsage)) return 0;
    std::vector<std::filesystem::path> inputs;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        if (options && std::strcmp(argv[i], "--") == 0) {
            options = false;
        } else if (options && argv[i][0] == '-' && argv[i][1] != '\0') {
            return kxtool::WrongCall(kUsage);
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    int failures = 0;
    int count = 0;
    for (const std::filesystem::path& p : inputs) {
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p)) {
                if (e.is_regular_file()) {
                    failures += runFile(e.path());
                    ++count;
                }
            }
        } else {
            failures += runFile(p);
            ++count;
        }
    }
    // An empty input is always worth one run.
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("replayed %d inputs\n", count);
    return failures == 0 ? 0 : 1;
}
