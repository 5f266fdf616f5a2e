// The cluster reader: turns the bytes of a cluster file into the contents
// of a PCluster (instance lists, converted objects, applied fixups), with the
// GL back end's hooks around it.
#pragma once

#include <cstdint>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Serialization/PClusterFormat.h"
#include "Kavex/Serialization/PStream.h"

namespace Kavex::PSerialization::PBinary {

// Carries the GL buffers between the hooks of one load.
struct PClusterLoadStateGL {
    void* buffers[4] = {};
    uint32_t words[4] = {};
};

// Hooks filled by the GL back end. CreateClusterGLBuffers runs after the
// header, namespace and dynamic classes; LoadClusterGLData after objects and
// fixups (the stream stands at the platform data); UnmapClusterGLBuffers
// always once the first hook was reached, on success and on failure. A null
// hook does nothing and succeeds.
struct PClusterGLHooks {
    PResult (*createClusterGLBuffers)(PClusterLoadStateGL& state, PCluster& cluster, const PClusterHeader& header) =
        nullptr;
    PResult (*loadClusterGLData)(PClusterLoadStateGL& state, PStreamReader& stream, PCluster& cluster) = nullptr;
    void (*unmapClusterGLBuffers)(PClusterLoadStateGL& state) = nullptr;
};
void SetClusterGLHooks(const PClusterGLHooks& hooks);
const PClusterGLHooks& GetClusterGLHooks();

// Objects of `cls` taken as an array's elements are written by the run time
// once loaded (a table of slots): a cluster in which two arrays hold the same
// such objects is refused (6). Elements of other classes (the definitions a
// material shares with its effect) may be shared.
void SetElementsOfOneArray(PClassDescriptor* cls);

// 21 before the serialization module initialised, 11 for a closed stream,
// 6 corrupt or foreign data, 9 short read, 13 out of memory, 19 an object or
// type that cannot be resolved, else the hooks' results. A failed load
// leaves no instance list of its own in the cluster.
PResult loadClusterFromStream(PStreamReader& stream, PCluster& cluster);

// Opens the file (1 null path, 10 when it does not open), loads it into the
// cluster and closes it.
PResult loadClusterFromFile(PCluster* cluster, const char* path);

// The file side PCluster::Load and loadFromFile use (a file stream opened
// in their storage, the load from it, its close), installed by the module.
const PClusterFileLoader& GetClusterFileLoader();

}  // namespace Kavex::PSerialization::PBinary
