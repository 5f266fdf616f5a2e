// Fuzz target of clusterwriter's description text: any input is read as a
// description and, when accepted, written as a cluster file, which
// `clusterwriter check` reads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "QuietLog.h"
#include "clusterwriter/ClusterWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::InstallQuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    kxcw::ClusterDesc desc;
    std::string error;
    if (!kxcw::ParseDescription(text, desc, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!kxcw::WriteCluster(desc, bytes, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string path = kxfuzz::WriteInputFile("written.kavex", bytes.data(), bytes.size());
    // The writer writes what it is told (fixups that do not fit included):
    // the check reads any of it, taking it or saying why not.
    std::string report;
    error.clear();
    if (!kxcw::InspectCluster(path, kxcw::Inspection::Check, report, error) && error.empty()) std::abort();
    return 0;
}
