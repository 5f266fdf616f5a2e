// Fuzz target of the store image reader (the save image comes from the
// user's disk): any input is read into the store; what was kept must write
// out and read back to the same image, and every kept file must read to its
// end through the handle readers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuietLog.h"
#include "vgm/FileHandleTable.h"
#include "vrt/ByteStream.h"

namespace {

std::vector<uint8_t> Write(vgm::MemoryFileStore& store) {
    vrt::ByteBuffer buffer;
    vrt::ByteStream out(buffer);
    if (!store.Serialize(out)) std::abort();
    out.Finish();
    return buffer.Bytes();
}

void ReadEveryFile(vgm::FileHandleTable& table) {
    std::vector<std::string> names;
    table.GetStore().ForEach([&](const std::string& name, const vgm::MemoryFile&) { names.push_back(name); });
    for (const std::string& name : names) {
        vgm::FileHandle* h = table.Open(name, vgm::FileHandleTable::kReadText);
        if (h == nullptr) std::abort();
        const uint32_t size = h->GetFile()->GetSize();
        uint32_t steps = 0;
        while (!vgm::FileHandleTable::IsEof(h)) {
            switch (steps % 4) {
                case 0: vgm::FileHandleTable::ReadLine(h); break;
                case 1: vgm::FileHandleTable::ReadWideLine(h); break;
                case 2: h->ReadInt(); break;
                default: vgm::FileHandleTable::ReadReal(h); break;
            }
            vgm::FileHandleTable::ReadLineRaw(h);  // always moves on
            if (h->GetFile()->GetPosition() > size || ++steps > size + 1) std::abort();
        }
        table.Close(h);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::InstallQuietLog();
    vgm::FileHandleTable table;
    vrt::ByteStream in(data, size);
    table.GetStore().Deserialize(in);
    const std::vector<uint8_t> image = Write(table.GetStore());

    vgm::FileHandleTable again;
    vrt::ByteStream reread(image.data(), image.size());
    if (!again.GetStore().Deserialize(reread)) std::abort();
    if (Write(again.GetStore()) != image) std::abort();

    ReadEveryFile(table);
    return 0;
}
