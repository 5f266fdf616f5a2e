// zdr-run [--expression] FILE
// Compiles the text of FILE as a ZDR program (or expression) and runs it in a
// headless runner; prints "real <%.17g>" or "string <bytes>" and exits 0, or
// prints the recorded error text and exits 1. Usage and file errors exit 2.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "ZdrRun.h"

namespace {

constexpr std::streamoff kMaxCodeBytes = std::streamoff(256) << 20;

int usage() {
    std::fprintf(stderr, "usage: zdr-run [--expression] FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The runner log's trace copies every log line to standard output, which
    // holds only the result line here.
    ::unsetenv("KXLOG_TRACE");
    bool expression = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--expression") == 0 && !expression && !path)
            expression = true;
        else if (!path)
            path = argv[i];
        else
            return usage();
    }
    if (!path) return usage();

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zdr-run: cannot read %s\n", path);
        return 2;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxCodeBytes) {
        std::fprintf(stderr, "zdr-run: %s is not a readable file of at most 256 MiB\n", path);
        return 2;
    }
    in.seekg(0, std::ios::beg);
    std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "zdr-run: cannot read %s\n", path);
        return 2;
    }

    zdrrun::RunOutcome outcome;
    try {
        outcome = zdrrun::RunZdr(code, expression);
        zdrrun::FinishHeadlessRunner();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zdr-run: out of memory\n");
        return 2;
    }
    std::fwrite(outcome.output.data(), 1, outcome.output.size(), stdout);
    std::fflush(stdout);
    return outcome.exitCode;
}
