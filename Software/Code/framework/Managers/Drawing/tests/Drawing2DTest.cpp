// The steps the 2D drawers share: parameter lookup and bounded writes,
// texture binding kinds, the first instance of a class, mapped writes (busy
// wait, failed mapping), segment draws and the textured unit quad.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "DrawingFixtures.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "RecordingRenderPort.h"
#include "vgm/Drawing2D.h"

using drawtest::HandMaterial;
using drawtest::ParameterSpec;

namespace {

TEST(Drawing2D, ParameterLookupAndBoundedWrites) {
    // HandMaterial sorts these into two lists by the last field. The second Colour, at offset 32,
    // is there to be shadowed by the first, while Hidden exists just as an untweakable definition
    // and shows that this list is searched too.
    HandMaterial hand({{"Colour", PSPT_CONSTANT, 16, 16},
                       {"Early", PSPT_CONSTANT, 3, 4},
                       {"Tail", PSPT_CONSTANT, 60, 8},
                       {"Last", PSPT_CONSTANT, 60, 4},
                       {"Colour", PSPT_CONSTANT, 32, 16, true},
                       {"Hidden", PSPT_CONSTANT, 40, 4, true}},
                      64);
    PMaterial* m = &hand.material;
    EXPECT_EQ(vgm::FindParameter(m, "Colour")->m_bufferLoc.m_offset, 16) << "tweakable definitions first";
    EXPECT_EQ(vgm::FindParameter(m, "Hidden")->m_bufferLoc.m_offset, 40);
    EXPECT_EQ(vgm::FindParameter(m, "colour"), nullptr) << "names compare byte for byte";
    EXPECT_EQ(vgm::FindParameter(nullptr, "Colour"), nullptr);

    const float values[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        bool written;
    } cases[] = {{"Colour", true}, {"Early", false} /* offset 3: the size word */, {"Tail", false} /* ends at 68 */,
                 {"Last", true} /* ends exactly at 64 */, {"Hidden", true}, {"Missing", false}};
    // The cases share one buffer. The ranges written, 16 to 31, 40 to 43 and 60 to 63, do not
    // overlap, so the values checked after the loop are still the ones each case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing all 64 bytes shows that a refused write leaves nothing behind, not even the
        // part that would have fitted.
        const std::vector<unsigned char> before(hand.Bytes(), hand.Bytes() + 64);
        EXPECT_EQ(vgm::SetParameter(m, c.name, values, sizeof values), c.written);
        if (!c.written) {
            EXPECT_EQ(std::vector<unsigned char>(hand.Bytes(), hand.Bytes() + 64), before);
        }
    }
    float colour[4];
    std::memcpy(colour, hand.Bytes() + 16, 16);
    EXPECT_EQ(colour[3], 4.0f);
    float hidden;
    std::memcpy(&hidden, hand.Bytes() + 40, 4);
    EXPECT_EQ(hidden, 1.0f) << "a 4-byte definition takes the first 4 bytes";
    uint32_t size;
    std::memcpy(&size, hand.Bytes(), 4);
    EXPECT_EQ(size, 64u) << "the size word is never written";
}

TEST(Drawing2D, TextureBindingOnlyForTextureKinds) {
    // A made-up address with no texture behind it. The test compares the pointer and does not read
    // through it.
    PTexture2D* texture = reinterpret_cast<PTexture2D*>(uintptr_t(0x1000));
    PSamplerState sampler;
    // The accepted kinds come first, then their neighbours on either side, so a range check that
    // is off by one fails here.
    for (int type : {17, 66, 217, 218, 219, 220, 16, 64, 67, 216, 221}) {
        SCOPED_TRACE(type);
        // A new zeroed buffer for each kind: after a refused binding, both pointers must still
        // read as null.
        HandMaterial hand({{"TextureSampler", uint8_t(type), 16, 32}}, 64);
        const bool kind = type == 17 || type == 66 || (type >= 217 && type <= 220);
        EXPECT_EQ(vgm::BindTexture(&hand.material, vgm::FindParameter(&hand.material, "TextureSampler"), &sampler,
                                   texture),
                  kind);
        auto* binding = reinterpret_cast<const PShaderParameterCaptureBufferTexture2D*>(hand.Bytes() + 16);
        EXPECT_EQ(binding->m_texture, kind ? texture : nullptr);
        EXPECT_EQ(binding->m_samplerState, kind ? &sampler : nullptr);
        // The binding records 66 whatever accepted kind the definition has, so a definition of
        // type 217 also ends up with 66 in the buffer.
        if (kind) {
            EXPECT_EQ(binding->m_parameterType, 66u);
        }
    }
    // The binding would run from 56 to 88 in a buffer of 64 bytes.
    HandMaterial small({{"TextureSampler", 66, 56, 32}}, 64);
    EXPECT_FALSE(vgm::BindTexture(&small.material, vgm::FindParameter(&small.material, "TextureSampler"), &sampler,
                                  texture))
        << "a binding that would end past the buffer";
    EXPECT_FALSE(vgm::BindTexture(&small.material, nullptr, &sampler, texture));
}

// At least a pointer in size: the cluster keeps its free-slot link in a deleted object.
struct FiBase : PBase {
    // With the next field this makes eight bytes, the size of a 64-bit pointer.
    PInt32 m_tag = 0;
    PInt32 m_spare = 0;
    // The descriptor is built on the first call. Its parent is fetched as a constructor argument,
    // so the base descriptor exists before the derived one.
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<FiBase> d("FiBase", PBase::GetClassDescriptor());
        return &d;
    }
};
struct FiDerived : FiBase {
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<FiDerived> d("FiDerived", FiBase::GetClassDescriptor());
        return &d;
    }
};
// A sibling of FiBase and not a subclass, so the searches must pass its object over.
struct FiOther : PBase {
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<FiOther> d("FiOther", PBase::GetClassDescriptor());
        return &d;
    }
};

TEST(Drawing2D, FirstInstanceFollowsListOrderAndSubclasses) {
    PType::RegisterBasicTypes();
    for (PClassDescriptor* d : {FiBase::GetClassDescriptor(), FiDerived::GetClassDescriptor(),
                                FiOther::GetClassDescriptor()}) {
        // The descriptors are static and outlive the test, so a repeated run in the same process
        // finds them bound and does not register them twice.
        if (!d->isBound()) {
            PType::registerType(d);
            d->setBound();
        }
    }
    PCluster cluster;
    EXPECT_EQ(vgm::FindFirstInstance<FiBase>(&cluster), nullptr);
    // The order of these three creations matters. The unrelated class comes first, and the derived
    // object comes before the base one, so a search for FiBase must skip one list and then settle
    // for a subclass.
    cluster.create(1, FiOther::GetClassDescriptor());
    auto* derived = PFromBase<FiDerived>(cluster.create(1, FiDerived::GetClassDescriptor()));
    auto* base = PFromBase<FiBase>(cluster.create(1, FiBase::GetClassDescriptor()));
    ASSERT_NE(derived, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(vgm::FindFirstInstance<FiBase>(&cluster), derived) << "the first list holding an object of the class or a subclass";
    EXPECT_EQ(vgm::FindFirstInstance<FiDerived>(&cluster), derived);
    // This was the sole FiDerived object. The search for FiBase now has to move on to the next
    // list, and the one for FiDerived finds nothing.
    ASSERT_EQ(cluster.deleteObject(derived), PE_NOERROR);
    EXPECT_EQ(vgm::FindFirstInstance<FiBase>(&cluster), base) << "a list without objects is passed over";
    EXPECT_EQ(vgm::FindFirstInstance<FiDerived>(&cluster), nullptr);
    EXPECT_EQ(vgm::FindFirstInstance<FiBase>(nullptr), nullptr);
}

// Installs the GL recorder before each test, so the blocks make their GL calls through its table.
class MappedWrites : public ::testing::Test {
protected:
    void SetUp() override { gl.install(); }
    PGLRecorder gl;
};

TEST_F(MappedWrites, TheWriteWaitsForABusyEntryThenCommits) {
    PDataBlockGL block;
    // Four elements of 16 bytes make the 64 bytes checked below, which is also the size of the 16
    // floats written.
    ASSERT_EQ(block.setLayout(16, 4, 1), PE_NOERROR);
    ASSERT_EQ(block.setBufferCount(2), PE_NOERROR);
    const float data[16] = {};
    ASSERT_TRUE(vgm::WriteVertexBlock(block, data));  // creates the ring, entry 1 current
    EXPECT_EQ(block.m_currentBufferIndex, 1u);
    EXPECT_EQ(block.m_dataSize, 64u);

    // Each write goes to the entry after the current one. Entry 1 is current, so in a ring of two
    // the next write needs entry 0.
    block.m_buffers[0].addBusy(1);  // the render thread still reads entry 0
    std::atomic<bool> released{false};
    std::thread renderThread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The flag is set before the entry is released. The other way round, the write could
        // return and the test read the flag while it was still false.
        released = true;
        block.m_buffers[0].addBusy(-1);
    });
    // These checks must not leave the test early: destroying a thread that has not been joined
    // ends the program.
    EXPECT_TRUE(vgm::WriteVertexBlock(block, data));
    EXPECT_TRUE(released.load()) << "the write waited for the busy entry";
    renderThread.join();
    EXPECT_EQ(block.m_currentBufferIndex, 0u);
    EXPECT_EQ(block.m_mapState, 0);

    // Queued instead: the application commits it.
    drawtest::RecordingServices services;
    {
        // The inner scope ends the write object before the checks, so they see the block after its
        // destructor has run.
        vgm::VertexWrite write(block);
        ASSERT_NE(write.Begin(), nullptr);
        EXPECT_EQ(block.m_mapState, 2);
        write.Queue(services);
    }
    EXPECT_EQ(services.queued, 1);
    EXPECT_EQ(block.m_currentBufferIndex, 1u);
    block.releaseBuffers();
}

void* GLAPIENTRY NoMapping(GLenum, GLenum) { return nullptr; }

TEST_F(MappedWrites, AFailedMappingSkipsAndIsLoggedOncePerBlock) {
    // A copy of the current table with one entry replaced, so the other GL calls still go where
    // they went before.
    PGLDispatch failing = PGL::Get();
    failing.MapBuffer = NoMapping;
    PGL::Install(&failing);
    PIndexDataBlockGL first, second;
    for (PIndexDataBlockGL* b : {&first, &second}) {
        b->m_elementCount = 6;
        b->m_type = PTYPEID_UNORM16;
    }
    const uint16_t indices[6] = {};
    drawtest::LogLines log;
    EXPECT_FALSE(vgm::WriteIndexBlock(first, indices));
    EXPECT_FALSE(vgm::WriteIndexBlock(first, indices));
    EXPECT_FALSE(vgm::WriteIndexBlock(second, indices));
    // Three writes fail but two lines are logged: one for both failures of the first block and one
    // for the second block.
    EXPECT_EQ(log.Count("cannot be mapped"), 2u);
    // A failed write does not move the ring on.
    EXPECT_EQ(first.m_currentBufferIndex, 0u);
    first.releaseBuffers();
    second.releaseBuffers();
}

TEST_F(MappedWrites, TexturedUnitQuadAndSegmentDraws) {
    PMeshSegment quad;
    ASSERT_TRUE(vgm::BuildTexturedUnitQuad(quad));
    EXPECT_EQ(quad.m_primitiveType, 3);
    const PDataBlockGL& vertices = quad.m_vertexData[0];
    EXPECT_EQ(vertices.m_stride, 16u);
    EXPECT_EQ(vertices.m_buffers.getCount(), 2u);
    // 64 bytes at a stride of 16 are four vertices, which agrees with the highest index of 3
    // below.
    EXPECT_EQ(vertices.m_dataSize, 64u);
    EXPECT_STREQ(vertices.m_streams[1].m_renderDataType->m_name, "ST");
    EXPECT_EQ(vertices.m_streams[1].m_offset, 8u);
    EXPECT_EQ(quad.m_indexData.m_dataSize, 8u);
    EXPECT_EQ(quad.m_indexData.m_maximumIndex, 3u);

    // A mesh that owned its segments hands them over to one it does not own.
    PMesh mesh;
    ASSERT_EQ(mesh.m_meshSegments.resize(2), PE_NOERROR);
    PCluster cluster;
    PMeshInstance* instance = vgm::CreateMeshInstance(cluster, &mesh, nullptr);
    ASSERT_NE(instance, nullptr);
    // Made in the drawer's cluster, where the cluster walk finds it.
    EXPECT_EQ(vgm::FindFirstInstance<PMeshInstance>(&cluster), instance);
    EXPECT_EQ(&instance->getMesh(), &mesh);
    drawtest::RecordingRenderPort port;
    // The port's own address serves as the pass; the draw just has to record the same pointer.
    port.SetCurrentPass(&port);
    vgm::DrawSegment(port, *instance, mesh, quad);
    EXPECT_EQ(mesh.m_meshSegments.m_els, &quad);
    // The low bits hold the count of 1 and the top bit marks an array the mesh does not own.
    EXPECT_EQ(mesh.m_meshSegments.m_count, 0x80000001u);
    ASSERT_EQ(port.draws.size(), 1u);
    EXPECT_EQ(port.draws[0].segment, &quad);
    EXPECT_EQ(port.draws[0].pass, &port);
    // The mesh drops its pointer to quad, a local object, before the instance and the quad's
    // buffers go.
    mesh.m_meshSegments.destroy();
    vgm::DestroyMeshInstance(cluster, instance);
    EXPECT_EQ(vgm::FindFirstInstance<PMeshInstance>(&cluster), nullptr);
    vgm::ReleaseSegmentBuffers(quad);
}

}  // namespace
