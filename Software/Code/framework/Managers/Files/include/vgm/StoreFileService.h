// The memory file store as the simulation runtime's file-store service: the
// game state is saved and loaded through the file-handle table, so it takes
// a handle slot in turn like any other open ("tempsave.sav" reads as its whole
// preallocated slot).
#pragma once

#include "vgm/FileHandleTable.h"
#include "vrt/Neighbours.h"

namespace vgm {

class StoreFileService : public vrt::FileStoreService {
public:
    explicit StoreFileService(FileHandleTable& table) : table_(table) {}

    bool Exists(const std::string& name) override { return table_.Exists(name); }
    bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes) override;
    // The stored file itself (MemoryFileStore::OpenForRead): no handle slot
    // is taken and nothing is copied.
    bool ViewFile(const std::string& name, const uint8_t*& data, size_t& size) override;
    bool WriteFile(const std::string& name, const uint8_t* data, size_t size) override;
    void Remove(const std::string& name) override { table_.Delete(name); }

private:
    FileHandleTable& table_;
};

}  // namespace vgm
