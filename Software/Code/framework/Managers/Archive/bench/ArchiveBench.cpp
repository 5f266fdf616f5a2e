// Archive figures: reading an index of many entries, a by-name request for an
// entry already in memory (a lookup under the lock), and a reader over it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "WadWriter.h"
#include "vgm/FileReader.h"
#include "vgm/WadArchive.h"

namespace {

std::string EntryName(int i) { return "GL/cluster_" + std::to_string(i * 7919 % 100000) + ".kavex"; }

// An archive of `count` entries of 64 bytes, written once per count.
std::string ArchivePath(int count) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("wadbench-" + std::to_string(::getpid()) + "-" + std::to_string(count) + ".wad")).string();
    if (!std::filesystem::exists(path)) {
        wadpack::WadWriter writer;
        for (int i = 0; i < count; ++i) writer.Add(EntryName(i), std::string(64, char(i)));
        writer.WriteFile(path);
    }
    return path;
}

void BM_OpenIndex(benchmark::State& state) {
    const std::string path = ArchivePath(int(state.range(0)));
    for (auto _ : state) {
        vgm::WadArchive archive;
        benchmark::DoNotOptimize(archive.Open(path.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenIndex)->Arg(1000)->Arg(10000);

void BM_GetLoadedEntryByName(benchmark::State& state) {
    const std::string path = ArchivePath(10000);
    vgm::WadArchive archive;
    archive.Open(path.c_str());
    const std::string name = EntryName(4321);
    archive.GetEntryByName(name.c_str(), true);
    for (auto _ : state) benchmark::DoNotOptimize(archive.GetEntryByName(name.c_str(), true).data);
    std::remove(path.c_str());
}
BENCHMARK(BM_GetLoadedEntryByName);

void BM_ReaderFromArchive(benchmark::State& state) {
    const std::string path = ArchivePath(10000);
    vgm::WadArchive archive;
    archive.Open(path.c_str());
    vgm::SetApplicationArchive(&archive);
    const std::string name = EntryName(4321);
    char buffer[64];
    for (auto _ : state) {
        // Each reader takes the entry from disk and gives it back.
        vgm::FileReader reader(name.c_str(), false, false, nullptr, 0, true);
        benchmark::DoNotOptimize(reader.Read(buffer, sizeof buffer));
    }
    vgm::SetApplicationArchive(nullptr);
    std::remove(path.c_str());
}
BENCHMARK(BM_ReaderFromArchive);

}  // namespace
