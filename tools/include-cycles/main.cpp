// include-cycles ROOT... [--pending FILE] [--skip FOLDER]...: fails (status 1)
// on an include cycle between the folders of the ROOTs; see README.md.
#include <cstdio>
#include <cstring>

#include "IncludeGraph.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/TextInput.h"
#include "kxtool/Usage.h"

constexpr const char* kUsage = "usage: include-cycles ROOT... [--pending FILE] [--skip FOLDER]...\n";

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    using namespace include_cycles;
    // The folders to read, in the order given. They also drive the usage check below, which is why
    // the loop empties this list to signal a wrong call.
    std::vector<std::string> roots;
    std::string pendingFile;
    std::set<std::string> skipped;
    // An option takes its value by stepping i past it, so the value is not seen again as a root.
    // The word after --pending must not be a switch itself, while --skip accepts whatever follows.
    for (int i = 1; i < argc; ++i) {
        if (args.Is(i, "--pending") && i + 1 < argc && !args.Switch(i + 1)) {
            pendingFile = argv[++i];
        } else if (args.Is(i, "--skip") && i + 1 < argc) {
            skipped.insert(argv[++i]);
        } else if (!args.Switch(i)) {
            roots.push_back(argv[i]);
        } else {
            // An unknown switch, or an option in last place with no value, ends up here. For `src
            // --pending` the root already stored is dropped, so the call gets the usage text just
            // as one without roots does.
            roots.clear();
            break;
        }
    }
    if (roots.empty()) {
        return kxtool::WrongCall(kUsage);
    }
    // Stays empty without --pending, and Check then tolerates no cycle at all.
    std::set<Edge> pending;
    std::string error;
    if (!pendingFile.empty()) {
        // A FIFO, a device, a folder or a file over the bound is refused at once.
        std::string text;
        if (const int status = kxtool::ReadTextInput("include-cycles", pendingFile, text, kMaxSourceBytes)) return status;
        if (!ReadEdgeList(text, pending, error)) {
            std::fprintf(stderr, "include-cycles: %s: %s\n", kxplat::QuotedName(pendingFile).c_str(), error.c_str());
            return 2;
        }
    }
    Graph graph;
    if (!ReadGraph(roots, skipped, graph, error)) {
        std::fprintf(stderr, "include-cycles: %s\n", error.c_str());
        return 2;
    }
    const std::vector<std::string> report = Check(graph, pending);
    for (const std::string& line : report) std::printf("%s\n", line.c_str());
    if (report.empty()) {
        std::string names;
        for (const std::string& root : roots) names += (names.empty() ? "" : " ") + kxplat::QuotedName(root);
        std::printf("no include cycle between the folders of %s\n", names.c_str());
    }
    // Status 1 means that the check ran and found something; unreadable trees and malformed lists
    // have left with 2 before this.
    return report.empty() ? 0 : 1;
}
