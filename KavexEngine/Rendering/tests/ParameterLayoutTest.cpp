// Data-type sizes, parameter-block layout and definition lookup.
#include <gtest/gtest.h>

#include <vector>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PShaderParameterLayout.h"

namespace {

// An id maps to a byte size, the id of its base type and a component count. Id 10, for example, is
// 12 bytes: three components of base type 8. Ids outside the table, such as 200, give size 0, base
// 0 and one component.
TEST(TypeIdTest, SizesBasesAndComponents) {
  struct Case {
    uint32_t id, size, base, components;
  };
  const Case cases[] = {
      {0, 4, 0, 1},    {3, 16, 0, 4},  {4, 2, 4, 1},   {6, 6, 4, 3},   {10, 12, 8, 3},
      {16, 1, 16, 1},  {18, 3, 16, 3}, {35, 8, 32, 4}, {47, 4, 44, 4}, {48, 48, 0, 12},
      {49, 64, 0, 16}, {50, 4, 51, 1}, {51, 0, 0, 1},  {52, 0, 0, 1},  {200, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(GetPTypeIDSize(c.id), c.size);
    EXPECT_EQ(GetPTypeIDBaseType(c.id), c.base);
    EXPECT_EQ(GetPTypeIDComponentCount(c.id), c.components);
  }
  // Size must equal components times base size. The loop stops before id 50, which breaks the
  // rule: it is 4 bytes wide, but its base, id 51, has size 0.
  for (uint32_t id = 0; id < 50; ++id)
    EXPECT_EQ(GetPTypeIDSize(id), GetPTypeIDComponentCount(id) * GetPTypeIDSize(GetPTypeIDBaseType(id))) << id;
}

// The part of a definition that decides its layout. An array count of 0 means a single value and
// takes the same room as one element.
struct Param {
  uint8_t parameterType;
  uint8_t dataType;
  uint16_t arrayCount;
};

// Names and buffer locations keep their defaults, so a test that needs stale location bits sets
// them afterwards.
std::vector<PShaderParameterDefinition> MakeDefinitions(const std::vector<Param>& params) {
  std::vector<PShaderParameterDefinition> defs(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    defs[i].m_parameterType = params[i].parameterType;
    defs[i].m_dataType = params[i].dataType;
    defs[i].m_arrayElementCount = params[i].arrayCount;
  }
  return defs;
}

constexpr uint8_t kConst = PSPT_CONSTANT;
// The texture record's size and alignment depend on the platform, so expectations are computed
// from these rather than written as numbers.
const uint32_t kTexSize = sizeof(PShaderParameterCaptureBufferTexture2D);
const uint32_t kTexAlign = alignof(PShaderParameterCaptureBufferTexture2D);

// At each position the largest parameter that is aligned there goes first, and smaller ones fill
// the gap in front of one that is not. The expected offsets and sizes are listed in definition
// order, not in order of placement.
TEST(ParameterLayoutTest, PlacesLargestFirstAndFillsAlignmentGaps) {
  struct Case {
    const char* what;
    uint32_t start;
    std::vector<Param> params;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> sizes;
    uint32_t end;
  };
  // In the second case the vector cannot start at 8, so the scalars take 8 and 12, the higher
  // index first, and the vector follows at 16, ending at 32. In the gap case starting at 1, only
  // the 3-byte value can start there; the 6-byte one follows at 4 and ends at 10, and the matrix
  // goes to 16 and ends at 80. In the texture case, (x + a - 1) / a * a rounds x up to a multiple
  // of a.
  const Case cases[] = {
      {"larger first, equal sizes by descending index",
       0,
       {{kConst, PTYPEID_FLOAT32, 0}, {kConst, PTYPEID_FLOAT32X4, 0}, {kConst, PTYPEID_FLOAT32, 0}},
       {20, 0, 16},
       {4, 16, 4},
       24},
      {"scalars fill the gap before an aligned vector",
       8,
       {{kConst, PTYPEID_FLOAT32X4, 0}, {kConst, PTYPEID_FLOAT32, 0}, {kConst, PTYPEID_FLOAT32, 0}},
       {16, 12, 8},
       {16, 4, 4},
       32},
      {"a second pass places what the first could not align",
       4,
       {{kConst, PTYPEID_FLOAT32X4, 0}, {kConst, PTYPEID_FLOAT32X2, 0}, {kConst, PTYPEID_FLOAT32, 0}},
       {16, 8, 4},
       {16, 8, 4},
       32},
      {"an array of three 12-byte values aligns to 4", 2, {{kConst, PTYPEID_FLOAT32X3, 3}}, {4}, {36}, 40},
      {"odd and half sizes fill a gap over two passes",
       1,
       {{kConst, 18 /* UNorm8x3 */, 0}, {kConst, 6 /* Float16x3 */, 0}, {kConst, PTYPEID_MATRIX4X4, 0}},
       {1, 4, 16},
       {3, 6, 64},
       80},
      {"an unset data type takes no room", 4, {{kConst, PTYPEID_UNSET, 0}}, {4}, {0}, 4},
      {"texture slots hold the record whatever the data type says",
       4,
       {{PSPT_TEXTURE, PTYPEID_MATRIX4X4, 0}, {PSPT_SHADOW_MAP_SPLIT3, PTYPEID_FLOAT32, 2}},
       {(4 + 2 * kTexSize + kTexAlign - 1) / kTexAlign * kTexAlign, (4 + kTexAlign - 1) / kTexAlign * kTexAlign},
       {kTexSize, 2 * kTexSize},
       (4 + 2 * kTexSize + kTexAlign - 1) / kTexAlign * kTexAlign + kTexSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PShaderParameterDefinition> defs = MakeDefinitions(c.params);
    // No case ends at 0xDEAD, so a result that was never written shows up.
    uint32_t end = 0xDEAD;
    ASSERT_EQ(LayoutParameterDefinitions(c.start, defs.data(), uint32_t(defs.size()), &end,
                                         PClassLayoutInterface::GetDefault()),
              PE_NOERROR);
    EXPECT_EQ(end, c.end);
    for (size_t i = 0; i < defs.size(); ++i) {
      EXPECT_EQ(defs[i].m_bufferLoc.m_offset, c.offsets[i]) << i;
      EXPECT_EQ(defs[i].m_bufferLoc.m_size, c.sizes[i]) << i;
    }
  }
}

// m_size packs two things: the low 13 bits are the byte size and the top three the class value.
// Layout may replace the first and must leave the second alone.
TEST(ParameterLayoutTest, KeepsTheClassBitsOfTheSizeField) {
  std::vector<PShaderParameterDefinition> defs = MakeDefinitions({{kConst, PTYPEID_FLOAT32X4, 0}});
  // 0xA000 is 5 << 13, the class value. The low bits start as all ones, so layout has to clear
  // them before writing 16; merely or-ing the size in would leave 0x1FFF.
  defs[0].m_bufferLoc.m_size = 0xA000 | 0x1FFF;
  uint32_t end = 0;
  ASSERT_EQ(LayoutParameterDefinitions(0, defs.data(), 1, &end, PClassLayoutInterface::GetDefault()), PE_NOERROR);
  EXPECT_EQ(defs[0].m_bufferLoc.m_size, 0xA000 | 16);
  EXPECT_EQ(defs[0].size(), 16u);
  EXPECT_EQ(defs[0].classValue(), 5u);
}

// A size must fit 13 bits and the end of the block 16 bits. On refusal neither the definitions nor
// the end value may change, so a caller never sees a half-written layout.
TEST(ParameterLayoutTest, RefusesBlocksTheFieldsCannotHoldAndWritesNothing) {
  struct Case {
    const char* what;
    uint32_t start;
    std::vector<Param> params;
    PResult expected;
    uint32_t end;
  };
  // 128 matrices of 64 bytes make 8192, one more than 13 bits hold. 1025 of them make 65600, which
  // cut to 16 bits would look like a valid 64. From 0xFFE1 a vector is pushed to 0xFFF0 and ends
  // at 0x10000. Nine slots of 8000 bytes each fit their size field but add up to 72000. The last
  // case shows that the start is checked even when nothing takes room.
  const Case cases[] = {
      {"an 8192-byte parameter", 0, {{kConst, PTYPEID_MATRIX4X4, 128}}, PE_INVALID_ARGUMENT, 0},
      {"an 8191-byte parameter fits", 0, {{kConst, PTYPEID_UNORM8, 8191}}, PE_NOERROR, 8191},
      {"a slot whose size would wrap 16 bits", 0, {{kConst, PTYPEID_MATRIX4X4, 1025}}, PE_INVALID_ARGUMENT, 0},
      {"an end past 0xFFFF", 0xFFF0, {{kConst, PTYPEID_FLOAT32X4, 0}}, PE_INVALID_ARGUMENT, 0},
      {"alignment pushes the end past 0xFFFF", 0xFFE1, {{kConst, PTYPEID_FLOAT32X4, 0}}, PE_INVALID_ARGUMENT, 0},
      {"an end of exactly 0xFFFF", 0xFFFE, {{kConst, PTYPEID_UNORM8, 0}}, PE_NOERROR, 0xFFFF},
      {"many parameters that add up past 0xFFFF", 0, std::vector<Param>(9, Param{kConst, PTYPEID_MATRIX4X4, 125}),
       PE_INVALID_ARGUMENT, 0},
      {"a start past 0xFFFF", 0x10000, {{kConst, PTYPEID_UNSET, 0}}, PE_INVALID_ARGUMENT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PShaderParameterDefinition> defs = MakeDefinitions(c.params);
    // Recognisable old values, so that a write made before the refusal would be noticed. Zeros
    // could hide one, since 0 is a possible offset.
    for (auto& d : defs) {
      d.m_bufferLoc.m_offset = 0x1234;
      d.m_bufferLoc.m_size = 0x0567;
    }
    uint32_t end = 0xDEAD;
    EXPECT_EQ(LayoutParameterDefinitions(c.start, defs.data(), uint32_t(defs.size()), &end,
                                         PClassLayoutInterface::GetDefault()),
              c.expected);
    if (c.expected != PE_NOERROR) {
      EXPECT_EQ(end, 0xDEADu);
      for (auto& d : defs) {
        EXPECT_EQ(d.m_bufferLoc.m_offset, 0x1234);
        EXPECT_EQ(d.m_bufferLoc.m_size, 0x0567);
      }
    } else {
      EXPECT_EQ(end, c.end);
    }
  }
}

// A null array is an error only when the count says there is something in it. With a count of 0
// the call succeeds and the end equals the start, here 40.
TEST(ParameterLayoutTest, NullEmptyAndUnallocatableSets) {
  uint32_t end = 0;
  const PClassLayoutInterface& native = PClassLayoutInterface::GetDefault();
  EXPECT_EQ(LayoutParameterDefinitions(8, nullptr, 1, &end, native), PE_NULL_POINTER);
  EXPECT_EQ(LayoutStreamDefinitions(8, nullptr, 2, &end, native), PE_NULL_POINTER);
  EXPECT_EQ(LayoutParameterDefinitions(40, nullptr, 0, &end, native), PE_NOERROR);
  EXPECT_EQ(end, 40u);
  // A count whose scratch size cannot even be expressed is refused before
  // any definition is read.
  PShaderParameterDefinition one;
  // Just one definition exists behind the pointer, so walking the claimed count would run far past
  // it. The refusal has to come from the count alone.
  EXPECT_EQ(LayoutParameterDefinitions(0, &one, 0x40000000u, &end, native), PE_OUT_OF_MEMORY);
  EXPECT_EQ(one.m_bufferLoc.m_offset, 0);
  // Entries that cannot be had: 13, nothing written.
  PShaderParameterDefinition two[2];
  end = 77;
  {
    // Lets no allocation succeed while it is in scope. The injected count of 1 shows that the
    // layout did ask for memory and gave up after the first failure.
    PFailingAllocations failing(0);
    EXPECT_EQ(LayoutParameterDefinitions(16, two, 2, &end, native), PE_OUT_OF_MEMORY);
    EXPECT_EQ(failing.injected(), 1);
  }
  EXPECT_EQ(two[0].m_bufferLoc.m_offset, 0);
  EXPECT_EQ(two[1].m_bufferLoc.m_offset, 0);
  EXPECT_EQ(end, 77u);
}

// A layout whose pointers are 4 bytes: records shrink and align to 4.
class FourBytePointerLayout : public PClassLayoutInterface {
 public:
  uint32_t getPointerSize() const override { return 4; }
  // The type is ignored: each one is answered as 12 bytes aligned to 4, so results under this
  // layout cannot come from the native sizes by accident.
  uint32_t getSizeOfType(const PType*) const override { return 12; }
  uint32_t getAlignmentOfType(const PType*) const override { return 4; }
};

// Each stream takes one capture record, whose size and alignment come from the layout passed in
// rather than from the native structs. Texture parameters must follow the same layout.
TEST(ParameterLayoutTest, StreamsEachGetARecordSlotUnderTheGivenLayout) {
  struct Case {
    const char* what;
    const PClassLayoutInterface* layout;
    uint32_t recordSize, recordAlign;
  };
  static const FourBytePointerLayout narrow;
  const Case cases[] = {
      {"native", &PClassLayoutInterface::GetDefault(), sizeof(PShaderParameterCaptureBufferStream),
       alignof(PShaderParameterCaptureBufferStream)},
      {"4-byte pointers", &narrow, 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PShaderStreamDefinition> streams(3);
    uint32_t end = 0;
    ASSERT_EQ(LayoutStreamDefinitions(4, streams.data(), 3, &end, *c.layout), PE_NOERROR);
    // The start rounded up to the record's alignment: with alignment 4 it stays at 4, and three
    // 12-byte records then end at 40.
    const uint32_t first = (4 + c.recordAlign - 1) / c.recordAlign * c.recordAlign;
    EXPECT_EQ(end, first + 3 * c.recordSize);
    // Which stream gets which slot is left open. The loop checks only that each offset falls
    // exactly on a slot and that no slot is used twice.
    std::vector<bool> taken(3, false);
    for (const PShaderStreamDefinition& s : streams) {
      EXPECT_EQ(s.m_bufferLoc.m_size, c.recordSize);
      ASSERT_EQ((s.m_bufferLoc.m_offset - first) % c.recordSize, 0u);
      const uint32_t slot = (s.m_bufferLoc.m_offset - first) / c.recordSize;
      // Stops the test before slot is used as an index into taken.
      ASSERT_LT(slot, 3u);
      EXPECT_FALSE(taken[slot]);
      taken[slot] = true;
    }
    // From a start of 2 the record lands at 4 under the narrow layout. The data type alone would
    // ask for a 4-byte float, but the parameter kind decides.
    std::vector<PShaderParameterDefinition> tex = MakeDefinitions({{PSPT_TEXTURE_CUBE, PTYPEID_FLOAT32, 0}});
    ASSERT_EQ(LayoutParameterDefinitions(2, tex.data(), 1, &end, *c.layout), PE_NOERROR);
    EXPECT_EQ(tex[0].m_bufferLoc.m_offset, (2 + c.recordAlign - 1) / c.recordAlign * c.recordAlign);
  }
}

// The result is the index of the first matching entry, or -1 when there is none.
TEST(ParameterDefinitionTest, FindInArrayComparesTypesNameClassAndCount) {
  PArray<PShaderParameterDefinition> array;
  ASSERT_EQ(array.resize(3), PE_NOERROR);
  array[0].m_name = "tint";
  array[0].m_parameterType = PSPT_CONSTANT;
  array[0].m_dataType = PTYPEID_FLOAT32X4;
  // Entries 0 and 1 become equal but for the class bits: 0x2000 >> 13 is 1. A lookup that ignored
  // those bits would stop at entry 0 in both of the first two cases.
  array[1] = array[0];
  array[1].m_bufferLoc.m_size = 0x2000;      // class value 1
  array[2].m_parameterType = PSPT_CONSTANT;  // no name
  array[2].m_dataType = PTYPEID_FLOAT32X4;

  struct Case {
    const char* what;
    const char* name;
    uint8_t dataType;
    uint16_t size;
    uint16_t arrayCount;
    int32_t expected;
  };
  const Case cases[] = {
      {"offset and size bits are ignored", "tint", PTYPEID_FLOAT32X4, 0x0010, 0, 0},
      {"class bits are compared", "tint", PTYPEID_FLOAT32X4, 0x2010, 0, 1},
      {"the data type is compared", "tint", PTYPEID_FLOAT32X3, 0, 0, -1},
      {"the array count is compared", "tint", PTYPEID_FLOAT32X4, 0, 2, -1},
      {"a null name matches only a null name", nullptr, PTYPEID_FLOAT32X4, 0, 0, 2},
      {"names are compared by their bytes", "tin", PTYPEID_FLOAT32X4, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PShaderParameterDefinition d;
    // Without a name the definition keeps its default null name, which is what the third entry has
    // as well.
    if (c.name) d.m_name = c.name;
    d.m_parameterType = PSPT_CONSTANT;
    d.m_dataType = c.dataType;
    // No entry lies at 0x40, so each match also shows that the offset plays no part.
    d.m_bufferLoc.m_offset = 0x40;
    d.m_bufferLoc.m_size = c.size;
    d.m_arrayElementCount = c.arrayCount;
    EXPECT_EQ(PShaderParameterDefinition::findInArray(d, array), c.expected);
  }
}

// A new definition has an unknown kind, no data type and a null name, and a copy gets its own
// string. Differing pointers with equal text prove the copy; sharing the pointer would tie the two
// lifetimes together.
TEST(ParameterDefinitionTest, DefaultsAndCopiesOwnTheirNames) {
  PShaderParameterDefinition d;
  EXPECT_EQ(d.m_parameterType, PSPT_UNKNOWN);
  EXPECT_EQ(d.m_dataType, PTYPEID_UNSET);
  EXPECT_TRUE(d.m_name.isNull());
  d.m_name = "colour";
  PShaderParameterDefinition copy(d);
  EXPECT_NE(copy.m_name.c_str(), d.m_name.c_str());
  EXPECT_STREQ(copy.m_name.c_str(), "colour");

  const PShaderParameterCaptureBufferTexture3D t3;
  const PShaderParameterCaptureBufferSampler sampler;
  const PShaderParameterCaptureBufferRWStructuredBuffer rw;
  // The capture records set their own parameter type on construction, so it can be read back from
  // the record itself.
  EXPECT_EQ(t3.m_parameterType, 67u);
  EXPECT_EQ(sampler.m_parameterType, 71u);
  EXPECT_EQ(rw.m_parameterType, 73u);
  EXPECT_EQ(PShaderParameterCaptureBufferLocationType().m_type, PTYPEID_UNSET);
}

TEST(ParameterDefinitionTest, StreamNameHashAndLookup) {
  EXPECT_EQ(PShaderStreamDefinition::NameHash("abc"), 60443);
  EXPECT_EQ(PShaderStreamDefinition::NameHash(nullptr), 0);
  // 'b' is 0x62 and 'B' is 0x42; the low five bits of both are 2. Equal hashes therefore do not
  // prove equal names, and a match still needs the names compared.
  EXPECT_EQ(PShaderStreamDefinition::NameHash("aBc"), PShaderStreamDefinition::NameHash("abc"));  // low 5 bits only

  PArray<PShaderStreamDefinition> streams;
  ASSERT_EQ(streams.resize(2), PE_NOERROR);
  // A made-up address that serves only as an identity. No render type object exists there, so
  // nothing in this test may dereference it.
  auto* renderType = reinterpret_cast<PRenderDataType*>(0x1000);
  ASSERT_EQ(SetShaderStreamDefinition(streams, 0, renderType, "position", PTYPEID_FLOAT32X3, 0), PE_NOERROR);
  ASSERT_EQ(SetShaderStreamDefinition(streams, 1, renderType, "uv", PTYPEID_FLOAT32X2, 1), PE_NOERROR);
  EXPECT_EQ(streams[1].m_nameHash, PShaderStreamDefinition::NameHash("uv"));
  // Index 2 equals the count. The setter does not grow the array, so callers resize first.
  EXPECT_EQ(SetShaderStreamDefinition(streams, 2, renderType, "x", 0, 0), PE_OUT_OF_RANGE);
  EXPECT_EQ(SetShaderStreamDefinition(streams, 0, renderType, nullptr, 0, 0), PE_NULL_POINTER);

  struct Case {
    const char* what;
    const char* name;
    uint8_t dataType, index;
    PRenderDataType* renderType;
    int32_t expected;
  };
  // Each failing case differs from a stored stream in a single field, so dropping any one of these
  // comparisons makes a case fail.
  const Case cases[] = {
      {"all equal", "uv", PTYPEID_FLOAT32X2, 1, renderType, 1},
      {"other index", "uv", PTYPEID_FLOAT32X2, 0, renderType, -1},
      {"other render type", "uv", PTYPEID_FLOAT32X2, 1, nullptr, -1},
      {"other data type", "position", PTYPEID_FLOAT32X4, 0, renderType, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PShaderStreamDefinition d;
    ASSERT_EQ(d.set(c.renderType, c.name, c.dataType, c.index), PE_NOERROR);
    d.m_bufferLoc.m_offset = 99;  // not compared
    EXPECT_EQ(PShaderStreamDefinition::findInArray(d, streams), c.expected);
  }
}

TEST(ParameterDefinitionTest, SetterKeepsTheSizeBitsAndResizeKeepsElements) {
  PArray<PShaderParameterDefinition> defs;
  ASSERT_EQ(ResizeShaderParameterDefinitions(defs, 2), PE_NOERROR);
  // Class value 7 with a size of 48. The setter is given class value 2, so the field must become 2
  // << 13 = 0x4000 with the 48 kept. The setter does not work out a size: four 4x3 matrices would
  // need 192 bytes, and computing that is left to the layout.
  defs[1].m_bufferLoc.m_size = 0xE000 | 48;
  ASSERT_EQ(SetShaderParameterDefinition(defs, 1, "bones", PSPT_CONSTANT, PTYPEID_MATRIX4X3, 2, 4, 77), PE_NOERROR);
  EXPECT_EQ(defs[1].m_bufferLoc.m_size, 0x4000 | 48);
  EXPECT_EQ(defs[1].m_arrayElementCount, 4);
  EXPECT_EQ(defs[1].m_constantBufferLocation, 77u);
  // The last valid index is 1. The next check uses a valid index, so its error can come only from
  // the null name.
  EXPECT_EQ(SetShaderParameterDefinition(defs, 2, "x", 0, 0, 0, 0, 0), PE_OUT_OF_RANGE);
  EXPECT_EQ(SetShaderParameterDefinition(defs, 0, nullptr, 0, 0, 0, 0, 0), PE_NULL_POINTER);

  // Growing moves the old elements over with their names and gives the new one default values.
  ASSERT_EQ(ResizeShaderParameterDefinitions(defs, 3), PE_NOERROR);
  EXPECT_STREQ(defs[1].m_name.c_str(), "bones");
  EXPECT_EQ(defs[2].m_parameterType, PSPT_UNKNOWN);
  ASSERT_EQ(ResizeShaderParameterDefinitions(defs, 1), PE_NOERROR);
  EXPECT_EQ(defs.getCount(), 1u);

  // A view of loaded definitions is copied on a resize, never freed.
  PShaderParameterDefinition loaded[2];
  loaded[0].m_name = "kept";
  PArray<PShaderParameterDefinition> view;
  ASSERT_EQ(view.setToExternalArrayWrapper(loaded, 2), PE_NOERROR);
  // A resize to the current count changes nothing, so the array goes on borrowing loaded.
  ASSERT_EQ(ResizeShaderParameterDefinitions(view, 2), PE_NOERROR);
  EXPECT_FALSE(view.isOwned());
  // Even shrinking leaves the borrowed memory behind: the remaining element is copied into a block
  // the array owns, and both names stay readable because each side has its own string.
  ASSERT_EQ(ResizeShaderParameterDefinitions(view, 1), PE_NOERROR);
  EXPECT_TRUE(view.isOwned());
  EXPECT_STREQ(view[0].m_name.c_str(), "kept");
  EXPECT_STREQ(loaded[0].m_name.c_str(), "kept");
}

// After a class is bound, its descriptor must know the named member at the offset it has in the
// C++ struct. A wrong offset would make code that works through the reflection read or write other
// bytes.
TEST(ParameterDefinitionTest, BindsDeclareTheMembers) {
  struct Case {
    // Static functions held as pointers, so that one loop can bind and query unrelated classes.
    PClassDescriptor* (*descriptor)();
    void (*bind)();
    const char* member;
    uint32_t offset;
  };
  const Case cases[] = {
      {&PShaderParameterCaptureBufferLocationSize::GetClassDescriptor,
       &PShaderParameterCaptureBufferLocationSize::BindClassDescriptor, "m_size",
       KX_OFFSETOF(PShaderParameterCaptureBufferLocationSize, m_size)},
      {&PShaderParameterDefinition::GetClassDescriptor, &PShaderParameterDefinition::BindClassDescriptor, "m_bufferLoc",
       KX_OFFSETOF(PShaderParameterDefinition, m_bufferLoc)},
      {&PShaderStreamDefinition::GetClassDescriptor, &PShaderStreamDefinition::BindClassDescriptor, "m_nameHash",
       KX_OFFSETOF(PShaderStreamDefinition, m_nameHash)},
      {&PShaderParameterCaptureBufferTextureBase::GetClassDescriptor,
       &PShaderParameterCaptureBufferTextureBase::BindClassDescriptor, "m_samplerState",
       KX_OFFSETOF(PShaderParameterCaptureBufferTextureBase, m_samplerState)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // Binding comes before the lookup, because it is what declares the members to the descriptor.
    c.bind();
    PClassDescriptor* d = c.descriptor();
    EXPECT_TRUE(d->isBound());
    const PClassDataMember* m = d->findOwnDataMember(c.member);
    // Stops here if the member was not declared, since the offset check reads through m.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_offset, c.offset);
  }
}

}  // namespace
