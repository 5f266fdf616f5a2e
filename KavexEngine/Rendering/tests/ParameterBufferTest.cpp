// Node-context keys and the parameter buffer's header, value lookup and
// children walk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Serialization/PClassLayoutForPlatform.h"
#include "Kavex/Serialization/PGathering.h"

namespace {

// Setting the key to an external array makes it a view of clusterWords. A copy must not keep that
// view: it gets its own three words, so it stays valid when the loaded memory goes away. The same
// must hold for assignment over a key that already owns a block.
TEST(NodeContextTest, CopiesOwnTheirKeys) {
  uint32_t clusterWords[3] = {7, 8, 9};
  PNodeContext loaded;
  ASSERT_EQ(loaded.m_packedSwitches.setToExternalArray(clusterWords, 3), PE_NOERROR);
  loaded.m_firstWord = 0x55;
  // Confirms the starting state. If the array had copied the words here, the ownership checks on
  // the copy would prove nothing.
  ASSERT_FALSE(loaded.m_packedSwitches.isOwned());

  PNodeContext copy(loaded);
  EXPECT_EQ(copy.m_firstWord, 0x55u);
  ASSERT_EQ(copy.m_packedSwitches.getCount(), 3u);
  EXPECT_TRUE(copy.m_packedSwitches.isOwned());
  EXPECT_NE(copy.m_packedSwitches.getStart(), clusterWords);
  EXPECT_EQ(copy.m_packedSwitches[2], 9u);

  PNodeContext single;
  ASSERT_EQ(single.m_packedSwitches.add(42), PE_NOERROR);
  // The target holds three words of its own and the source one. A single word is stored inside the
  // array object, in m_u, so the assigned key must start at its own m_u and not at that of single.
  // A plain member copy would leave it pointing into the other object.
  copy = single;  // frees the three-word block (the sanitizer build checks)
  ASSERT_EQ(copy.m_packedSwitches.getCount(), 1u);
  EXPECT_EQ(static_cast<void*>(copy.m_packedSwitches.getStart()), static_cast<void*>(copy.m_packedSwitches.m_u));
  EXPECT_EQ(copy.m_packedSwitches[0], 42u);
  EXPECT_EQ(clusterWords[0], 7u);
}

// Constructing through the descriptor is not the same as value-initialising the object: the key
// array becomes empty, while m_firstWord keeps whatever bytes the memory held.
TEST(NodeContextTest, ReflectionEmptiesTheKeyAndLeavesTheFirstWord) {
  PNodeContext::BindClassDescriptor();
  PClassDescriptor* d = PNodeContext::GetClassDescriptor();
  ASSERT_NE(d->findOwnDataMember("m_packedSwitches"), nullptr);
  alignas(PNodeContext) unsigned char memory[sizeof(PNodeContext)];
  // The fill makes untouched bytes visible. Four bytes of 0xAB read back as 0xABABABAB, which is
  // what m_firstWord must still show after construction.
  std::memset(memory, 0xAB, sizeof memory);
  ASSERT_TRUE(d->constructInstance(memory));
  PNodeContext* context = reinterpret_cast<PNodeContext*>(memory);
  EXPECT_EQ(context->m_firstWord, 0xABABABABu);
  EXPECT_EQ(context->m_packedSwitches.getCount(), 0u);
  ASSERT_EQ(context->m_packedSwitches.add(1), PE_NOERROR);
  // The second word matters: one word would fit inside the array object and leave destroyInstance
  // nothing to free.
  ASSERT_EQ(context->m_packedSwitches.add(2), PE_NOERROR);
  ASSERT_TRUE(d->destroyInstance(context));  // frees the owned block
  EXPECT_EQ(context->m_packedSwitches.getCount(), 0u);
}

// Size goes into m_bufferLoc as given, so a caller can pass class bits in its top three bits
// together with the byte size in the low 13.
PShaderParameterDefinition Definition(const char* name, uint8_t parameterType, uint8_t dataType, uint16_t arrayCount,
                                      uint16_t offset, uint16_t size) {
  PShaderParameterDefinition d;
  d.m_name = name;
  d.m_parameterType = parameterType;
  d.m_dataType = dataType;
  d.m_arrayElementCount = arrayCount;
  d.m_bufferLoc.m_offset = offset;
  d.m_bufferLoc.m_size = size;
  return d;
}

// Constants are typed by the base of their data type, with count = components times array
// elements, an array count of 0 standing for one value. A 4x4 matrix with array count 2 gives 16 *
// 2 = 32 floats. Textures, samplers and structured buffers ignore the data type and give one
// capture record, even with an array count of 4.
TEST(ParameterBufferTest, ElementTypesOfParameters) {
  struct Case {
    uint8_t parameterType, dataType;
    uint16_t arrayCount;
    PType* type;
    uint32_t count;
  };
  PType* f = PTypeDefault<float>::GetType();
  const Case cases[] = {
      {PSPT_CONSTANT, PTYPEID_FLOAT32X3, 0, f, 3},
      {PSPT_SHADOW_MAP_SPLIT0, PTYPEID_FLOAT32, 0, f, 1},  // not a record kind: typed by its data
      {PSPT_CONSTANT, PTYPEID_MATRIX4X4, 2, f, 32},
      {PSPT_CONSTANT, PTYPEID_MATRIX4X3, 0, f, 12},
      {PSPT_CONSTANT, 6 /* Float16x3 */, 0, PTypeDefault<PUInt16>::GetType(), 3},
      {PSPT_CONSTANT, 41 /* Int16x2 */, 3, PTypeDefault<PUInt16>::GetType(), 6},
      {PSPT_CONSTANT, 33 /* SNorm16x2 */, 0, PTypeDefault<PInt16>::GetType(), 2},
      {PSPT_CONSTANT, 11 /* UInt32x4 */, 0, PTypeDefault<PUInt32>::GetType(), 4},
      {PSPT_CONSTANT, 19 /* UNorm8x4 */, 0, PTypeDefault<PUInt8>::GetType(), 4},
      {PSPT_CONSTANT, 29 /* Int32x2 */, 0, PTypeDefault<PInt32>::GetType(), 2},
      {PSPT_CONSTANT, 36 /* SNorm8 */, 0, PTypeDefault<PChar>::GetType(), 1},
      {PSPT_CONSTANT, PTYPEID_SNORM11_11_10, 0, PTypeDefault<PUInt32>::GetType(), 1},
      {PSPT_TEXTURE, PTYPEID_FLOAT32X4, 4, PShaderParameterCaptureBufferTexture2D::GetClassDescriptor(), 1},
      {PSPT_TEXTURE_CUBE, 0, 0, PShaderParameterCaptureBufferTextureCubeMap::GetClassDescriptor(), 1},
      {PSPT_SAMPLER, 0, 0, PShaderParameterCaptureBufferSampler::GetClassDescriptor(), 1},
      {PSPT_RW_STRUCTURED_BUFFER, 0, 0, PShaderParameterCaptureBufferRWStructuredBuffer::GetClassDescriptor(), 1},
  };
  for (const Case& c : cases) {
    // The casts to int make the trace print numbers; a uint8_t would be streamed as a character.
    SCOPED_TRACE(::testing::Message() << int(c.parameterType) << "/" << int(c.dataType));
    PType* type = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(PParameterBuffer::GetParameterElementType(
        Definition("p", c.parameterType, c.dataType, c.arrayCount, 0, 0), &type, &count));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(count, c.count);
  }
  // Ids without an element type must be reported by a false result. Having a byte size is not
  // enough: id 47 is four bytes wide in the size table of the type id test and is still refused
  // here.
  for (uint8_t unknown : {37, 44, 47, 51, 52}) {
    PType* type = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(
        PParameterBuffer::GetParameterElementType(Definition("p", PSPT_CONSTANT, unknown, 0, 0, 0), &type, &count))
        << int(unknown);
  }
}

// One call received by the visitor. A target of -1 marks a call that came without a target offset,
// which no expected offset in these tests equals.
struct Visit {
  void* source;
  uint32_t count;
  PType* type;
  int32_t target;
};

// Stores the arguments of each callback and never touches the memory they point to, so null
// sources can be recorded like others. The three callbacks share one list, which keeps the order
// of the walk across values and records.
class RecordingVisitor : public PIChildValueVisitor {
 public:
  const PClassLayoutInterface* getClassLayoutInterface() const override { return layout; }
  // Null is a valid answer: the walk then uses the definitions' own offsets, as it does with the
  // default layout interface.
  const PClassLayoutInterface* layout = nullptr;
  void visitChildArray(void* first, uint32_t count, PClassDescriptor* type, uint32_t) override {
    visits.push_back({first, count, type, -1});
  }
  void visitChildArrayWithTargetOffset(void* first, uint32_t count, PClassDescriptor* type, uint32_t,
                                       int32_t target) override {
    visits.push_back({first, count, type, target});
  }
  void visitChildValues(void* first, uint32_t count, PType* type, uint32_t, int32_t target) override {
    visits.push_back({first, count, type, target});
  }
  bool isDestroying() const override { return destroying; }
  std::vector<Visit> visits;
  bool destroying = false;
};

// Captures log output for the lifetime of the object. The constructor installs it and keeps the
// callback it displaced, and the destructor puts that one back, so captures must end in the
// reverse order of their creation.
class LogCapture : public PTTYCallback {
 public:
  LogCapture() { previous = PTTYCallback::SetCurrent(this); }
  ~LogCapture() override { PTTYCallback::SetCurrent(previous); }
  int output(int level, const char* text) override {
    // Level and text are joined so that one string comparison checks both.
    lines.push_back(std::to_string(level) + ":" + text);
    return 0;
  }
  std::vector<std::string> lines;
  PTTYCallback* previous;
};

// Five definitions lead to four visits. A bad location still yields a visit, but with a null
// source; an unknown type yields no visit and one log line.
TEST(ParameterBufferTest, WalksValuesRecordsAndSkipsBadLocations) {
  // The first 256 bytes hold the buffer under test with its values, the second 256 a buffer made
  // by the descriptor. Offsets count from the start of the header, so a value at offset 64 lies at
  // block + 64.
  alignas(16) unsigned char block[512] = {};
  PParameterBuffer* buffer = new (block) PParameterBuffer();
  buffer->m_parameterBufferSize = 256;
  // The first offset past the header, hence the lowest one at which a value can lie.
  const uint16_t header = sizeof(PParameterBuffer);
  // With a buffer size of 256, bones ends at 64 + 128 = 192 and fits. inHeader starts at 0, on top
  // of the header itself. odd and albedo can share an offset because odd is never visited.
  PShaderParameterDefinition defs[] = {
      Definition("bones", PSPT_CONSTANT, PTYPEID_MATRIX4X4, 2, 64, 128),
      Definition("inHeader", PSPT_CONSTANT, PTYPEID_FLOAT32, 0, 0, 4),
      Definition("pastEnd", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 0, 248, 0x2000 | 16),  // class bits are not size
      Definition("odd", PSPT_CONSTANT, PTYPEID_UNSET, 0, header, 4),
      Definition("albedo", PSPT_TEXTURE, PTYPEID_FLOAT32, 0, header, 24),
  };
  // The array borrows defs, so defs must outlive each walk over the buffer.
  ASSERT_EQ(buffer->m_tweakableShaderParameterDefinitions.setToExternalArrayWrapper(defs, 5), PE_NOERROR);

  LogCapture log;
  RecordingVisitor visitor;
  PParameterBuffer::VisitChildren(buffer, visitor);
  ASSERT_EQ(visitor.visits.size(), 4u);
  EXPECT_EQ(visitor.visits[0].source, block + 64);
  EXPECT_EQ(visitor.visits[0].count, 32u);
  EXPECT_EQ(visitor.visits[0].type, PTypeDefault<float>::GetType());
  EXPECT_EQ(visitor.visits[1].source, nullptr);
  EXPECT_EQ(visitor.visits[2].source, nullptr);  // 248 + 16 passes 256
  EXPECT_EQ(visitor.visits[3].source, block + header);
  EXPECT_EQ(visitor.visits[3].type, PShaderParameterCaptureBufferTexture2D::GetClassDescriptor());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "1:Unknown parameter type and element count for odd\n");

  // A destroying visitor gets no calls at all, not even for the texture record, so the walk hands
  // it nothing to destroy in the value area.
  RecordingVisitor destroying;
  destroying.destroying = true;
  PParameterBuffer::VisitChildren(buffer, destroying);
  EXPECT_TRUE(destroying.visits.empty());

  // Destroying through the reflection leaves the borrowed definitions alone.
  PParameterBuffer::BindClassDescriptor();
  // (A descriptor-made buffer is a header over the fallback effect variant.)
  ASSERT_TRUE(PParameterBuffer::GetClassDescriptor()->constructInstance(block + 256));
  EXPECT_EQ(static_cast<PBase*>(reinterpret_cast<PParameterBuffer*>(block + 256)->m_effectVariant),
            PEffectVariant::GetClassDescriptor()->getFallbackObject());
  ASSERT_TRUE(PParameterBuffer::GetClassDescriptor()->destroyInstance(buffer));
  buffer->~PParameterBuffer();
  EXPECT_STREQ(defs[0].m_name.c_str(), "bones");
}

// The targets come from the second definition array that the visitor's class
// layout answers: the converted definitions of a serialized layout whose
// conversion records replace the list the buffer's definitions lie in. The
// native layout, a serialized one without such a record, or a replacement of
// another class give none: the targets are the definitions' own offsets. The
// sources are the buffer's own values either way.
TEST(ParameterBufferTest, TargetsFollowTheLayoutsSecondDefinitionArray) {
  using Kavex::PSerialization::PInstanceListConversion;
  using Kavex::PSerialization::PInstanceListConversionList;
  using Kavex::PSerialization::PBinary::PInternal::PSerializedClassLayoutInterface;
  // The class is bound before its layout offsets are calculated, and both happen before the
  // instance lists below are made from it.
  PShaderParameterDefinition::BindClassDescriptor();
  PClassDescriptor* definitionClass = PShaderParameterDefinition::GetClassDescriptor();
  definitionClass->calculateLayoutOffsets();
  alignas(16) unsigned char block[128] = {};
  PParameterBuffer* buffer = new (block) PParameterBuffer();
  buffer->m_parameterBufferSize = 64;
  // The buffer is 64 bytes long. a ends at 32 and b at 36, but c would end at 60 + 8 = 68, so its
  // source is null in each case.
  PShaderParameterDefinition own[] = {Definition("a", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 0, 16, 16),
                                      Definition("b", PSPT_CONSTANT, PTYPEID_FLOAT32, 0, 32, 4),
                                      Definition("c", PSPT_CONSTANT, PTYPEID_FLOAT32, 0, 60, 8)};  // past the end
  // Same names and types in the same order, at other offsets. Here c ends at 28 and would fit, yet
  // its source stays null, because sources are judged by the buffer's own definitions.
  PShaderParameterDefinition converted[] = {Definition("a", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 0, 48, 16),
                                            Definition("b", PSPT_CONSTANT, PTYPEID_FLOAT32, 0, 20, 4),
                                            Definition("c", PSPT_CONSTANT, PTYPEID_FLOAT32, 0, 24, 4)};
  ASSERT_EQ(buffer->m_tweakableShaderParameterDefinitions.setToExternalArrayWrapper(own, 3), PE_NOERROR);
  // Wraps an existing array of three objects in an instance list without building anything. The
  // constructed count is set to 0 because the objects belong to the stack arrays, not to the list.
  auto listOver = [](PClassDescriptor* cls, void* storage) {
    auto list = std::make_unique<PInstanceList>(cls);
    EXPECT_TRUE(list->allocate(3, 3 * cls->getSize(), storage));
    list->m_objectsConstructed = 0;
    return list;
  };
  auto ownList = listOver(definitionClass, own);
  auto convertedList = listOver(definitionClass, converted);
  // Covers the same memory as convertedList and differs in class alone, which isolates the class
  // check: a replacement list is usable as definitions only if its class says so.
  auto otherList = listOver(PShaderParameterCaptureBufferSampler::GetClassDescriptor(), converted);
  PInstanceListConversionList replaced, replacedByOther, unrelated;
  replaced.push_back({PInstanceListConversion::REPLACE, ownList.get(), convertedList.get()});
  replacedByOther.push_back({PInstanceListConversion::REPLACE, ownList.get(), otherList.get()});
  // ownList appears here too, but as the replacement and not as the list being replaced. A lookup
  // that ignored the direction of the record would wrongly match it.
  unrelated.push_back({PInstanceListConversion::REPLACE, convertedList.get(), ownList.get()});

  // noList is never given a conversion list, so it covers a serialized layout that has no records
  // to search.
  PSerializedClassLayoutInterface noList(nullptr), withReplaced(nullptr), withOther(nullptr), withUnrelated(nullptr);
  withReplaced.setConversionList(&replaced);
  withOther.setConversionList(&replacedByOther);
  withUnrelated.setConversionList(&unrelated);
  const struct {
    const char* what;
    const PClassLayoutInterface* layout;
    int32_t targets[3];
  } cases[] = {
      {"native", nullptr, {16, 32, 60}},
      {"native interface", &PClassLayoutInterface::GetDefault(), {16, 32, 60}},
      {"serialized without records", &noList, {16, 32, 60}},
      {"serialized, the list replaced", &withReplaced, {48, 20, 24}},
      {"serialized, replaced by another class", &withOther, {16, 32, 60}},
      {"serialized, another list replaced", &withUnrelated, {16, 32, 60}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    RecordingVisitor visitor;
    visitor.layout = k.layout;
    PParameterBuffer::VisitChildren(buffer, visitor);
    ASSERT_EQ(visitor.visits.size(), 3u);
    // One set of sources serves all the cases: the layout moves targets, never the place a value
    // is read from.
    void* sources[] = {block + 16, block + 32, nullptr};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(visitor.visits[i].target, k.targets[i]) << i;
      EXPECT_EQ(visitor.visits[i].source, sources[i]) << i;
    }
  }
  // The buffer was made by placement new in a stack block, so its destructor is called by hand;
  // delete would try to free the stack memory.
  buffer->~PParameterBuffer();
}

// The counterpart of the borrowed arrays above: resize makes the buffer's array own its
// definitions, so deleting the buffer must release them.
TEST(ParameterBufferTest, DestructionFreesAnOwnedDefinitionArray) {
  auto* buffer = new PParameterBuffer();
  ASSERT_EQ(buffer->m_tweakableShaderParameterDefinitions.resize(2), PE_NOERROR);
  // The name is a further allocation held by an element. Freeing the array without destroying its
  // elements would leak it.
  buffer->m_tweakableShaderParameterDefinitions[0].m_name = "owned";
  delete buffer;  // the leak checker of the sanitizer build sees what is left
}

}  // namespace
