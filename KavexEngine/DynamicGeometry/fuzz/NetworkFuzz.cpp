// Builds a network from the input bytes (slots, connections), compiles it
// and evaluates it over small synthetic streams: editing must refuse what
// compile and the evaluator cannot handle.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/DynamicGeometry/PModifierNetwork.h"

using namespace PDynamicGeometry;

namespace {
struct Ring {
  // As storage is declared before ring, it is constructed first and destroyed last, so the ring
  // never outlives its memory.
  Ring() : storage((1u << 20) + 16) {
    ring.setStorage(reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) & ~uintptr_t(15)),
                    1u << 20);
  }
  std::vector<unsigned char> storage;
  PPreprocessRingBuffer ring;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression lets a static initialiser do the registration once per process, however
  // many inputs are run.
  static bool ready = (RegisterBuiltInModifiers(), true);
  static Ring ring;
  (void)ready;
  size_t at = 0;
  // Reads zeros once the input is used up, so even a short or empty input decodes to a complete
  // run.
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  uint32_t builtInCount = 0;
  PModifier* const* builtIns = GetBuiltInModifiers(&builtInCount);

  PModifierNetwork net;
  const uint32_t slots = next() % 9;
  net.setModifierCount(slots);
  for (uint32_t k = 0; k < slots; ++k) {
    const uint8_t pick = next();
    // Picks at or above the built-in count give an empty slot. With fourteen built-ins, 30 % 16 =
    // 14 selects null.
    net.setModifier(k, pick % 16 < builtInCount ? builtIns[pick % 16] : nullptr);
  }
  const uint32_t edits = next() % 32;
  for (uint32_t e = 0; e < edits; ++e) {
    // Targets reach 9 although there are at most 8 slots, so out-of-range edits are tried as well.
    const uint32_t t = next() % 10, i = next() % 6;
    // The signed cast keeps negative values: byte 0xF3 is -13, and -13 % 10 gives -3. Sources span
    // -9 to 9 and outputs -4 to 4.
    const int32_t s = static_cast<int8_t>(next()) % 10, o = static_cast<int8_t>(next()) % 5;
    // The result is ignored on purpose: a refused edit is an expected outcome and the run goes on.
    net.connectInput(t, i, s, o);
  }
  if (net.compile() != PE_NOERROR || !net.m_infoPacket) return 0;

  PModifierNetworkInstance instance;
  // Half of the byte values leave the instance unbound, and the context then carries a null
  // instance.
  if (next() & 1) instance.setModifierNetwork(&net);
  PModifierStateContext context{nullptr, nullptr, instance.m_modifierNetwork ? &instance : nullptr, 0};
  const uint32_t blockSize = net.getStateBlockSize(&context);
  PPreprocessRingBufferBlock* block = ring.ring.allocateBusyBlock(blockSize);
  if (!block) return 0;
  net.initializeStateBlock(block, &context);

  const uint32_t elements = next() % 70;
  const PModifierNetworkInfoPacket* p = net.m_infoPacket;
  std::vector<std::vector<unsigned char>> buffers;
  std::vector<const void*> sources;
  for (uint32_t i = 0; i < p->m_inputCount; ++i) {
    // The extra byte keeps data() non-null when there are zero elements. Later growth of the outer
    // vector moves the inner ones without relocating their bytes, so pointers already collected
    // stay valid.
    buffers.emplace_back(size_t(net.m_inputs[i].m_elementSize) * elements + 1, next());
    sources.push_back(buffers.back().data());
  }
  auto* base = reinterpret_cast<unsigned char*>(block);
  *reinterpret_cast<const void**>(base + kBlockInputTable) = sources.data();
  const uint32_t outTable = 16 + *reinterpret_cast<uint16_t*>(base + kBlockOutputTableOffset);
  for (uint32_t j = 0; j < p->m_outputCount; ++j) {
    // A skipped output keeps the table entry that initializeStateBlock left there.
    if (!(next() & 1)) continue;
    buffers.emplace_back(size_t(net.m_outputs[j].m_elementSize) * elements + 1, 0);
    *reinterpret_cast<void**>(base + outTable + 8 * j) = buffers.back().data();
  }
  *reinterpret_cast<uint32_t*>(base + kBlockElementCount) = elements;
  *reinterpret_cast<void**>(base + kBlockCompletionAddress) = nullptr;
  // Must run while buffers, sources and net are still alive. It also returns the block, which lets
  // the static ring serve the next input.
  EvaluateModifierNetwork(block);
  return 0;
}
