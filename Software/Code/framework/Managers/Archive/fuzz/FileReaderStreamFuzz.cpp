// Fuzz target of the asset file reader's streaming: bytes 0-1 give the
// caller buffer's capacity (0: none), bytes 2-9 four moves (each a signed
// 16-bit count: a read of that many bytes, or for a negative count a seek
// back), the rest is the file, streamed from the disk by the reader's
// thread. Every byte read is the file's own, zeros past its end; the
// position never leaves 0 to the size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzFolder.h"
#include "QuietLog.h"
#include "vgm/FileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::InstallQuietLog();
    if (size < 10) return 0;
    const uint32_t capacity = uint32_t(data[0]) << 8 | data[1];
    const uint8_t* file = data + 10;
    const size_t length = size - 10;
    const std::string path = kxfuzz::WriteInputFile("stream.bin", file, length);
    std::vector<uint8_t> buffer(capacity);
    vgm::FileReader reader(path.c_str(), false, true, capacity ? buffer.data() : nullptr, capacity, false);
    // Streamed: the file's length, at most the buffer's capacity.
    const uint32_t expected = capacity && length > capacity ? capacity : uint32_t(length);
    if (reader.GetSize() != expected) std::abort();
    std::vector<uint8_t> out;
    for (int m = 0; m < 4; ++m) {
        const int16_t move = int16_t(uint16_t(data[2 + 2 * m]) << 8 | data[3 + 2 * m]);
        const uint32_t at = reader.GetPosition();
        if (move >= 0) {
            out.assign(size_t(move), 0xEE);
            const uint32_t n = reader.Read(out.data(), uint32_t(move));
            if (n > uint32_t(move) || at + n > reader.GetSize() || reader.GetPosition() != at + n) std::abort();
            if (n && std::memcmp(out.data(), file + at, n) != 0) std::abort();
            for (size_t k = n; k < out.size(); ++k)
                if (out[k] != 0) std::abort();
        } else if (reader.Seek(move, 1) == 0 && reader.GetPosition() != at + move) {
            std::abort();
        }
        if (reader.GetPosition() > reader.GetSize()) std::abort();
    }
    reader.ReleaseData();
    return 0;
}
