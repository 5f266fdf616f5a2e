// Effect clusters the reader refuses: the refused cluster's clean-up runs
// no destructor over bytes taken from the file. The damaged files are the
// effect cluster fuzz target's own inputs (one-byte edits of its cluster).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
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
#include "clusterwriter/EngineCheck.h"

namespace {

using Kavex::PSerialization::PStreamReaderMemory;
using Kavex::PSerialization::PBinary::loadClusterFromStream;
using ListHeader = Kavex::PSerialization::PBinary::PInternal::PInstanceListHeader;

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

std::vector<uint8_t> CorpusInput(const std::string& name) {
  std::ifstream in(std::string(KX_EFFECT_CORPUS) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The array bytes of a program list cut: 5 xored into the low byte of its
// list header's arrays size. The list behind it then no longer starts where
// the file places it, so the reader refuses the file once it has made the
// lists up to that one, whose storage holds the file's bytes.
TEST_F(RefusedCluster, CleanUpDestroysNothingTheLoadDidNotMake) {
  std::string error;
  const std::vector<uint8_t> whole = kxfuzz::FuzzEffectCluster(error);
  ASSERT_FALSE(whole.empty()) << error;
  {
    PCluster control;
    ASSERT_EQ(Load(whole, control), PE_NOERROR) << "the undamaged file loads";
  }
  kxfuzz::FileLayout layout;
  ASSERT_TRUE(kxfuzz::ReadFileLayout(whole, layout));
  struct Case {
    const char* cls;
    const char* input;  // its name in the target's corpus
  };
  for (const Case& c : {Case{"PShaderVertexProgram", "list-out-of-place-vertex-programs"},
                        Case{"PShaderFragmentProgram", "list-out-of-place-fragment-programs"}}) {
    SCOPED_TRACE(c.cls);
    const auto list = std::find_if(layout.lists.begin(), layout.lists.end(),
                                   [&](const kxfuzz::FileList& l) { return l.className == c.cls; });
    ASSERT_NE(list, layout.lists.end()) << "a list of " << c.cls;
    ASSERT_LT(list->header.m_arraysSize ^ 5u, list->header.m_arraysSize) << "the edit cuts the list's array bytes";
    // As an input of the target: the whole file, one xor edit.
    const size_t at = list->headerAt + offsetof(ListHeader, m_arraysSize);
    const std::vector<uint8_t> input = {0, uint8_t(at >> 16), uint8_t(at >> 8), uint8_t(at), 0x05};
    EXPECT_EQ(CorpusInput(c.input), input)
        << "the target's input makes this edit (re-make it where the cluster changed)";
    std::vector<uint8_t> bytes = whole;
    kxfuzz::CutAndXorEdits(bytes, input.data(), input.size());
    PCluster cluster;
    EXPECT_EQ(Load(bytes, cluster), PE_CORRUPT_DATA);
    uint32_t lists = 0;
    for (PInstanceList* made : PListRange<PInstanceList>(cluster.getInstanceLists())) {
      ++lists;
      EXPECT_EQ(made->m_objectsConstructed, 0) << made->getClass()->getName() << " holds the file's bytes, not objects";
      made->m_objectsConstructed = 0;  // so that a failure here reports instead of crashing the clean-up
    }
    EXPECT_EQ(lists, uint32_t(list - layout.lists.begin()) + 2) << "the load stopped once it made the list behind";
    cluster.clear();
    EXPECT_TRUE(cluster.getInstanceLists().isEmpty());
  }
}

// One pointer fixup edited (0x1d made 0x19 at offset 17912) names, as the
// slot table of fragment program 0, the objects that already hold vertex
// program 0's: the first draw would write the one's locations over the
// other's handles. The file is refused when it is read, by the load and by
// the writer's check alike.
TEST_F(RefusedCluster, ObjectsTwoArraysClaimAreRefused) {
  std::string error;
  const std::vector<uint8_t> whole = kxfuzz::FuzzEffectCluster(error);
  ASSERT_FALSE(whole.empty()) << error;
  const std::vector<uint8_t> input = CorpusInput("slot-table-claimed-twice");
  ASSERT_EQ(input, (std::vector<uint8_t>{0x00, 0x71, 0x00, 0x00, 0x04}));
  ASSERT_GT(whole.size(), 17912u);
  ASSERT_EQ(whole[17912], 0x1d) << "the edit lands on the fixup (re-make it where the cluster changed)";
  std::vector<uint8_t> bytes = whole;
  kxfuzz::CutAndXorEdits(bytes, input.data(), input.size());
  ASSERT_EQ(bytes[17912], 0x19);

  PCluster cluster;
  EXPECT_EQ(Load(bytes, cluster), PE_CORRUPT_DATA);
  cluster.clear();

  const std::string path = ::testing::TempDir() + "/slot-table-claimed-twice.kavex";
  for (const bool refused : {false, true}) {
    const std::vector<uint8_t>& file = refused ? bytes : whole;
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    std::string why;
    EXPECT_EQ(kxcw::CheckClusterLoads(path, why), !refused) << why;
    if (refused) {
      EXPECT_NE(why.find("another array already holds"), std::string::npos) << why;
    }
  }
  std::remove(path.c_str());
}

}  // namespace
