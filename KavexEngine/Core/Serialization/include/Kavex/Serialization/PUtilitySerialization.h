// The serialization module: binds the cluster header classes at engine
// start-up, installs the cluster file loader, and clears the module's state
// at shut-down. Cluster loading and the analysis report refuse to work (21)
// outside that window.
#pragma once

#include "Kavex/Core/PEngine.h"
#include "Kavex/Serialization/PClusterFormat.h"

namespace Kavex::PSerialization {

class PUtilitySerialization : public PUtility {
public:
    static constexpr uint32_t kPriority = 255;

    // The module object "Serialization" (priority 255); made and linked into
    // the engine's module list on the first call; the unit's static
    // initialiser makes that call, so linking the library registers it.
    static PUtilitySerialization& GetModule();

    // Binds PClusterHeaderBase, PClusterHeaderGL, PClusterHeader and
    // PInstanceListHeader, installs the file loader of PCluster::Load, marks
    // the module initialised. 0.
    PResult initialize() override;
    // Releases registered platform layouts, clears the initialised flag. 0.
    PResult terminate() override;
    static bool IsInitialized();

private:
    PUtilitySerialization() : PUtility("Serialization", kPriority) {}
};

}  // namespace Kavex::PSerialization
