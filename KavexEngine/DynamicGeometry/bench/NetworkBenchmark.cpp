// "Skin" and "Morph44" networks over 100,000 vertices beside plain loops
// doing the same arithmetic into the same output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/DynamicGeometry/PModifierNetwork.h"

using namespace PDynamicGeometry;

namespace {
constexpr uint32_t kVertices = 100000;

struct Draw {
  std::vector<PSkinBoneRemap> remaps;
  std::vector<float> hierarchy, skeleton;
};
// A global because the reader is a plain function pointer with no argument to carry this data in.
Draw g_draw;
// Ignores the record, so the null segment record in the zeroed contexts below works. It hands out
// pointers into g_draw's vectors, which must not grow afterwards. m_localToWorld is left unset;
// its null default means identity.
bool Read(const PMeshSegmentRenderRecord*, PSkinPaletteSource* out) {
  out->m_remaps = g_draw.remaps.data();
  out->m_remapCount = uint32_t(g_draw.remaps.size());
  out->m_hierarchy = g_draw.hierarchy.data();
  // Sixteen floats make one matrix, so the 512 floats pushed by Setup count as 32.
  out->m_hierarchyCount = uint32_t(g_draw.hierarchy.size() / 16);
  out->m_skeleton = g_draw.skeleton.data();
  out->m_skeletonCount = uint32_t(g_draw.skeleton.size() / 16);
  return true;
}

struct Setup {
  Setup() {
    RegisterBuiltInModifiers();
    SetSkinPaletteSourceReader(&Read);
    for (uint16_t j = 0; j < 32; ++j) {
      g_draw.remaps.push_back({j, j});
      for (int i = 0; i < 16; ++i) {
        // i % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal, so each matrix is the identity
        // plus small off-diagonal terms.
        g_draw.hierarchy.push_back(i % 5 == 0 ? 1.0f : 0.01f * float(j + i));
        g_draw.skeleton.push_back(i % 5 == 0 ? 1.0f : 0.02f * float(i));
      }
    }
    // The 16 spare bytes leave room to round the start up to a 16-byte boundary, which moves it by
    // at most 15, and still have the full 64 MiB behind it.
    storage.resize((64u << 20) + 16);
    ring.setStorage(reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) & ~uintptr_t(15)),
                    64u << 20);
  }
  std::vector<unsigned char> storage;
  PPreprocessRingBuffer ring;
};
// The first call registers the modifiers and installs the palette reader, so it has to come before
// a modifier is looked up by name or a palette is written.
Setup& Get() {
  static Setup s;
  return s;
}

template <class T>
T& Word(void* block, uint32_t offset) {
  return *reinterpret_cast<T*>(static_cast<unsigned char*>(block) + offset);
}

// Each pass takes a new block, because EvaluateModifierNetwork returns the block to the ring.
// Allocation and state setup are therefore part of the measured time.
void RunNetwork(benchmark::State& state, PModifierNetwork& net, const std::vector<const void*>& sources,
                const std::vector<void*>& dests) {
  for (auto _ : state) {
    PModifierStateContext context{};
    PPreprocessRingBufferBlock* block = Get().ring.allocateBusyBlock(net.getStateBlockSize(&context));
    net.initializeStateBlock(block, &context);
    Word<const void* const*>(block, kBlockInputTable) = sources.data();
    // The stored offset counts from byte 16, after the ring header, while Word counts from the
    // block start.
    const uint32_t out = 16 + Word<uint16_t>(block, kBlockOutputTableOffset);
    for (size_t j = 0; j < dests.size(); ++j) Word<void*>(block, out + 8 * uint32_t(j)) = dests[j];
    Word<uint32_t>(block, kBlockElementCount) = kVertices;
    Word<void*>(block, kBlockCompletionAddress) = nullptr;
    EvaluateModifierNetwork(block);
    // Makes the compiler assume the output memory is read, so the writes cannot be dropped as
    // dead.
    benchmark::ClobberMemory();
  }
}

struct SkinData {
  std::vector<float> pos = std::vector<float>(3 * kVertices, 1.0f), nrm = std::vector<float>(3 * kVertices, 0.5f);
  std::vector<float> w = std::vector<float>(4 * kVertices, 0.25f);
  std::vector<uint8_t> idx = std::vector<uint8_t>(4 * kVertices);
  std::vector<float> outP = std::vector<float>(3 * kVertices), outN = std::vector<float>(3 * kVertices);
  SkinData() {
    // 7 and 32 share no factor, so every palette index 0 to 31 occurs. Vertex 0 gets 0, 7, 14, 21
    // and vertex 1 gets 28, 3, 10, 17.
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint8_t((i * 7) % 32);
  }
};

void BM_SkinNetwork(benchmark::State& state) {
  Get();
  SkinData d;
  PModifierNetwork net;
  net.setModifierCount(1);
  net.setModifier(0, PModifier::GetType()->getSemanticForString("Skin"));
  net.compile();
  // Tables are filled by position, so the order of these lists must match the modifier's stream
  // definitions.
  RunNetwork(state, net, {d.pos.data(), d.nrm.data(), d.w.data(), d.idx.data()}, {d.outP.data(), d.outN.data()});
}

void BM_SkinPlainLoop(benchmark::State& state) {
  Get();
  SkinData d;
  for (auto _ : state) {
    PModifierStateContext context{};
    // Called with a null area to get the size in bytes, then again to fill it. A 16-byte header
    // and 32 matrices of 64 bytes make 2064 bytes, or 516 floats. This stays inside the loop
    // because the network run also rebuilds its state on every pass.
    std::vector<float> palette(WriteSkinMatricesWorld(nullptr, &context) / 4);
    WriteSkinMatricesWorld(palette.data(), &context);
    // Skips the 16-byte header, which is four floats.
    const float* pal = palette.data() + 4;
    for (uint32_t e = 0; e < kVertices; ++e) {
      const float* p = &d.pos[3 * e];
      const float* w = &d.w[4 * e];
      const uint8_t* i = &d.idx[4 * e];
      float t[4][3];
      for (int k = 0; k < 4; ++k) {
        const float* P = pal + 16 * i[k];
        // Columns are stored one after another, with the translation in elements 12 to 14. The
        // parentheses fix the order of the additions, since regrouping floats can change the
        // rounding.
        for (int r = 0; r < 3; ++r) t[k][r] = ((P[r] * p[0] + P[4 + r] * p[1]) + P[8 + r] * p[2]) + P[12 + r];
      }
      const float* P0 = pal + 16 * i[0];
      const float* n = &d.nrm[3 * e];
      for (int r = 0; r < 3; ++r) {
        d.outP[3 * e + r] = ((w[0] * t[0][r] + w[1] * t[1][r]) + w[2] * t[2][r]) + w[3] * t[3][r];
        // The normal uses only the first bone, with neither weights nor translation, and is not
        // renormalised.
        d.outN[3 * e + r] = (P0[r] * n[0] + P0[4 + r] * n[1]) + P0[8 + r] * n[2];
      }
    }
    benchmark::ClobberMemory();
  }
}

struct MorphData {
  std::vector<float> t[4];
  std::vector<float> out = std::vector<float>(4 * kVertices);
  MorphData() {
    // Targets hold 1, 2, 3 and 4, so with unit weights every output float is 10.
    for (int i = 0; i < 4; ++i) t[i].assign(4 * kVertices, float(i + 1));
  }
};

void BM_Morph44Network(benchmark::State& state) {
  Get();
  MorphData d;
  PModifierNetwork net;
  net.setModifierCount(1);
  net.setModifier(0, PModifier::GetType()->getSemanticForString("Morph44"));
  net.compile();
  // No instance: every weight is 1.0, all four targets active.
  RunNetwork(state, net, {d.t[0].data(), d.t[1].data(), d.t[2].data(), d.t[3].data()}, {d.out.data()});
}

void BM_Morph44PlainLoop(benchmark::State& state) {
  MorphData d;
  // Matches the weights the network uses when it runs without an instance.
  const float w[4] = {1, 1, 1, 1};
  for (auto _ : state) {
    // The blend treats all four components alike, so one flat loop covers 400,000 floats.
    for (uint32_t f = 0; f < 4 * kVertices; ++f)
      d.out[f] = ((w[0] * d.t[0][f] + w[1] * d.t[1][f]) + w[2] * d.t[2][f]) + w[3] * d.t[3][f];
    benchmark::ClobberMemory();
  }
}
}  // namespace

BENCHMARK(BM_SkinNetwork)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Morph44Network)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Morph44PlainLoop)->Unit(benchmark::kMicrosecond);
