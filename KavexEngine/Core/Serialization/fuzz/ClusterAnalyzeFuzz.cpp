// Fuzz target: cluster file bytes through `clusterwriter analyze` and
// `check` (a file on disk), and the analysis reports from a stream that does
// not tell its size.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "Kavex/Serialization/PClusterAnalysis.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    const std::string& path = FuzzWriteFile(data, size);
    std::string out, error;
    kxcw::InspectCluster(path, kxcw::Inspection::Analyze, out, error);
    kxcw::InspectCluster(path, kxcw::Inspection::Check, out, error);
    {
        PStreamReaderFile stream(path.c_str());
        PBinary::analyzeCluster(stream);
    }
    {
        FuzzBlindStream stream(data, size);
        PBinary::analyzeClusterFile(stream, nullptr);
    }
    {
        FuzzBlindStream stream(data, size);
        PBinary::analyzeCluster(stream);
    }
    return 0;
}
