// Fuzz target: cluster file bytes through the structural reader, the
// analysis reports and the cluster loader, from memory (the size known).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Serialization/PClusterAnalysis.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PClusterReader.h"

using namespace Kavex::PSerialization;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (size > 0xFFFFFFFFu) return 0;
    {
        PStreamReaderMemory stream(data, uint32_t(size));
        PBinary::PClusterFileSections file;
        PBinary::readClusterFile(stream, file, true);
    }
    {
        PStreamReaderMemory stream(data, uint32_t(size));
        PBinary::analyzeClusterFile(stream, nullptr);
    }
    {
        PStreamReaderMemory stream(data, uint32_t(size));
        PBinary::analyzeCluster(stream);
    }
    {
        PStreamReaderMemory stream(data, uint32_t(size));
        PCluster cluster;
        PBinary::loadClusterFromStream(stream, cluster);
    }
    return 0;
}
