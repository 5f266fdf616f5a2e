// The check and analyze commands of the cluster writer, over a file stream.
#include <cstdio>

#include "Kavex/Serialization/PClusterAnalysis.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "clusterwriter/ClusterWriter.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/RegularFile.h"

namespace kxcw {

using namespace Kavex::PSerialization;

bool InspectCluster(const std::string& path, Inspection what, std::string& out, std::string& error) {
    // A FIFO would block the open, a device never end.
    if (!kxplat::IsRegularFile(path, &error)) return false;
    PStreamReaderFile stream(path.c_str());
    if (!stream.isOpen()) {
        error = "cannot open " + kxplat::QuotedName(path);
        return false;
    }
    PBinary::PClusterSection section = PBinary::PClusterSection::Header;
    PResult r;
    if (what == Inspection::Analyze) {
        PLogCapture log;
        r = PBinary::analyzeClusterFile(stream, nullptr, &section);
        out = log.text;
        // The engine's report names the file as it was given: shown escaped,
        // as the tools show a name.
        const std::string quoted = kxplat::QuotedName(path);
        for (size_t at = out.find(path); at != std::string::npos && !path.empty();
             at = out.find(path, at + quoted.size())) {
            out.replace(at, path.size(), quoted);
        }
    } else {
        PBinary::PClusterFileSections file;
        r = PBinary::readClusterFile(stream, file, true);
        section = file.section;
        if (r == kResultOk) {
            section = PBinary::PClusterSection::PlatformData;
            r = PBinary::checkPlatformData(stream, file.header);
        }
        if (r == kResultOk) {
            char line[160];
            std::snprintf(line, sizeof line, ": %u lists, %u pointer fixups, %u array fixups, %u pointer-array fixups\n",
                          file.header.m_instanceListCount, file.header.m_pointerFixupCount,
                          file.header.m_arrayFixupCount, file.header.m_pointerArrayFixupCount);
            out = kxplat::QuotedName(path) + line;
        }
    }
    if (r == kResultOk) return true;
    error = kxplat::QuotedName(path) + ": " + PBinary::DescribeClusterError(r, section);
    return false;
}

}  // namespace kxcw
