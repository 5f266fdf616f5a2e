// Surfaces through the recording double: reuse of a queued surface, removal
// at the second pass, targets that do not nest, quads and their parameters,
// the limits of slots and quad blocks.
#include <gtest/gtest.h>

#include "DrawingFixtures.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "RecordingRenderPort.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataTables.h"
#include "vgm/SpriteManager.h"
#include "vgm/SurfaceManager.h"

using vgm::SurfaceManager;

namespace {

// Runs the surface manager against recording doubles, so each test reads back logged lines, target
// pushes and recorded draws. The managers refer to one another: sprites takes the clusters,
// surfaces takes both, and SetUp builds them in that order.
class Surfaces : public ::testing::Test {
protected:
    void SetUp() override {
        gl.install();
        PType::RegisterBasicTypes();
        BindTextureClassDescriptors();
        RegisterTextureFormats();
        clusters = std::make_unique<vgm::ClusterManager>();
        sprites = std::make_unique<vgm::SpriteManager>(*clusters, tables, port, services);
        surfaces = std::make_unique<SurfaceManager>(*clusters, *sprites, port, services);
        surfaces->UseSurfaceMaterial(&material.material);
    }
    void TearDown() override {
        // The reverse of the order of creation, because surfaces and sprites were given references
        // to the managers made before them. The recorders are fixture members and outlive all
        // three, so what the destructors log or call still has somewhere to go.
        surfaces.reset();
        sprites.reset();
        clusters.reset();
    }

    PGLRecorder gl;
    vgm::ZPXDataManager tables;
    drawtest::RecordingRenderPort port;
    drawtest::RecordingServices services;
    // In each row the last two numbers lead to the next row: 16 + 32 = 48, 48 + 16 = 64, 64 + 16 =
    // 80, 80 + 16 = 96. The last row ends at 100, inside the 112 given for the whole. A parameter
    // added here has to keep that chain, and the tests look parameters up by these names.
    drawtest::HandMaterial material{{{"TextureSampler", 66, 16, 32},
                                     {"BlendColor", 64, 48, 16},
                                     {"PosSize", 64, 64, 16},
                                     {"TextureCoordinates", 64, 80, 16},
                                     {"Depth", 64, 96, 4}},
                                    112};
    std::unique_ptr<vgm::ClusterManager> clusters;
    std::unique_ptr<vgm::SpriteManager> sprites;
    std::unique_ptr<SurfaceManager> surfaces;
};

TEST_F(Surfaces, ReuseAndRemovalAtTheSecondPass) {
    drawtest::LogLines log;
    const int32_t a = surfaces->CreateSurface(64, 64);
    ASSERT_EQ(a, 0);
    EXPECT_EQ(log.Count("Creating surface 0 (64x64)\n"), 1u);
    EXPECT_EQ(services.clears, 1) << "a new surface is cleared";
    // Clearing binds the new surface over its full size and releases it again, hence one push and
    // one pop before any SetTarget.
    EXPECT_EQ(services.pushes.back(), (std::vector<int32_t>{0, 0, 64, 64}));
    EXPECT_EQ(services.pops, 1);
    PTexture2D* texture = surfaces->GetSurfaceTarget(a);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->getFormatName(), "RGBA8");

    // Still queued and of the same size, surface 0 is handed back with its texture instead of a
    // new slot being filled.
    surfaces->QueueRemoveSurface(a);
    EXPECT_EQ(surfaces->CreateSurface(64, 64), a);
    EXPECT_EQ(log.Count("Reusing surface 0 (64x64)\n"), 1u);
    EXPECT_EQ(surfaces->GetSurfaceTarget(a), texture) << "no new texture";
    surfaces->QueueRemoveSurface(a);
    // Slot 1 was free, so this creation must not run a removal pass: surface 0 still needs both of
    // the passes below before it goes.
    EXPECT_EQ(surfaces->CreateSurface(32, 64), 1) << "another size is not reused";

    surfaces->ProcessRemovals();
    EXPECT_TRUE(surfaces->SurfaceExists(a)) << "still there after the first pass";
    surfaces->ProcessRemovals();
    EXPECT_FALSE(surfaces->SurfaceExists(a));
    EXPECT_EQ(log.Count("Removing surface 0 (64x64)\n"), 1u);
    // The earlier queue lines for surface 0 carry its size after the number, so the newline right
    // after the 0 makes this count match the free-slot message alone.
    surfaces->QueueRemoveSurface(a);
    EXPECT_EQ(log.Count("Queue remove surface 0\n"), 1u) << "a free slot only logs";
    // The ids just outside the valid range 0 to 31.
    for (int32_t id : {-1, 32}) EXPECT_FALSE(surfaces->SurfaceExists(id));
}

// The surfaces' textures and render targets and the quad's mesh instance
// live in the manager's cluster. Destruction queues every surface in use
// and processes the removals once, which only counts them down; the
// cluster's contents then go with it, no surface removed one by one.
TEST_F(Surfaces, EverythingLivesInTheClusterAndGoesWithIt) {
    // The quad's mesh instance is there before any surface has been created.
    EXPECT_EQ(drawtest::CountInCluster<PMeshInstance>(surfaces->GetCluster()), 1u);
    ASSERT_EQ(surfaces->CreateSurface(64, 64), 0);
    ASSERT_EQ(surfaces->CreateSurface(16, 8), 1);
    ASSERT_EQ(surfaces->CreateSurface(4, 4), 2);
    // Two passes take surface 2 away completely, which leaves a free slot for the destructor to
    // skip.
    surfaces->QueueRemoveSurface(2);
    surfaces->ProcessRemovals();
    surfaces->ProcessRemovals();
    EXPECT_EQ(drawtest::CountInCluster<PTexture2D>(surfaces->GetCluster()), 2u);
    EXPECT_EQ(drawtest::CountInCluster<PRenderTarget>(surfaces->GetCluster()), 2u) << "the third went with its surface";
    surfaces->QueueRemoveSurface(1);
    surfaces->ProcessRemovals();  // surface 1 is down to 1

    // Declared this late because surfaces 2 and 1 were already queued above; the counts below are
    // about the destructor alone.
    drawtest::LogLines log;
    surfaces.reset();
    EXPECT_EQ(log.Count("Queue remove surface 0 (64x64)\n"), 1u);
    EXPECT_EQ(log.Count("Queue remove surface 1 (16x8)\n"), 1u);
    EXPECT_EQ(log.Count("Queue remove surface 2"), 0u) << "a free slot is not queued";
    // Surface 1 was down to 1, so a single further pass would have removed it. That no removal is
    // logged shows that queueing it again in the destructor restarts its count.
    EXPECT_EQ(log.Count("Removing surface"), 0u);
}

TEST_F(Surfaces, AFullTableAndRemovalsOnTheWay) {
    // The heights run from 8 to 39, so no surface here is 4x4 and the creations below cannot
    // succeed by reusing a queued one of equal size.
    for (int32_t i = 0; i < SurfaceManager::kSurfaceCount; ++i) ASSERT_EQ(surfaces->CreateSurface(8, 8 + i), i);
    drawtest::LogLines log;
    EXPECT_EQ(surfaces->CreateSurface(4, 4), -1) << "the 33rd";
    EXPECT_EQ(log.Count("all 32 surfaces are in use"), 1u);
    surfaces->QueueRemoveSurface(5);
    surfaces->ProcessRemovals();  // counted down to 1
    // Surface 5 was 8x13, so its slot comes back through removal, not reuse: the full table makes
    // creation run the pass that takes the count from 1 to 0.
    EXPECT_EQ(surfaces->CreateSurface(4, 4), 5) << "creation processes the removals once";
}

TEST_F(Surfaces, TargetsDoNotNest) {
    const int32_t a = surfaces->CreateSurface(64, 32), b = surfaces->CreateSurface(16, 16);
    // Taken after both creations, whose clearing pushes and pops are not what this test counts.
    const size_t pushes = services.pushes.size();
    const int pops = services.pops;
    surfaces->SetTarget(a);
    // Ignored while a is the target: no push, and the current target stays a.
    surfaces->SetTarget(b);
    EXPECT_EQ(services.pushes.size(), pushes + 1);
    EXPECT_EQ(surfaces->GetCurrentTarget(), a);
    EXPECT_EQ(services.pushes.back(), (std::vector<int32_t>{0, 0, 64, 32}));
    EXPECT_EQ(services.lastCamera, &surfaces->GetCamera());
    // Half the height of a, 32 / 2 = 16, and its aspect 64 / 32 = 2. Had b taken over, these would
    // be 8 and 1.
    EXPECT_FLOAT_EQ(surfaces->GetCamera().m_height, 16.0f);
    EXPECT_FLOAT_EQ(surfaces->GetCamera().m_aspect, 2.0f);
    surfaces->ResetTarget();
    // With no target set, a second reset must not pop again.
    surfaces->ResetTarget();
    EXPECT_EQ(services.pops, pops + 1);
    EXPECT_EQ(surfaces->GetCurrentTarget(), -1);
}

TEST_F(Surfaces, QuadsAndTheirParameters) {
    const int32_t id = surfaces->CreateSurface(64, 32);
    const float colour[4] = {1, 0.5f, 0.25f, 1};
    surfaces->DrawSurfacePart(id, 16, 8, 32, 16, 100, 50, 2, 2, colour);
    ASSERT_EQ(port.draws.size(), 1u);
    const drawtest::RecordedDraw& part = port.draws[0];
    // PosSize holds the quad's centre and size with y negated. The 32x16 part at scale 2 is 64x32,
    // so the centre lies 32 right of 100 and 16 below 50.
    EXPECT_EQ(part.Parameter("PosSize"), (std::vector<float>{100 + 32, -50 - 16, 64, 32}));
    // Origin and extent as fractions of the 64x32 surface: 16/64, 8/32, 32/64, 16/32.
    EXPECT_EQ(part.Parameter("TextureCoordinates"), (std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(part.Parameter("BlendColor"), std::vector<float>(colour, colour + 4));
    EXPECT_EQ(part.Parameter("Depth"), std::vector<float>{-4.0f});
    EXPECT_EQ(part.texture, surfaces->GetSurfaceTarget(id));
    EXPECT_EQ(part.segment->m_primitiveType, 3);

    surfaces->DrawSurface(id, 3, 4);
    // The whole surface at scale 1, placed by its top left corner like a part: half of 64x32 is
    // added to (3, 4) before y is negated. Without a colour the blend is white.
    EXPECT_EQ(port.draws[1].Parameter("PosSize"), (std::vector<float>{3 + 32, -4 - 16, 64, 32}));
    EXPECT_EQ(port.draws[1].Parameter("BlendColor"), (std::vector<float>{1, 1, 1, 1}));
    surfaces->DrawSurfacePart(31, 0, 0, 1, 1, 0, 0, 1, 1, colour);  // no such surface
    EXPECT_EQ(port.draws.size(), 2u);

    for (int i = 0; i < 130; ++i) surfaces->DrawSurface(id, 0, 0);
    // Two draws came before the loop and the one for the missing surface took no block, so the
    // last draw has index 131. 131 - 3 = 128 draws later the same block comes round again.
    EXPECT_EQ(port.draws.back().segment, port.draws[3].segment) << "the 132nd draw of the frame reuses block 3";
    surfaces->ResetDrawCount();
    EXPECT_EQ(surfaces->GetDrawCount(), 0);
}

}  // namespace
