// Fuzz target: cluster file bytes through the structural reader and the
// cluster loader from a file on disk, and from a stream that does not tell
// its size.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PClusterReader.h"

using namespace Kavex::PSerialization;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    const std::string& path = FuzzWriteFile(data, size);
    {
        PStreamReaderFile stream(path.c_str());
        PBinary::PClusterFileSections file;
        if (PBinary::readClusterFile(stream, file, true) == 0) PBinary::checkPlatformData(stream, file.header);
    }
    {
        FuzzBlindStream stream(data, size);
        PBinary::PClusterFileSections file;
        if (PBinary::readClusterFile(stream, file, true) == 0) PBinary::checkPlatformData(stream, file.header);
    }
    {
        PCluster cluster;
        PBinary::loadClusterFromFile(&cluster, path.c_str());
    }
    {
        FuzzBlindStream stream(data, size);
        PCluster cluster;
        PBinary::loadClusterFromStream(stream, cluster);
    }
    return 0;
}
