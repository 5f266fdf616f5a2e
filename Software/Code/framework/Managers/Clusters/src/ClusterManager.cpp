/*
 * Keeps clusters in a fixed table of named slots, and a slot counts as free while its cluster
 * pointer is null. A request first searches the table by name; on a miss it can go on to load,
 * which takes a slot, copies the name, builds the cluster in allocated memory and fills it from
 * the archive. Loading and adopting set the slot's cluster pointer last, so every earlier failure
 * only has to clear the name. Unloading empties the slot but does not move the cursor.
 */
#include "vgm/ClusterManager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PStream.h"
#include "vgm/FileReader.h"
#include "vgm/WadArchive.h"
#include "kxplat/QuotedInput.h"

namespace vgm {

namespace {

const char* const kDataFolder = "GL";

// Undoes placement new: the destructor runs by hand, then the block goes back to PMemory. An
// adopted cluster ends here too, so it must come from the same allocator.
void DestroyCluster(PCluster* cluster) {
    cluster->~PCluster();
    PMemory::Free(cluster);
}

}  // namespace

ClusterManager::ClusterManager() { m_unitQuad = PSprite::PUtilitySprite::GetModule().BuildUnitQuadMesh(); }

ClusterManager::~ClusterManager() {
    for (Slot& slot : m_slots) {
        if (slot.cluster) DestroyCluster(slot.cluster);
        slot.cluster = nullptr;
        slot.name.clear();
    }
    if (m_unitQuad) PSprite::PUtilitySprite::GetModule().ClearUnitQuadMesh();
}

uint32_t ClusterManager::GetLoadedCount() const {
    uint32_t count = 0;
    for (const Slot& slot : m_slots) count += slot.cluster != nullptr;
    return count;
}

const char* ClusterManager::GetSlotName(uint32_t slot) const {
    return slot < kSlotCount ? m_slots[slot].name.c_str() : nullptr;
}

void ClusterManager::FreeSlot(Slot& slot) {
    slot.cluster = nullptr;
    slot.name.clear();
}

PCluster* ClusterManager::GetCluster(const char* name, bool load) {
    if (!name || !*name) return nullptr;
    for (const Slot& slot : m_slots) {
        const char* held = slot.name.c_str();
        // The comparison is byte for byte, so "Sprites/a" and "Sprites/A" are two clusters.
        if (held && *held && std::strcmp(held, name) == 0) {
            if (slot.cluster) return slot.cluster;
            break;
        }
    }
    return load ? LoadCluster(name) : nullptr;
}

int32_t ClusterManager::TakeFreeSlot(const char* name) {
    // The search starts on the cursor and leaves it on the slot it fills.
    uint32_t index = m_cursor;
    uint32_t tried = 0;
    // With the cursor on 1,023 and only slot 3 free, the index runs 1,023, 0, 1, 2, 3 and four
    // slots are tried. The count ends the search after one full round, and the cursor then stays
    // where it was.
    while (m_slots[index].cluster && tried < kSlotCount) {
        index = (index + 1) % kSlotCount;
        ++tried;
    }
    if (tried == kSlotCount) {
        PTTYCallback::Printf(PLOG_ERROR, "ClusterManager: all %u cluster slots are in use; %s is not loaded\n",
                             kSlotCount, name);
        return -1;
    }
    m_cursor = index;
    return int32_t(index);
}

bool ClusterManager::AdoptCluster(const char* name, PCluster* cluster) {
    if (!name || !*name || !cluster || GetCluster(name, false)) return false;
    const int32_t index = TakeFreeSlot(name);
    if (index < 0) return false;
    Slot& slot = m_slots[index];
    if (slot.name.assign(name) != PE_NOERROR) {
        FreeSlot(slot);
        return false;
    }
    slot.cluster = cluster;
    return true;
}

PCluster* ClusterManager::LoadCluster(const char* name) {
    if (!name || !*name) return nullptr;
    const int32_t index = TakeFreeSlot(name);
    if (index < 0) return nullptr;
    Slot& slot = m_slots[index];
    if (slot.name.assign(name) != PE_NOERROR) {
        PTTYCallback::Printf(PLOG_INFO, "Failed to load cluster! (OOM?)");
        FreeSlot(slot);
        return nullptr;
    }

    char path[256];
    // The result leaves out the terminator, so 255 is the longest path that fits. Folder, slash
    // and extension take 9 characters, which leaves 246 for the name.
    const int length = std::snprintf(path, sizeof path, "%s/%s.kavex", kDataFolder, name);
    if (length < 0 || length >= int(sizeof path)) {
        PTTYCallback::Printf(PLOG_ERROR, "ClusterManager: the path of cluster %s is too long\n", name);
        FreeSlot(slot);
        return nullptr;
    }

    void* memory = PMemory::Allocate(sizeof(PCluster), 16);
    if (!memory) {
        PTTYCallback::Printf(PLOG_INFO, "Failed to load cluster! (OOM?)");
        FreeSlot(slot);
        return nullptr;
    }
    PCluster* cluster = new (memory) PCluster();  // constructed outside any world

    // Stays in place when there is no archive or no entry, so both cases take the failure branch
    // below.
    PResult result = PE_FILE_MISSING;
    WadArchive* archive = GetApplicationArchive();
    if (archive) {
        WadEntryRef entry = archive->GetEntryByName(path, true);
        if (entry.data) {
            Kavex::PSerialization::PStreamReaderMemory stream(entry.data, entry.size);
            result = Kavex::PSerialization::PBinary::loadClusterFromStream(stream, *cluster);
            stream.close();
        }
        // The stream reads straight from the entry's bytes, so the entry is released only after
        // the stream is closed.
        archive->ReleaseEntry(entry);
    }
    if (result != PE_NOERROR) {
        PTTYCallback::Printf(PLOG_ERROR, "ClusterManager: cluster %s could not be loaded (%s)\n", kxplat::QuotedName(path).c_str(),
                             PError::getErrorString(result));
        DestroyCluster(cluster);
        FreeSlot(slot);
        return nullptr;
    }
    slot.cluster = cluster;
    return cluster;
}

void ClusterManager::UnloadCluster(PCluster* cluster) {
    if (!cluster) return;
    for (Slot& slot : m_slots) {
        if (slot.cluster != cluster) continue;
        // Logged before FreeSlot, which clears the name being printed.
        PTTYCallback::Printf(PLOG_INFO, "Unloading cluster %s\n", slot.name.c_str());
        FreeSlot(slot);
        DestroyCluster(cluster);
        return;
    }
}

}  // namespace vgm
