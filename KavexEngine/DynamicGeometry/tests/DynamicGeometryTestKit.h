#pragma once
// Shared fixture: the built-in modifiers registered, render data types
// standing in as distinct addresses, and a ring block for state blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/DynamicGeometry/PModifierNetwork.h"

namespace kit {
using namespace PDynamicGeometry;

inline const PRenderDataType* Kind(const char* name) {
  static const char* const names[] = {"SkinnableVertex", "SkinnableNormal", "SkinnableTangent", "SkinWeights",
                                      "SkinIndices", "WorldVertex", "WorldNormal", "Vertex", "Normal", "Tangent"};
  static char tokens[10];
  for (int i = 0; i < 10; ++i)
    if (strcmp(names[i], name) == 0) return reinterpret_cast<const PRenderDataType*>(&tokens[i]);
  return nullptr;
}

inline PModifier* Named(const char* name) {
  return PModifier::GetType()->getSemanticForString(name);
}

class BuiltIns : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRenderDataTypeLookup(&Kind);
    ASSERT_EQ(RegisterBuiltInModifiers(), PE_NOERROR);
  }
  void TearDown() override {
    UnregisterBuiltInModifiers();
    SetRenderDataTypeLookup(nullptr);
  }
};

// A state block in the engine's preprocess ring, as the renderer takes it.
class Ring {
 public:
  explicit Ring(uint32_t size = 1u << 20) : m_storage(size + 16) {
    auto addr = reinterpret_cast<uintptr_t>(m_storage.data());
    m_ring.setStorage(reinterpret_cast<void*>((addr + 15) & ~uintptr_t(15)), size);
  }
  ~Ring() { m_ring.setStorage(nullptr, 0); }
  PPreprocessRingBufferBlock* take(uint32_t size) { return m_ring.allocateBusyBlock(size); }
  PPreprocessRingBuffer m_ring;

 private:
  std::vector<unsigned char> m_storage;
};

template <class T>
T& Word(void* block, uint32_t offset) {
  return *reinterpret_cast<T*>(static_cast<unsigned char*>(block) + offset);
}
}  // namespace kit
