#include "clusterwriter/EngineCheck.h"

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PNamespaceMapping.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "kxplat/QuotedInput.h"

#include <cctype>

namespace kxcw {

bool CheckClusterLoads(const std::string& path, std::string& error) {
    using namespace Kavex::PSerialization;
    static const bool engine = [] {
        PUtilitySerialization::GetModule();
        PGeometry::PUtilityGeometry::GetModule();
        PRendering::Install();
        return PEngine::Initialize() == PE_NOERROR;
    }();
    if (!engine) {
        error = "the engine's classes could not be set up";
        return false;
    }
    PLogCapture log;
    {
        // A file in a layout of its own (a description may carry an older
        // one) is the engine's to convert: only one whose every class the
        // engine has as the file lays it out is loaded here.
        PStreamReaderFile stream(path.c_str());
        PBinary::PClusterFileSections file;
        if (!stream.isOpen() || PBinary::readClusterFile(stream, file, true) != PE_NOERROR) return true;
        const PBinary::PInternal::PNamespaceMapping mapping(file.packedNamespace.view(), PNamespace::GetGlobalNamespace(), true, false);
        if (mapping.status() != PE_NOERROR || mapping.changeFlags() != 0) return true;
    }
    log.text.clear();
    PStreamReaderFile stream(path.c_str());
    if (!stream.isOpen()) {
        error = "cannot open " + kxplat::QuotedName(path);
        return false;
    }
    PCluster cluster;
    const PResult r = PBinary::loadClusterFromStream(stream, cluster);
    cluster.clear();
    if (r == PE_NOERROR) return true;
    std::string text = PError::getErrorString(r);
    if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    // The loader's last line says which fixup or list it refused.
    std::string last = log.text;
    while (!last.empty() && last.back() == '\n') last.pop_back();
    last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
    error = kxplat::QuotedName(path) + ": " + text + " (loading it with the engine's classes" +
            (last.empty() ? std::string() : ": " + last) + ")";
    return false;
}

}  // namespace kxcw
