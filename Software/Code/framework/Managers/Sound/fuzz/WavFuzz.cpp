// WAV files come from the data archive or the disk: any bytes parse without
// reading past them, and the samples never exceed the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vgm/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    vgm::WavFile wav;
    wav.Parse(bytes.data(), bytes.size());
    if (wav.samples.size() > size) std::abort();
    return 0;
}
