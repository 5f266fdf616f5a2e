#include "vgm/StoreFileService.h"

#include "vgm/StoreStreams.h"

namespace vgm {

bool StoreFileService::ReadFile(const std::string& name, std::vector<uint8_t>& bytes) {
    vrt::ByteBuffer buffer;
    vrt::ByteStream stream(buffer);
    if (!LoadStoreFileIntoStream(table_, name, buffer, stream)) {
        bytes.clear();
        return false;
    }
    bytes = buffer.Bytes();
    return true;
}

bool StoreFileService::ViewFile(const std::string& name, const uint8_t*& data, size_t& size) {
    const MemoryFile* file = table_.GetStore().OpenForRead(name);
    data = file != nullptr ? file->GetData() : nullptr;
    size = file != nullptr ? file->GetSize() : 0;
    return file != nullptr;
}

bool StoreFileService::WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    vrt::ByteBuffer buffer;
    vrt::ByteStream stream(buffer);
    if (!stream.Write(data, size)) return false;
    return SaveToStoreFile(table_, stream, name);
}

}  // namespace vgm
