// Fuzz target of the save file's reader alone (nothing is written): the
// input is laid out as managers_save_file_fuzz's (whose seeds it shares):
// byte 0 is passed over, the rest is the save buffer's bytes as read from
// "SaveData.sav" (zero-filled after them), read back into a store. A
// refused image leaves the store as it was; an accepted one
// holds names of 1 to 31 bytes, and serialised again it reads back to the
// same files.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "QuietLog.h"
#include "vgm/MemoryFileStore.h"
#include "vgm/SaveData.h"
#include "vrt/ByteStream.h"

namespace {

// The files a save keeps: every file but the game-state slot and "skip".
std::map<std::string, size_t> Files(const vgm::MemoryFileStore& store) {
    std::map<std::string, size_t> files;
    store.ForEach([&](const std::string& name, const vgm::MemoryFile& f) {
        if (name != vgm::MemoryFileStore::kGameStateName && name != vgm::MemoryFileStore::kSkipName)
            files[name] = f.GetSize();
    });
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::InstallQuietLog();
    if (size == 0 || size > vgm::kSaveFileSize + 1) return 0;
    vgm::MemoryFileStore store;
    vgm::SaveDataManager manager(&store);
    manager.StoreImage(data + 1, size - 1);
    // Storing the image asks for it to be written: taken back, so that the
    // manager's end writes no save.
    std::vector<uint8_t> unwritten;
    if (!manager.TakeWriteRequest(unwritten) || manager.IsWriteRequested()) std::abort();
    std::string error;
    if (!manager.GetImage().Deserialize(&error)) {
        if (error.empty() || store.Count() != 0) std::abort();
        return 0;
    }
    const std::map<std::string, size_t> read = Files(store);
    store.ForEach([&](const std::string& name, const vgm::MemoryFile&) {
        if (name.empty() || name.size() > 31) std::abort();
    });
    vrt::ByteBuffer image;
    vrt::ByteStream out(image);
    if (!store.Serialize(out)) std::abort();
    vrt::ByteStream in(image.Data(), image.Size());
    vgm::MemoryFileStore again;
    if (!again.Deserialize(in) || Files(again) != read) std::abort();
    return 0;
}
