// The per-segment lookups of the draw path: the context-variant key search
// of an effect (64 keys of 1-3 words) and a material's shader (remap, pass
// lookup slot, context variant). Not run by CTest.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kavex/Rendering/PEffect.h"

namespace {

struct Fixture {
  PEffect effect;
  // Each of these three takes a pointer to the one before, so the declaration order must stay:
  // effect, variant, material.
  PEffectVariant variant{&effect};
  PMaterial material{&variant, nullptr};
  std::vector<std::vector<uint32_t>> keys;
  Fixture() {
    // Pass types have to be registered before the lookup is initialized. The slot indices and the
    // slot count read further down depend on it.
    PSceneRenderPassType::RegisterBuiltInTypes();
    PEffectVariant::ResetSceneRenderPassLookupForTesting();
    PEffectVariant::InitializeSceneRenderPassLookup();
    // Gives 22 keys of one word, 22 of two and 20 of three. Within a length just the last word
    // differs: length 3 with i = 2 is {0, 0, 15838}, so a comparison must read to the end.
    for (uint32_t length = 1; length <= 3; ++length)
      for (uint32_t i = 0; i < 22 && keys.size() < 64; ++i) {
        std::vector<uint32_t> key(length, 0);
        key[length - 1] = i * 7919u;
        keys.push_back(key);
      }
    effect.m_contextVariantSwitches.resize(uint32_t(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
      PSharray<PUInt32>& k = effect.m_contextVariantSwitches[uint32_t(i)].m_packedSwitches;
      k.resizeWithPreserve(uint32_t(keys[i].size()));
      for (size_t w = 0; w < keys[i].size(); ++w) k[uint32_t(w)] = keys[i][w];
    }
    variant.m_sceneRenderPasses.resize(3);
    const char* types[3] = {"Opaque", "Transparent", "Shadow"};
    for (uint32_t i = 0; i < 3; ++i) {
      variant.m_sceneRenderPasses[i].m_passType = PSceneRenderPassType::Find(types[i]);
      variant.m_sceneRenderPasses[i].m_shaders.resize(uint32_t(keys.size()));
    }
    lookup.resize(PEffectVariant::GetSceneRenderPassLookupCount(), nullptr);
    // Slots of pass types that this variant lacks stay null.
    for (PSceneRenderPass& p : variant.m_sceneRenderPasses) lookup[p.m_passType->m_lookupIndex] = &p;
    variant.m_sceneRenderPassLookup.setToExternalArrayWrapper(lookup.data(), uint32_t(lookup.size()));
  }
  // The wrapper borrows the storage of lookup, which is declared last and so destroyed before the
  // variant. Detaching it first keeps the variant from holding a dangling pointer.
  ~Fixture() { variant.m_sceneRenderPassLookup.setToExternalArrayWrapper(nullptr, 0); }
  std::vector<PSceneRenderPass*> lookup;
};

void BM_ContextVariantKeySearch(benchmark::State& state) {
  Fixture f;
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps 63 back to 0, which works because there are exactly 64 keys.
    const std::vector<uint32_t>& key = f.keys[i++ & 63];
    benchmark::DoNotOptimize(f.effect.findContextVariantIndexForKey(key.data(), uint32_t(key.size())));
  }
}
BENCHMARK(BM_ContextVariantKeySearch);

void BM_MaterialShaderForADraw(benchmark::State& state) {
  Fixture f;
  const PSceneRenderPassType* shadow = PSceneRenderPassType::Find("Shadow");
  int32_t index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.material.findShader(shadow, index));
    index = (index + 1) & 63;
  }
}
BENCHMARK(BM_MaterialShaderForADraw);

}  // namespace

// Defines main, so a program can contain this line only once.
BENCHMARK_MAIN();
