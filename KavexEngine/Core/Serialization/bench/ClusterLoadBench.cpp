// Cluster loading speed: a cluster used in place (one block, one copy) and
// the same cluster in an older layout that converts every object; against
// them, reading the same bytes from the stream and copying them once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;

namespace {
// The run-time side of the comparison: m_a stands before m_b here, while the file's class has them
// in this order or swapped.
struct BPlain : PBase {
    PInt32 m_a = 0;
    float m_b = 0;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<BPlain> d("BPlain", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember a(d, PTypeDefault<PInt32>::GetType(), "m_a", KX_OFFSETOF(BPlain, m_a), 0);
        static PClassDataMember b(d, PTypeDefault<float>::GetType(), "m_b", KX_OFFSETOF(BPlain, m_b), 0);
        d->setBound();
    }
};

// Answers the cluster file's bytes, or an empty vector when the description cannot be parsed or
// written.
std::vector<uint8_t> makeCluster(bool oldLayout, uint32_t count) {
    SetLogSink([](int, const char*, void*) {}, nullptr);
    PType::RegisterBasicTypes();
    // As the engine's start binds it: the root of every class chain.
    if (!PBase::GetClassDescriptor()->isBound()) PBase::BindClassDescriptor();
    PUtilitySerialization::GetModule().initialize();
    BPlain::GetClassDescriptor()->bind();
    // Both texts give 8-byte objects, so the file's object data is equally large either way. The
    // old one puts m_b at 0 and m_a at 4, the reverse of BPlain, so the objects cannot be used as
    // they lie.
    std::string text = oldLayout ? "class BPlain size=8 super=PBase\n member m_b float offset=0\n member m_a PInt32 offset=4\nend\n"
                                 : "class BPlain size=8 super=PBase\n member m_a PInt32 offset=0\n member m_b float offset=4\nend\n";
    text += "list BPlain count=" + std::to_string(count) + "\nend\n";
    kxcw::ClusterDesc desc;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!kxcw::ParseDescription(text, desc, error) || !kxcw::WriteCluster(desc, bytes, error)) bytes.clear();
    return bytes;
}

// The bytes are made before the loop and stay out of the timing. Each pass builds a new cluster
// and stream, and their destruction is timed along with the load.
void load(benchmark::State& state, bool oldLayout) {
    const auto bytes = makeCluster(oldLayout, uint32_t(state.range(0)));
    for (auto _ : state) {
        PCluster cluster;
        PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
        benchmark::DoNotOptimize(PBinary::loadClusterFromStream(stream, cluster));
    }
    // Counts objects, not loads: 50 iterations over 1000 objects report 50000 items, so rates for
    // different sizes compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

// What a load cannot do without: the file's bytes read, then copied once.
static void BM_ReadAndCopy(benchmark::State& state) {
    const auto bytes = makeCluster(false, uint32_t(state.range(0)));
    for (auto _ : state) {
        PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
        // Plain new[] leaves the bytes uninitialized; std::make_unique would zero them first and
        // add a pass over the memory to the baseline.
        std::unique_ptr<uint8_t[]> read(new uint8_t[bytes.size()]);
        stream.read(read.get(), uint32_t(bytes.size()));
        std::unique_ptr<uint8_t[]> placed(new uint8_t[bytes.size()]);
        std::memcpy(placed.get(), read.get(), bytes.size());
        benchmark::DoNotOptimize(placed.get());
        // Together with DoNotOptimize on the pointer, this makes the compiler treat the copied
        // bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// At 8 bytes an object, the arguments mean 8000 and 800000 bytes of object data; the load
// benchmarks use the same two counts.
BENCHMARK(BM_ReadAndCopy)->Arg(1000)->Arg(100000);

static void BM_LoadInPlace(benchmark::State& state) { load(state, false); }
static void BM_LoadConverting(benchmark::State& state) { load(state, true); }
BENCHMARK(BM_LoadInPlace)->Arg(1000)->Arg(100000);
BENCHMARK(BM_LoadConverting)->Arg(1000)->Arg(100000);
