#pragma once
// The cluster manager: engine clusters asked for by name, loaded from the
// application's data archive ("GL/<name>.kavex") into one of 1,024 slots and
// kept until a client unloads them. It also owns the unit quad mesh that
// the 2D drawers share.
#include <cstdint>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PString.h"

class PMesh;

namespace vgm {

class ClusterManager {
public:
    static constexpr uint32_t kSlotCount = 1024;

    // All slots free, cursor 0, the unit quad built.
    ClusterManager();
    // Destroys every loaded cluster and clears the unit quad.
    ~ClusterManager();
    ClusterManager(const ClusterManager&) = delete;
    ClusterManager& operator=(const ClusterManager&) = delete;

    // The cluster loaded under exactly these bytes; otherwise, with `load`,
    // the result of LoadCluster; else null. A null or empty name gives null.
    PCluster* GetCluster(const char* name, bool load);
    // Loads "GL/<name>.kavex" into the first free slot from the cursor on
    // (the cursor stays on that slot). Null, logged, when every slot is in
    // use, memory runs out, or the file is missing or cannot be loaded: a
    // failed load leaves neither cluster nor name behind.
    PCluster* LoadCluster(const char* name);
    // Takes a cluster made in memory (by the engine's allocator, placement
    // new) under a name, as if it had been loaded: effects and atlases built
    // by tools rather than read from the archive. False (the cluster stays
    // the caller's) for a null or empty name, a name already held or a full
    // table.
    bool AdoptCluster(const char* name, PCluster* cluster);
    // Frees a cluster a slot holds and empties the slot; anything else
    // (null, a cluster no slot holds) is ignored. The cursor stays.
    void UnloadCluster(PCluster* cluster);

    PMesh* GetUnitQuadMesh() const { return m_unitQuad; }
    uint32_t GetCursor() const { return m_cursor; }
    uint32_t GetLoadedCount() const;
    // The name a slot was filled under (null for a free slot).
    const char* GetSlotName(uint32_t slot) const;

private:
    struct Slot {
        PCluster* cluster = nullptr;
        PString name;
    };
    void FreeSlot(Slot& slot);
    // The free slot from the cursor on (the cursor moves to it); -1, logged,
    // when every slot is in use.
    int32_t TakeFreeSlot(const char* name);

    uint32_t m_cursor = 0;
    Slot m_slots[kSlotCount];
    PMesh* m_unitQuad = nullptr;
};

}  // namespace vgm
