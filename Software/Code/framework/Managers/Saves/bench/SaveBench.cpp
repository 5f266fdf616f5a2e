// Serialising a full store into the save buffer and handing it to the save
// thread, against three plain copies of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "vgm/MemoryFileStore.h"
#include "vgm/SaveData.h"

namespace {

void FillStore(vgm::MemoryFileStore& store) {
    // One record of a 10-byte name: 8 + 10 + data + marker 4 = 229,376.
    const std::string bytes(vgm::kSaveImageSize - 22, 's');
    vgm::MemoryFile* file = store.OpenForWrite("progress.x");
    file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void BM_SerializeAndHandOff(benchmark::State& state) {
    vgm::MemoryFileStore store;
    FillStore(store);
    vgm::SaveDataManager manager(&store);
    std::vector<uint8_t> handedOff;
    for (auto _ : state) {
        manager.GetImage().Serialize();
        manager.TakeWriteRequest(handedOff);
        benchmark::DoNotOptimize(handedOff.data());
    }
}
BENCHMARK(BM_SerializeAndHandOff)->Unit(benchmark::kMicrosecond);

void BM_ThreePlainCopies(benchmark::State& state) {
    std::vector<uint8_t> a(vgm::kSaveImageSize, 's'), b(vgm::kSaveImageSize), c(vgm::kSaveImageSize), d(vgm::kSaveImageSize);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        std::memcpy(c.data(), b.data(), b.size());
        std::memcpy(d.data(), c.data(), c.size());
        benchmark::DoNotOptimize(d.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ThreePlainCopies)->Unit(benchmark::kMicrosecond);

}  // namespace
