// Effect clusters the reader refuses: the refused cluster's clean-up runs
// no destructor over bytes taken from the file. The damaged files are the
// effect cluster fuzz target's own inputs (one-byte edits of its cluster).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EditList.h"
#include "FuzzEffect.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

namespace {

using Kavex::PSerialization::PStreamReaderMemory;
using Kavex::PSerialization::PBinary::loadClusterFromStream;

class RefusedCluster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PGeometry::PUtilityGeometry::GetModule();
    PRendering::Install();
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  }
  static void TearDownTestSuite() { PEngine::Terminate(); }

  static PResult Load(const std::vector<uint8_t>& bytes, PCluster& cluster) {
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    return loadClusterFromStream(stream, cluster);
  }
};

TEST_F(RefusedCluster, CleanUpDestroysNothingTheLoadDidNotMake) {
  std::string error;
  const std::vector<uint8_t> whole = kxfuzz::FuzzEffectCluster(error);
  ASSERT_FALSE(whole.empty()) << error;
  {
    PCluster control;
    ASSERT_EQ(Load(whole, control), PE_NOERROR) << "the undamaged file loads";
  }
  // The fuzz target's inputs: keep the whole file, xor 5 into one byte.
  const std::vector<std::vector<uint8_t>> inputs = {{0x00, 0x00, 0x2a, 0xaf, 0x05}, {0x00, 0x00, 0x2c, 0xcb, 0x05}};
  for (const std::vector<uint8_t>& input : inputs) {
    SCOPED_TRACE(testing::Message() << "edit at " << (input[2] << 8 | input[3]));
    std::vector<uint8_t> bytes = whole;
    kxfuzz::CutAndXorEdits(bytes, input.data(), input.size());
    PCluster cluster;
    EXPECT_EQ(Load(bytes, cluster), PE_CORRUPT_DATA);
    uint32_t lists = 0;
    for (PInstanceList* list : PListRange<PInstanceList>(cluster.getInstanceLists())) {
      ++lists;
      EXPECT_EQ(list->m_objectsConstructed, 0) << list->getClass()->getName() << " holds the file's bytes, not objects";
      list->m_objectsConstructed = 0;  // so that a failure here reports instead of crashing the clean-up
    }
    EXPECT_GT(lists, 0u) << "the load stopped after it made lists";
    cluster.clear();
    EXPECT_TRUE(cluster.getInstanceLists().isEmpty());
  }
}

}  // namespace
