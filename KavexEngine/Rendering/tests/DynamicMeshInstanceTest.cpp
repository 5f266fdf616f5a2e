// Dynamic mesh instances: per-draw data sizes and fills, per segment.
#include <gtest/gtest.h>

#include "Kavex/Rendering/PDynamicMeshInstance.h"

namespace {

// A network mesh whose segments with a network instance need 64 bytes.
class NetworkMesh : public PModifierNetworkDynamicMeshBase {
 public:
  PBase* createInstance(PCluster*, PBase* existing) override { return existing; }
  void* startSegmentGeneration(uint32_t, const void*, PDataBlockGL**, PIndexDataBlockGL*,
                               const PCompletion&) override {
    return nullptr;
  }
  void* startSegmentGeneration(uint32_t, const void*, PDataBlockGL**, PIndexDataBlockGL*) override { return nullptr; }
  void waitForGeneration(void*) override {}
  // Size and fill use the same condition: a call without a network asks for 0 bytes, and
  // fillNetworkData then leaves the block alone.
  uint32_t getNetworkWorkSize(uint32_t, const PModifierNetworkCall& call) const override {
    return call.m_networkInstance ? 64 : 0;
  }
  PResult fillNetworkData(uint32_t segment, const PModifierNetworkCall& call, void* block) const override {
    // Writing 100 plus the segment shows which segment was passed on; segment 0 leaves 100.
    if (call.m_networkInstance) *static_cast<uint32_t*>(block) = 100 + segment;
    return PE_NOERROR;
  }
};

TEST(DynamicMeshInstances, OnlySegmentsWithANetworkNeedData) {
  NetworkMesh mesh;
  PMeshInstanceRenderContext context;
  PDynamicMeshInstance plain(&mesh);
  EXPECT_EQ(plain.getDynamicDataSize(context), 0u);

  PModifierNetworkDynamicMeshInstance instance(&mesh);
  // A made-up address is enough, as the mesh only tests it for null.
  auto* network = reinterpret_cast<PModifierNetworkInstance*>(0x40);
  ASSERT_EQ(instance.getModifierNetworkInstances().add(network), PE_NOERROR);
  // The list is indexed by segment, so the null entry is what gives segment 1 a place without a
  // network.
  ASSERT_EQ(instance.getModifierNetworkInstances().add(nullptr), PE_NOERROR);
  struct Case {
    uint32_t segment;
    uint32_t size;
    uint32_t written;
  };
  // Segment 1 has no network; segment 5 lies past the network instances.
  const Case cases[] = {{0, 64, 100}, {1, 0, 7}, {5, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    context.m_segmentIndex = c.segment;
    EXPECT_EQ(instance.getDynamicDataSize(context), c.size);
    // Starts at 7 in each round, so an untouched block can be told from a written one. A segment
    // past the list counts as having no network and is not an error.
    uint32_t block = 7;
    EXPECT_EQ(instance.writeDynamicData(&block, context), PE_NOERROR);
    EXPECT_EQ(block, c.written);
  }
}

}  // namespace
