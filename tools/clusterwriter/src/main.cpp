// clusterwriter: writes a cluster file from a text description, or prints
// the analysis report of an existing cluster file.
#include <cstdio>
#include <cstring>
#include <string>

#include "Kavex/Serialization/PClusterAnalysis.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "clusterwriter/ClusterWriter.h"

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: clusterwriter write DESCRIPTION OUTPUT\n"
                 "       clusterwriter analyze CLUSTER\n"
                 "       clusterwriter check CLUSTER\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace Kavex::PSerialization;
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
        if (!kxcw::WriteFile(argv[3], bytes)) {
            std::fprintf(stderr, "clusterwriter: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if ((command == "analyze" || command == "check") && argc == 3) {
        PStreamReaderFile stream(argv[2]);
        if (!stream.isOpen()) {
            std::fprintf(stderr, "clusterwriter: cannot open %s\n", argv[2]);
            return 1;
        }
        SetLogSink([](int, const char* text, void*) { std::fputs(text, stdout); }, nullptr);
        PResult r;
        if (command == "analyze") {
            r = PBinary::analyzeClusterFile(stream, nullptr);
        } else {
            PBinary::PClusterFileSections file;
            r = PBinary::readClusterFile(stream, file, true);
            if (r == 0)
                std::printf("%s: %u lists, %u pointer fixups, %u array fixups, %u pointer-array fixups\n", argv[2],
                            file.header.m_instanceListCount, file.header.m_pointerFixupCount,
                            file.header.m_arrayFixupCount, file.header.m_pointerArrayFixupCount);
        }
        stream.close();
        if (r != 0) {
            std::fprintf(stderr, "clusterwriter: %s: error %d\n", argv[2], int(r));
            return 1;
        }
        return 0;
    }
    return usage();
}
