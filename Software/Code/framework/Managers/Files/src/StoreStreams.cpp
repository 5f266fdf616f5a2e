#include "vgm/StoreStreams.h"

#include <Kavex/Core/PResult.h>

namespace vgm {

bool LoadStoreFileIntoStream(FileHandleTable& table, std::string_view name, vrt::ByteBuffer& buffer,
                             vrt::ByteStream& stream) {
    FileHandle* handle = table.Open(name, FileHandleTable::kReadBytes);
    if (handle == nullptr) return false;
    const uint32_t size = handle->GetFile()->GetSize();
    std::vector<uint8_t> bytes(size);
    handle->ReadBytes(bytes.data(), size);
    table.Close(handle);
    buffer.Bytes() = std::move(bytes);
    stream = vrt::ByteStream(buffer);
    return true;
}

bool SaveToStoreFile(FileHandleTable& table, const vrt::ByteStream& stream, std::string_view name) {
    if (stream.GetPosition() > UINT32_MAX) {
        PTTYCallback::Printf(PLOG_ERROR, "SaveToStoreFile - %zu bytes are too many for one file\n", stream.GetPosition());
        return false;
    }
    FileHandle* handle = table.Open(name, FileHandleTable::kWriteBytes);
    if (handle == nullptr) return false;
    const bool written = handle->WriteBytes(stream.Data(), static_cast<uint32_t>(stream.GetPosition()));
    table.Close(handle);
    return written;
}

}  // namespace vgm
