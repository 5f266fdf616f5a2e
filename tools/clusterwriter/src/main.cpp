// clusterwriter: writes a cluster file from a text description, or prints
// the analysis report of an existing cluster file.
#include <cstdio>
#include <cstring>
#include <string>

#include "clusterwriter/ClusterWriter.h"
#include "kxtool/Usage.h"

namespace {
constexpr const char* kUsage =
                 "usage: clusterwriter write DESCRIPTION OUTPUT\n"
                 "       clusterwriter analyze CLUSTER\n"
                 "       clusterwriter check CLUSTER\n";

int usage() { return kxtool::WrongCall(kUsage); }
}  // namespace

int main(int argc, char** argv) {
    if (kxtool::AnswerHelp(argc, argv, kUsage)) return 0;
    if (argc < 3) return usage();
    std::string command = argv[1];
    if (command == "write" && argc == 4) {
        std::vector<uint8_t> text;
        if (!kxcw::ReadFile(argv[2], text)) {
            std::fprintf(stderr, "clusterwriter: cannot read %s\n", argv[2]);
            return 1;
        }
        kxcw::ClusterDesc desc;
        std::string error;
        std::vector<uint8_t> bytes;
        if (!kxcw::ParseDescription(std::string(text.begin(), text.end()), desc, error) ||
            !kxcw::WriteCluster(desc, bytes, error)) {
            std::fprintf(stderr, "clusterwriter: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        if (!kxcw::WriteFile(argv[3], bytes, error)) {
            std::fprintf(stderr, "clusterwriter: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if ((command == "analyze" || command == "check") && argc == 3) {
        std::string out, error;
        const bool ok = kxcw::InspectCluster(argv[2], command == "analyze" ? kxcw::Inspection::Analyze
                                                                          : kxcw::Inspection::Check,
                                             out, error);
        std::fputs(out.c_str(), stdout);
        if (!ok) {
            std::fflush(stdout);
            std::fprintf(stderr, "clusterwriter: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
