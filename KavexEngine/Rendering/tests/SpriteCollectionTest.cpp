// Sprite collections on the recording GL table: ids and the record setters'
// checks, the depth-sorted upload into the ring, copies, parameter values,
// and the script methods.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../Rendering/tests/RenderTestSupport.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PBitmapFont.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PSpriteCollection.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Scripting/PScript.h"
#include "Kavex/Scripting/PUtilityScripting.h"

namespace {

using PSprite::PSpriteAttributes;
using PSprite::PSpriteCollection;

// Parameter values follow the buffer object's own fields.
constexpr uint16_t kValues = (sizeof(PParameterBuffer) + 15) & ~15u;

// A material whose variant has "LinearClampSampler" (value bytes 0-31) and
// "TextureSampler" (value bytes 32-63) in a buffer with 80 value bytes.
struct TestMaterial {
  // Offsets count from the start of the buffer object, not from the first value byte, so a usable
  // offset is at least kValues.
  struct Parameter {
    const char* name;
    uint8_t type;
    uint16_t offset, size;
  };
  // The two default parameters sit side by side, 32 bytes each, and fill 64 of the 80 value bytes.
  // Tests pass their own list to leave a parameter out or misplace it.
  explicit TestMaterial(std::vector<Parameter> parameters = {{"LinearClampSampler", 71, kValues, 32},
                                                             {"TextureSampler", 66, kValues + 32, 32}})
      : variant(nullptr), material(&variant, new (memory) PParameterBuffer()) {
    // The size covers the header and the values together, since offsets are measured from the
    // start of the object.
    material.m_parameterBuffer->m_parameterBufferSize = sizeof memory;
    variant.m_untweakableShaderParameterDefinitions.resize(static_cast<uint32_t>(parameters.size()));
    for (uint32_t i = 0; i < parameters.size(); ++i) {
      PShaderParameterDefinition& d = variant.m_untweakableShaderParameterDefinitions[i];
      d.m_name = parameters[i].name;
      d.m_parameterType = parameters[i].type;
      d.m_bufferLoc.m_offset = parameters[i].offset;
      d.m_bufferLoc.m_size = parameters[i].size;
    }
  }
  // The buffer was built by placement new inside memory, so its destructor is called by hand and
  // nothing is deleted.
  ~TestMaterial() { material.m_parameterBuffer->~PParameterBuffer(); }
  // Reads a value record in place; the offset must be one where a T was written, counted like the
  // parameter offsets.
  template <class T>
  const T& at(uint32_t offset) const {
    return *reinterpret_cast<const T*>(memory + offset);
  }
  // Members are initialised in declaration order, so this has to stay above material: the bytes
  // are zeroed first and the parameter buffer is then built in them. The other way round, the
  // zeroing would wipe the finished buffer.
  alignas(16) unsigned char memory[kValues + 80] = {};
  PEffectVariant variant;
  PMaterial material;
};

// Tests build a collection with Fill, change records while it is mapped, and let unmap upload
// them; Uploaded then reads the result back from the recorder. The material and the cluster are
// shared by the collections of one test.
class SpriteCollections : public RendererFixture {
 protected:
  void SetUp() override {
    // The recorder goes in first, so any GL call made by the base fixture's set-up already reaches
    // it.
    gl.install();
    RendererFixture::SetUp();
  }
  // A collection of `capacity`, mapped, with `count` sprites.
  void Fill(PSpriteCollection& c, uint32_t capacity, uint32_t count, bool sort = false) {
    // A failed ASSERT leaves only this helper, not the calling test, which then carries on with a
    // collection that is not ready.
    ASSERT_EQ(c.initialize(&m_cluster, capacity, &m_material.material, nullptr, nullptr, sort), PE_NOERROR);
    ASSERT_EQ(c.map(), PE_NOERROR);
    // Ids on a fresh collection count up from 0, so sprite i has id i and, until something is
    // removed, slot i.
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(c.addSpriteFromScript(), static_cast<int>(i));
  }
  // The records the last upload left in the block's current buffer (the
  // recorder keeps each buffer's store).
  std::vector<PSpriteAttributes> Uploaded(PDataBlockGL& block, uint32_t count) {
    PDataBlockMapping m;
    EXPECT_EQ(block.mapForRead(block.m_currentBufferIndex, m), PE_NOERROR);
    std::vector<PSpriteAttributes> out(count);
    // The records are copied out before the unmap, because the mapped address is not to be used
    // afterwards.
    memcpy(static_cast<void*>(out.data()), m.m_address, count * sizeof(PSpriteAttributes));
    block.unmapAfterRead(block.m_currentBufferIndex);
    return out;
  }
  // Declared first, the recorder is destroyed last of these members, so the material, cluster and
  // mesh can still make GL calls while they go.
  PGLRecorder gl;
  TestMaterial m_material;
  PCluster m_cluster;  // holds the collections' quad mesh instances
  PMesh m_quad;
};

TEST_F(SpriteCollections, InitializeBindsTheSamplerAndTheAtlasIntoTheMaterial) {
  PSpriteCollection c;
  PTexture2D atlas;
  ASSERT_EQ(c.initialize(&m_cluster, 4, &m_material.material, &atlas, &m_quad, true), PE_NOERROR);
  EXPECT_EQ(c.m_quadMaterialSet.getCount(), 1u);
  EXPECT_EQ(c.m_quadMaterialSet.get(0), &m_material.material);
  EXPECT_TRUE(c.m_samplerState.isCreated());
  EXPECT_EQ(c.m_samplerState.m_minFilter, 5);
  EXPECT_EQ(c.m_samplerState.m_magFilter, 1);
  EXPECT_EQ(c.m_samplerState.m_wrapR, 2);
  // The material's buffer stores the address of the collection's own sampler state, not a copy, so
  // the material must not be drawn with once that collection is gone.
  const auto& sampler = m_material.at<PShaderParameterCaptureBufferSampler>(kValues);
  EXPECT_EQ(sampler.m_parameterType, 71u);
  EXPECT_EQ(sampler.m_samplerState, &c.m_samplerState);
  // The texture value names a sampler as well as the texture, so TextureSampler is tied to the
  // same sampler state as LinearClampSampler.
  const auto& texture = m_material.at<PShaderParameterCaptureBufferTexture2D>(kValues + 32);
  EXPECT_EQ(texture.m_parameterType, 66u);
  EXPECT_EQ(texture.m_samplerState, &c.m_samplerState);
  EXPECT_EQ(texture.m_texture, &atlas);
  const PDataBlockGL& block = *c.instanceBlock();
  EXPECT_EQ(block.m_streams.getCount(), 3u);
  EXPECT_EQ(block.m_streams[2].m_offset, 32u);
  EXPECT_STREQ(block.m_streams[2].m_renderDataType->m_name, "InstanceTransform2");
  // The quad's mesh instance lives in the cluster and draws with the
  // collection's material set and instance records.
  ASSERT_NE(c.m_quadMeshInstance, nullptr);
  EXPECT_EQ(&c.m_quadMeshInstance->getMesh(), &m_quad);
  EXPECT_EQ(c.m_quadMeshInstance->m_materialSet, &c.m_quadMaterialSet);
  EXPECT_EQ(c.m_quadMeshInstance->m_instanceSegment, &c.m_instanceSegment);
  // Without a cluster there is nowhere to put it: 9, and no instance.
  PSpriteCollection loose;
  EXPECT_EQ(loose.initialize(nullptr, 4, &m_material.material, &atlas, &m_quad, true), PE_UNKNOWN);
  EXPECT_EQ(loose.m_quadMeshInstance, nullptr);

  // Each row breaks one thing about the material, apart from the last, which must be accepted.
  struct Row {
    const char* what;
    std::vector<TestMaterial::Parameter> parameters;
    bool withMaterial;
    PResult expected;
  };
  // TextureSampler is required, while LinearClampSampler may be missing, as the last row shows. A
  // value must lie wholly between the header and the end of the buffer: kValues + 64 with 32 bytes
  // ends at kValues + 96, past the 80 value bytes, and offset 0 falls on the header.
  const Row rows[] = {
      {"no material", {}, false, PE_NULL_POINTER},
      {"no TextureSampler", {{"LinearClampSampler", 71, kValues, 32}}, true, PE_UNKNOWN},
      {"TextureSampler of a sampler type", {{"TextureSampler", 71, kValues, 32}}, true, PE_INVALID_ARGUMENT},
      {"TextureSampler past the buffer", {{"TextureSampler", 66, kValues + 64, 32}}, true, PE_OUT_OF_RANGE},
      {"LinearClampSampler in the header", {{"LinearClampSampler", 71, 0, 16}}, true, PE_OUT_OF_RANGE},
      {"shadow-map texture type", {{"TextureSampler", 217, kValues, 32}}, true, PE_NOERROR},
  };
  for (const Row& row : rows) {
    TestMaterial material(row.parameters);
    PSpriteCollection other;
    EXPECT_EQ(other.initialize(&m_cluster, 2, row.withMaterial ? &material.material : nullptr, nullptr, nullptr, false),
              row.expected)
        << row.what;
    // The maximum is stored before the material is examined, so it reads 2 even when initialize
    // fails.
    EXPECT_EQ(other.getMaxSpriteCount(), 2u) << row.what;
  }
}

// Initialising without memory: 13 for the id maps (the maximum is already
// stored), 9 and no mesh instance when the cluster has no list for it.
TEST_F(SpriteCollections, InitializeWithoutMemory) {
  std::vector<PResult> results;
  // Round k makes one allocation fail, a later one each time. The loop has no fixed end: it stops
  // at the first k that no allocation reaches, so it adapts when initialize allocates more or
  // less.
  for (int64_t k = 0;; ++k) {
    SCOPED_TRACE(k);
    PSpriteCollection c;
    PResult r;
    {
      // The inner scope restores normal allocation before the results vector and the checks below
      // need memory themselves.
      PFailingAllocations failing(k, 1);
      r = c.initialize(&m_cluster, 4, &m_material.material, nullptr, nullptr, false);
      // Nothing was injected, so this run went through undisturbed. Leaving before the push keeps
      // its result out of the list of failures.
      if (failing.injected() == 0) break;
    }
    results.push_back(r);
    EXPECT_NE(r, PE_NOERROR);
    EXPECT_EQ(c.getMaxSpriteCount(), 4u);
    if (r == PE_UNKNOWN) {
      EXPECT_EQ(c.m_quadMeshInstance, nullptr);
    }
  }
  // The fixed indexes below need these entries: one for each id map and at least one for the
  // cluster's list.
  ASSERT_GE(results.size(), 3u);
  EXPECT_EQ(results[0], PE_OUT_OF_MEMORY);  // the index map
  EXPECT_EQ(results[1], PE_OUT_OF_MEMORY);  // the slot map
  // Only the presence of this result is checked, not its position, so other allocations may come
  // between the maps and the list.
  EXPECT_GE(std::count(results.begin(), results.end(), PE_UNKNOWN), 1);  // the cluster's list
}

TEST_F(SpriteCollections, IdsAndRecordSetterChecks) {
  PSpriteCollection c;
  ASSERT_EQ(c.initialize(&m_cluster, 4, &m_material.material, nullptr, nullptr, false), PE_NOERROR);
  EXPECT_EQ(c.addSpriteFromScript(), -1);  // unmapped: nothing changes
  EXPECT_EQ(c.getCurrentSpriteCount(), 0u);
  EXPECT_EQ(c.setPosition(0, 1, 2), PE_UNKNOWN);
  ASSERT_EQ(c.map(), PE_NOERROR);
  EXPECT_EQ(c.addSpriteFromScript(), 0);
  EXPECT_EQ(c.addSpriteFromScript(), 1);

  struct Row {
    const char* what;
    // The lambdas below capture nothing and so convert to this plain function pointer, which lets
    // one table drive different setters.
    PResult (*set)(PSpriteCollection&, PUInt32);
    PUInt32 id;
    PResult expected;
  };
  auto position = [](PSpriteCollection& s, PUInt32 id) { return s.setPosition(id, 1, 2); };
  auto pixels = [](PSpriteCollection& s, PUInt32 id) { return s.setSpriteTextureSize(id, 64, 32); };
  auto record = [](PSpriteCollection& s, PUInt32 id) { return s.setSpriteAttributes(id, PSpriteAttributes()); };
  // Only ids 0 and 1 are live here, so being below the capacity of 4 is not enough. The id is
  // checked before the atlas: with no atlas set, live id 0 gives PE_UNKNOWN, but free id 3 gives
  // PE_INVALID_ARGUMENT.
  const Row rows[] = {
      {"live id", position, 1, PE_NOERROR},
      {"free id below the capacity (its map entry is 3)", position, 2, PE_INVALID_ARGUMENT},
      {"id past the capacity", position, 5, PE_INVALID_ARGUMENT},
      {"huge id", record, 0xFFFFFFFFu, PE_INVALID_ARGUMENT},
      {"pixels without an atlas", pixels, 0, PE_UNKNOWN},
      {"pixels with a free id", pixels, 3, PE_INVALID_ARGUMENT},
  };
  for (const Row& row : rows) EXPECT_EQ(row.set(c, row.id), row.expected) << row.what;

  PTexture2D atlas;
  // Pixels are divided by the atlas size: 64 / 256 and 32 / 128 are both 0.25, and 128 / 256 is
  // 0.5. These fractions are exact in binary, so the checks can compare for equality.
  atlas.m_width = 256, atlas.m_height = 128;
  c.m_textureAtlas = &atlas;
  ASSERT_EQ(c.setSpriteTextureSize(0, 64, 32), PE_NOERROR);
  ASSERT_EQ(c.setSpriteTextureOrigin(1, 128, 32), PE_NOERROR);
  ASSERT_EQ(c.setRotation(1, 0), PE_NOERROR);
  // Nothing has been removed, so ids 0 and 1 still match slots 0 and 1. As references, both follow
  // the later setRotation call.
  const PSpriteAttributes& a = c.m_spriteStorage[0];
  const PSpriteAttributes& b = c.m_spriteStorage[1];
  EXPECT_EQ(a.m_textureSizeX, 0.25f);
  EXPECT_EQ(a.m_textureSizeY, 0.25f);
  EXPECT_EQ(b.m_uOrigin, 0.5f);
  EXPECT_EQ(b.m_vOrigin, 0.25f);
  EXPECT_EQ(b.m_sinPhi, 0.0f);
  EXPECT_EQ(b.m_cosPhi, 1.0f);
  EXPECT_EQ(b.m_phi, 0.0f);
  // The record keeps the angle together with its sine and cosine, so a rotation has to go through
  // this setter for the three to agree.
  ASSERT_EQ(c.setRotation(1, 1.5f), PE_NOERROR);
  EXPECT_EQ(b.m_sinPhi, sinf(1.5f));
  EXPECT_EQ(b.m_phi, 1.5f);

  EXPECT_EQ(c.addSpriteFromScript(), 2);
  EXPECT_EQ(c.addSpriteFromScript(), 3);
  EXPECT_EQ(c.addSpriteFromScript(), -1);  // full
  EXPECT_EQ(c.getCurrentSpriteCount(), 4u);
  // Removing everything leaves the collection mapped and starts the ids again from 0.
  ASSERT_EQ(c.removeAllSprites(), PE_NOERROR);
  EXPECT_TRUE(c.isMapped());
  EXPECT_EQ(c.addSpriteFromScript(), 0);
  // Script ids are returned as int, and 0x80000000 no longer fits as a positive one. The result is
  // -2, which tells this case from the -1 of a full or unmapped collection.
  c.m_nextAvailableSpriteID = 0x80000000u;
  EXPECT_EQ(c.addSpriteFromScript(), -2);
}

TEST_F(SpriteCollections, UploadSortsOnlyTheCopyAndCountsInstances) {
  PSpriteCollection c;
  EXPECT_EQ(c.unmap(), PE_NOERROR);  // unmapped: uploads nothing
  EXPECT_EQ(gl.count("MapBuffer"), 0u);

  Fill(c, 4, 3, /*sort=*/true);
  // Sorted by rising depth, the ids should come out as 1, 2, 0.
  const float depths[3] = {5, -3, 0};
  for (PUInt32 id = 0; id < 3; ++id) {
    ASSERT_EQ(c.setDepth(id, depths[id]), PE_NOERROR);
    // The x position repeats the id, so an uploaded record shows which sprite it came from: depth
    // -3 must arrive with x = 1.
    ASSERT_EQ(c.setPosition(id, static_cast<float>(id), 0), PE_NOERROR);
  }
  ASSERT_EQ(c.unmap(), PE_NOERROR);
  EXPECT_FALSE(c.isMapped());
  PDataBlockGL& block = *c.instanceBlock();
  // The element count follows the 3 live sprites, but the buffer is sized for the capacity: 4 * 52
  // = 208 bytes.
  EXPECT_EQ(block.m_elementCount, 3u);
  EXPECT_EQ(block.m_stride, 52u);
  EXPECT_EQ(block.m_dataSize, 4u * 52u);
  const std::vector<PSpriteAttributes> up = Uploaded(block, 3);
  EXPECT_EQ(up[0].m_depth, -3.0f);
  EXPECT_EQ(up[1].m_depth, 0.0f);
  EXPECT_EQ(up[2].m_depth, 5.0f);
  EXPECT_EQ(up[0].m_posX, 1.0f);               // the record travelled whole
  EXPECT_EQ(c.m_spriteStorage[0].m_depth, 5.0f);  // storage keeps slot order
  EXPECT_EQ(c.setDepth(0, 1), PE_UNKNOWN);      // unmapped after the upload

  // No live sprite: the upload draws nothing.
  ASSERT_EQ(c.map(), PE_NOERROR);
  // Storage still holds the old records, so the element count alone keeps them from being drawn.
  ASSERT_EQ(c.removeAllSprites(), PE_NOERROR);
  ASSERT_EQ(c.unmap(), PE_NOERROR);
  EXPECT_EQ(block.m_elementCount, 0u);
}

TEST_F(SpriteCollections, UploadsWalkTheRing) {
  PSpriteCollection c;
  Fill(c, 2, 1);
  ASSERT_EQ(c.setBufferCount(3), PE_NOERROR);
  std::vector<uint32_t> written;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(c.map(), PE_NOERROR);
    ASSERT_EQ(c.unmap(), PE_NOERROR);
    written.push_back(c.instanceBlock()->m_currentBufferIndex);
  }
  // The index moves on before each write, so the first upload goes to buffer 1 and not 0, and with
  // three buffers the fourth upload is back at 1.
  EXPECT_EQ(written, (std::vector<uint32_t>{1, 2, 0, 1}));
  // A new ring size drops the GL buffers, and the next upload creates them again. The index also
  // restarts: going on from the 1 reached above, a ring of 2 would give 0, but it gives 1. A ring
  // of 1 can only stay at 0.
  for (uint32_t ring : {2u, 1u}) {
    ASSERT_EQ(c.setBufferCount(ring), PE_NOERROR);
    EXPECT_FALSE(c.instanceBlock()->isCreated());
    ASSERT_EQ(c.map(), PE_NOERROR);
    ASSERT_EQ(c.unmap(), PE_NOERROR);
    EXPECT_EQ(c.instanceBlock()->m_currentBufferIndex, ring == 1 ? 0u : 1u);
  }
}

TEST_F(SpriteCollections, ACopyNeverTouchesTheSourcesGLObjectsOrStorage) {
  PSpriteCollection source;
  Fill(source, 4, 2);
  ASSERT_EQ(source.m_samplerState.create(), PE_NOERROR);
  ASSERT_EQ(source.unmap(), PE_NOERROR);
  ASSERT_EQ(source.map(), PE_NOERROR);
  const uint32_t sourceBuffer = source.instanceBlock()->m_buffers[0].m_glBuffer;
  ASSERT_NE(sourceBuffer, 0u);
  // The source's own calls are wiped from the log here, so the counts at the end cover just the
  // life of the copy.
  gl.clear();
  {
    PSpriteCollection copy(source);
    // The mapped state is not copied: the source is mapped at this point, yet the copy needs its
    // own map call before its setters work.
    EXPECT_FALSE(copy.isMapped());
    EXPECT_EQ(copy.getCurrentSpriteCount(), 2u);
    EXPECT_NE(copy.m_spriteStorage.m_els, source.m_spriteStorage.m_els);
    // The copy starts without a sampler object, so its destructor has none to delete; the zero
    // DeleteSamplers count below depends on this.
    EXPECT_FALSE(copy.m_samplerState.isCreated());
    ASSERT_EQ(copy.map(), PE_NOERROR);
    ASSERT_EQ(copy.setPosition(1, 9, 9), PE_NOERROR);
    // The write went to slot 1 of the copy's storage, so the same slot in the source still has x =
    // 0.
    EXPECT_EQ(source.m_spriteStorage[1].m_posX, 0.0f);
    ASSERT_EQ(copy.unmap(), PE_NOERROR);  // into buffers of its own
    EXPECT_NE(copy.instanceBlock()->m_buffers[0].m_glBuffer, sourceBuffer);
    ASSERT_EQ(copy.setBufferCount(2), PE_NOERROR);
  }
  // The copy never binds (so never maps, fills or deletes) the source's buffer.
  EXPECT_EQ(gl.count("BindBuffer(34962," + std::to_string(sourceBuffer) + ")"), 0u);
  EXPECT_GT(gl.count("DeleteBuffers"), 0u);  // it released its own
  EXPECT_EQ(gl.count("DeleteSamplers"), 0u);
  EXPECT_TRUE(source.m_samplerState.isCreated());
}

TEST(SpriteParameters, ValuesStayInsideTheBufferAndTheRecord) {
  alignas(16) unsigned char memory[kValues + 80];
  auto* buffer = new (memory) PParameterBuffer();
  buffer->m_parameterBufferSize = sizeof memory;
  PShaderParameterCaptureBufferTexture2D value;
  // An invented address is enough, since only the bytes of the pointer are copied and nothing here
  // follows it.
  value.m_texture = reinterpret_cast<PTexture2D*>(uintptr_t(0x1234));
  struct Row {
    uint16_t offset, size;
    PResult expected;
    uint32_t written;  // bytes from the offset that the value may change
  };
  // The number of bytes written is the smaller of the slot size and the value size, so a slot of 8
  // takes just the first 8 bytes. The last row ends at kValues + 88, beyond the 80 value bytes,
  // and must write nothing.
  const Row rows[] = {
      {kValues, 64, PE_NOERROR, sizeof value},  // a larger slot: only the record is copied
      {kValues, 8, PE_NOERROR, 8},
      {0, 16, PE_OUT_OF_RANGE, 0},             // inside the header
      {kValues + 72, 16, PE_OUT_OF_RANGE, 0},  // ends past the buffer
  };
  for (const Row& row : rows) {
    // Only the value bytes are refilled, because a live PParameterBuffer occupies the bytes before
    // kValues.
    memset(memory + kValues, 0xEE, 80);
    PShaderParameterDefinition d;
    d.m_bufferLoc.m_offset = row.offset;
    d.m_bufferLoc.m_size = row.size;
    EXPECT_EQ(PSprite::WriteParameterValue(*buffer, d, &value, sizeof value), row.expected) << row.offset;
    uint32_t changed = 0;
    for (size_t i = kValues; i < sizeof memory; ++i) changed += memory[i] != 0xEE;
    // Only whether anything changed is compared, not how much, since a byte of the value could
    // happen to equal the fill.
    EXPECT_EQ(changed > 0, row.written > 0) << row.offset;
    if (row.written) {
      // The first byte after the value must still hold the fill, which catches a copy that runs
      // too long.
      EXPECT_EQ(memory[row.offset + row.written], 0xEE) << "wrote past the value";
    }
  }
  buffer->~PParameterBuffer();

  // The first array is searched and then the second, and among equal names the earliest entry
  // wins, so the duplicate TextureSampler resolves to second[0]. An unknown name gives null.
  PArray<PShaderParameterDefinition> first, second;
  second.resize(2);
  second[0].m_name = "TextureSampler";
  second[1].m_name = "TextureSampler";
  first.resize(1);
  first[0].m_name = "LinearClampSampler";
  EXPECT_EQ(PSprite::FindParameterDefinition(first, second, "TextureSampler"), &second[0]);
  EXPECT_EQ(PSprite::FindParameterDefinition(first, second, "LinearClampSampler"), &first[0]);
  EXPECT_EQ(PSprite::FindParameterDefinition(first, second, "none"), nullptr);
  for (uint32_t type : {17u, 66u, 217u, 220u}) EXPECT_TRUE(PSprite::IsTextureParameterType(type)) << type;
  // 67, 216 and 221 each border an accepted number, so a range check that is off by one fails
  // here.
  for (uint32_t type : {67u, 71u, 216u, 221u}) EXPECT_FALSE(PSprite::IsTextureParameterType(type)) << type;
}

// Adds a Lua state to the collection fixture. The class descriptors are bound before the state is
// created, and scripts reach objects through those descriptors.
class SpriteCollectionScript : public SpriteCollections {
 protected:
  void SetUp() override {
    SpriteCollections::SetUp();
    PScripting::PUtilityScripting::GetModule();
    PSpriteAttributes::BindClassDescriptor();
    PSpriteCollection::BindClassDescriptor();
    // The worker count is set ahead of Initialize, so the engine starts up with none.
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
    L = PScripting::CreateScriptState(&PScripting::ScriptHeapAllocator);
  }
  void TearDown() override {
    // The script state goes first, while everything the base fixture set up is still there.
    PScripting::DestroyScriptState(L);
    SpriteCollections::TearDown();
  }
  // Returns an empty string when the chunk runs through, otherwise the error text, so comparing
  // with an empty string prints the failed script assertion in the test output.
  std::string Run(const char* code) {
    if (luaL_dostring(L, code) == 0) return "";
    // lua_tostring gives null for an error value that is neither a string nor a number, hence the
    // fallback. The text is copied before the pop, because Lua owns it and may free it once it has
    // left the stack.
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return e;
  }
  lua_State* L = nullptr;
};

TEST_F(SpriteCollectionScript, ScriptsDriveTheCollectionThroughItsMethods) {
  PSpriteCollection c;
  TestMaterial material;
  PCluster cluster;
  ASSERT_EQ(c.initialize(&cluster, 3, &material.material, nullptr, nullptr, true), PE_NOERROR);
  PSpriteAttributes record;
  record.m_depth = 4;
  // The script receives the address of a local object, so the globals are usable only while this
  // test body runs.
  PScriptAccessors::PushObject(L, &c, PSpriteCollection::GetClassDescriptor());
  lua_setglobal(L, "sprites");
  PScriptAccessors::PushObject(L, &record, PSpriteAttributes::GetClassDescriptor());
  lua_setglobal(L, "record");
  // Scripts see results as plain numbers: 0 is success, and 5 is what an id that is not live
  // returns. Id 2 is below the maximum of 3, but only 0 and 1 have been handed out. The pcall lets
  // the script survive the error that reading a hidden member raises.
  ASSERT_EQ(Run(R"(
    assert(sprites:addSprite() == -1, "unmapped")
    assert(sprites:map() == 0)
    local a, b = sprites:addSprite(), sprites:addSprite()
    assert(a == 0 and b == 1, "ids count up from 0")
    assert(sprites:setPosition(b, 10, 20) == 0)
    assert(sprites:setSpriteSize(b, 16, 8) == 0)
    assert(sprites:setSpriteAttributes(a, record) == 0)
    assert(sprites:setPosition(2, 0, 0) == 5, "not live")
    assert(sprites:getMaxSpriteCount() == 3 and sprites:getCurrentSpriteCount() == 2)
    assert(sprites:unmap() == 0)
    local ok, message = pcall(function() return sprites.m_currentSpriteCount end)
    assert(not ok and message ~= nil, "members are hidden from scripts")
  )"), "");
  EXPECT_EQ(c.m_spriteStorage[1].m_posY, 20.0f);
  EXPECT_EQ(c.m_spriteStorage[1].m_spriteSizeY, 8.0f);
  // Sorting was on for the upload, yet the record set for id 0 is still in slot 0, because only
  // the uploaded copy is reordered.
  EXPECT_EQ(c.m_spriteStorage[0].m_depth, 4.0f);
  EXPECT_EQ(c.instanceBlock()->m_elementCount, 2u);
}

}  // namespace

// The texture and mesh-instance pointers are reflected members naming
// their classes.
TEST(SpriteReflection, PointerMembersNameTheirClasses) {
  // Binding comes first, since the members are looked up by name in the descriptors below.
  PSprite::PSpriteCollection::BindClassDescriptor();
  PSprite::PTextureAtlasInfo::BindClassDescriptor();
  PText::PBitmapFont::BindClassDescriptor();
  struct Row {
    PClassDescriptor* owner;
    const char* member;
    PClassDescriptor* target;
  };
  const Row rows[] = {
      {PSprite::PSpriteCollection::GetClassDescriptor(), "m_quadMeshInstance", PMeshInstance::GetClassDescriptor()},
      {PSprite::PSpriteCollection::GetClassDescriptor(), "m_textureAtlas", PTexture2D::GetClassDescriptor()},
      {PSprite::PTextureAtlasInfo::GetClassDescriptor(), "m_texture", PTexture2D::GetClassDescriptor()},
      {PText::PBitmapFont::GetClassDescriptor(), "m_bitmapFontTexture", PTexture2D::GetClassDescriptor()},
  };
  for (const Row& row : rows) {
    PClassDataMember* m = row.owner->findDataMember(row.member);
    // The member is dereferenced next, so a missing one ends the whole test and not just this row.
    ASSERT_NE(m, nullptr) << row.member;
    EXPECT_TRUE(m->isPointer()) << row.member;
    // The type of a pointer member is the descriptor of the class it points to, compared by
    // address.
    EXPECT_EQ(m->getType(), row.target) << row.member;
  }
}
