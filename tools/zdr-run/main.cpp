// zdr-run [--package PKG.qrb] [--expression] FILE
// Compiles the text of FILE as a ZDR program (or expression) and runs it in a
// headless runner; prints "real <%.17g>" or "string <bytes>" and exits 0, or
// prints the recorded error text and exits 1. Usage and file errors exit 2;
// --help prints the usage and exits 0.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "ZdrRun.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/Usage.h"

namespace {

// A compilation needs at its peak 50-80 bytes of memory per byte of usual
// source and up to about 185 for the densest (short statements such as
// "a=1;"), so a 16 MiB text compiles within about 3 GB; a larger one is
// refused before it is read.
constexpr size_t kMaxCodeBytes = size_t(16) << 20;

constexpr const char* kUsage =
    "usage: zdr-run [--package PKG.qrb] [--expression] FILE\n"
    "Compiles FILE as a ZDR program (or, with --expression, an expression), runs it\n"
    "for one instance of a headless runner and prints its value (exit 0) or its\n"
    "error (exit 1). FILE holds at most 16 MiB of code: compiling takes 50-80\n"
    "bytes of memory per byte of usual code and up to about 185 for the densest\n"
    "(short statements such as a=1;), so up to about 3 GB for 16 MiB. With\n"
    "--package the game package is loaded first (no window) and the code runs in\n"
    "its first room, for the room's first instance; a package that does not load\n"
    "exits 2.\n";

int usage() { return kxtool::WrongCall(kUsage); }

// The recorded error text keeps the single CR bytes that end its lines in the
// error window; written to a terminal or a file, each CR, CR LF or LF ends a
// line with a line feed, so that no part is printed over another.
std::string WithLineFeeds(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines += text[i] == '\r' ? '\n' : text[i];
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    // The runner log's trace copies every log line to standard output, which
    // holds only the result line here.
    ::unsetenv("KXLOG_TRACE");
    bool expression = false;
    const char* path = nullptr;
    const char* package = nullptr;
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    for (int i = 1; i < argc; ++i) {
        if (args.Is(i, "--expression") && !expression && !path)
            expression = true;
        else if (args.Is(i, "--package") && !package && !path && i + 1 < argc && !args.Switch(i + 1))
            package = argv[++i];
        else if (!path && !args.Switch(i))
            path = argv[i];
        else
            return usage();
    }
    if (!path) return usage();

    // Read with the system's calls (a C++ file stream would set up the stream
    // library's locale at every start); a FIFO, a device, a folder or a text
    // over the limit is refused before anything is compiled.
    std::string code;
    if (!kxtool::ReadInput("zdr-run", path, code, kMaxCodeBytes)) return kxtool::kUnreadableStatus;
    // The package is read by the runner's loader: a FIFO, a device or a
    // folder is refused before it is opened.
    if (package && !kxtool::CheckInput("zdr-run", package)) return kxtool::kUnreadableStatus;

    zdrrun::RunOutcome outcome;
    try {
        if (package && !zdrrun::LoadPackage(package)) {
            zdrrun::FinishHeadlessRunner();
            std::fprintf(stderr, "zdr-run: the package %s could not be loaded\n", kxplat::QuotedName(package).c_str());
            return 2;
        }
        outcome = zdrrun::RunZdr(code, expression);
        zdrrun::FinishHeadlessRunner();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zdr-run: out of memory\n");
        return 2;
    } catch (const std::exception& e) {
        // An error that leaves a built-in without a report, which the
        // runner's step and main loop catch, ends the code here.
        zdrrun::FinishHeadlessRunner();
        std::fprintf(stderr, "zdr-run: the code was ended by an error: %s\n", e.what());
        return 1;
    }
    if (outcome.exitCode != 0) outcome.output = WithLineFeeds(outcome.output);
    std::fwrite(outcome.output.data(), 1, outcome.output.size(), stdout);
    std::fflush(stdout);
    return outcome.exitCode;
}
