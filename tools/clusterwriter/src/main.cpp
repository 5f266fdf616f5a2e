// clusterwriter: writes a cluster file from a text description, or prints
// the analysis report of an existing cluster file.
#include <cstdio>
#include <cstring>
#include <string>

#include "clusterwriter/ClusterWriter.h"
#include "clusterwriter/EngineCheck.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/TextInput.h"
#include "kxtool/Usage.h"

namespace {
constexpr const char* kUsage =
                 "usage: clusterwriter write DESCRIPTION OUTPUT\n"
                 "       clusterwriter analyze CLUSTER\n"
                 "       clusterwriter check CLUSTER\n";

int usage() { return kxtool::WrongCall(kUsage); }

// A cluster description is a text of some kilobytes.
constexpr size_t kMaxDescriptionBytes = size_t{16} << 20;
}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    if (argc < 3) return usage();
    // The paths: a mistyped switch there is a wrong call, not a file.
    if (args.SwitchAmong({2, 3})) return usage();
    std::string command = argv[1];
    if (command == "write" && argc == 4) {
        std::string text;
        if (const int status = kxtool::ReadTextInput("clusterwriter", argv[2], text, kMaxDescriptionBytes)) return status;
        kxcw::ClusterDesc desc;
        std::string error;
        std::vector<uint8_t> bytes;
        if (!kxcw::ParseDescription(text, desc, error) ||
            !kxcw::WriteCluster(desc, bytes, error)) {
            std::fprintf(stderr, "clusterwriter: %s: %s\n", kxplat::QuotedName(argv[2]).c_str(), error.c_str());
            return 1;
        }
        if (!kxcw::WriteFile(argv[3], bytes, error)) {
            std::fprintf(stderr, "clusterwriter: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if ((command == "analyze" || command == "check") && argc == 3) {
        // The cluster is read piece by piece: a FIFO, a device or a folder is
        // refused before it is opened.
        if (!kxtool::CheckInput("clusterwriter", argv[2])) return kxtool::kUnreadableStatus;
        std::string out, error;
        const bool analyze = command == "analyze";
        bool ok = kxcw::InspectCluster(argv[2], analyze ? kxcw::Inspection::Analyze : kxcw::Inspection::Check,
                                       out, error);
        // The sections read, a check loads the cluster as the game does.
        if (ok && !analyze) ok = kxcw::CheckClusterLoads(argv[2], error);
        if (ok || analyze) std::fputs(out.c_str(), stdout);
        if (!ok) {
            std::fflush(stdout);
            std::fprintf(stderr, "clusterwriter: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
