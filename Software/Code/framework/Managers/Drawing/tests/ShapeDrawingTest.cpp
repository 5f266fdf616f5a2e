// Shapes through the recording double: vertices of rectangles, lines and
// triangles, the circle's parameters and fan, blend passes, ring halves and
// the limits of a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingFixtures.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PSprite.h"
#include "RecordingRenderPort.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataTables.h"
#include "vgm/ShapeDrawingManager.h"
#include "vgm/SpriteManager.h"

using vgm::ShapeDrawingManager;

namespace {

// Fixture that builds the shape manager on top of the cluster and sprite managers and gives it
// recorders for port and services, so a test reads back what a draw call handed over.
class Shapes : public ::testing::Test {
protected:
    void SetUp() override {
        gl.install();
        PType::RegisterBasicTypes();
        clusters = std::make_unique<vgm::ClusterManager>();
        sprites = std::make_unique<vgm::SpriteManager>(*clusters, tables, port, services);
        // Built on the cluster and sprite managers, so both must exist first; TearDown resets the
        // three in the opposite order.
        shapes = std::make_unique<ShapeDrawingManager>(*clusters, *sprites, port, services);
        shapes->UseCircleMaterial(&circle.material);
        sprites->BeginFrame();
        // After this one call the quad ring stands on its upper half, block 64, which
        // RingHalvesAndFrameLimits relies on for its first frame.
        shapes->BeginFrame();
    }
    void TearDown() override {
        shapes.reset();
        sprites.reset();
        clusters.reset();
    }
    // x, y of each vertex of a recorded ring shape (7 floats a vertex).
    static std::vector<float> Corners(const drawtest::RecordedDraw& draw) {
        std::vector<float> out;
        const std::vector<float> v = draw.Floats();
        // A ring shape uploads 112 bytes, that is 28 floats or 4 vertices, so this yields 8
        // numbers; the bound drops an incomplete trailing vertex.
        for (size_t i = 0; i + 7 <= v.size(); i += 7) {
            out.push_back(v[i]);
            out.push_back(v[i + 1]);
        }
        return out;
    }

    PGLRecorder gl;
    vgm::ZPXDataManager tables;
    drawtest::RecordingRenderPort port;
    drawtest::RecordingServices services;
    drawtest::HandMaterial circle{{{"PosSize", 64, 16, 16}, {"Color1", 64, 32, 16}, {"Color2", 64, 48, 16}}, 64};
    std::unique_ptr<vgm::ClusterManager> clusters;
    std::unique_ptr<vgm::SpriteManager> sprites;
    std::unique_ptr<ShapeDrawingManager> shapes;
};

TEST_F(Shapes, VerticesOfRingShapes) {
    // The circle's and the two rings' mesh instances live in the manager's cluster.
    EXPECT_EQ(drawtest::CountInCluster<PMeshInstance>(shapes->GetCluster()), 3u);
    shapes->SetColor(0.25f, 0.5f, 0.75f);
    shapes->SetAlpha(0.5f);
    shapes->DrawRectangle(10, 20, 30, 40);
    const float c[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    shapes->DrawRectangleColored(0, 0, 2, 2, c[0], c[1], c[2], c[3]);
    shapes->DrawLineWidthColored(0, 0, 10, 0, 2, c[0], c[1]);
    shapes->DrawLineColored(0, 0, 0, 10, c[0], c[1]);
    shapes->DrawTriangle(1, 2, 3, 4, 5, 6, c[0], c[1], c[2]);
    ASSERT_EQ(port.draws.size(), 5u);
    // Vertices run top-left, top-right, bottom-left, bottom-right with y negated: y 20 and height
    // 40 give -20 and -(20 + 40) = -60.
    EXPECT_EQ(Corners(port.draws[0]), (std::vector<float>{10, -20, 40, -20, 10, -60, 40, -60}));
    const std::vector<float> first = port.draws[0].Floats();
    // Floats 2 to 6 of a vertex are z, here -4, then red, green, blue and alpha as set above.
    EXPECT_EQ(std::vector<float>(first.begin() + 2, first.begin() + 7), (std::vector<float>{-4, 0.25f, 0.5f, 0.75f, 0.5f}));
    // Corner colours: 1 top-left, 2 top-right, 4 bottom-left, 3 bottom-right.
    const std::vector<float> coloured = port.draws[1].Floats();
    for (int v = 0; v < 4; ++v) {
        // Arguments go round the rectangle but vertices go row by row, so the last two swap:
        // vertex 2 takes c[3] and vertex 3 takes c[2].
        const int corner[4] = {0, 1, 3, 2};
        EXPECT_EQ(std::vector<float>(coloured.begin() + v * 7 + 3, coloured.begin() + v * 7 + 7),
                  std::vector<float>(c[corner[v]], c[corner[v]] + 4))
            << v;
    }
    EXPECT_EQ(Corners(port.draws[2]), (std::vector<float>{0, 0, 10, 0, 0, 2, 10, 2})) << "the band left of P1 to P2";
    // With y negated this line points down, so its left side is +x, and the default width of 1
    // puts the second edge at x = 1.
    EXPECT_EQ(Corners(port.draws[3]), (std::vector<float>{0, 0, 0, -10, 1, 0, 1, -10}));
    // A triangle's three vertices lead the 112 bytes every ring shape takes and uploads.
    const std::vector<float> triangle = Corners(port.draws[4]);
    ASSERT_GE(triangle.size(), 6u);
    EXPECT_EQ(std::vector<float>(triangle.begin(), triangle.begin() + 6), (std::vector<float>{1, -2, 3, -4, 5, -6}));
    EXPECT_EQ(port.draws[4].segment->m_vertexData[0].m_elementCount, 3u);
    for (size_t d = 0; d < 5; ++d) EXPECT_EQ(port.draws[d].vertices.size(), 112u) << d;
    EXPECT_EQ(port.draws[4].segment->m_primitiveType, 3);
    EXPECT_EQ(port.draws[0].segment, &shapes->GetQuadBlock(shapes->GetQuadHalf()));

    // Coinciding end points draw nothing, nor does a line to infinity (its band
    // would be not-a-number vertices).
    shapes->DrawLineWidthColored(5, 5, 5, 5, 3, c[0], c[1]);
    shapes->DrawLineWidthColored(0, 0, INFINITY, 0, 1, c[0], c[1]);
    EXPECT_EQ(port.draws.size(), 5u);
}

TEST_F(Shapes, CircleParametersAndFan) {
    const float centre[4] = {1, 0, 0, 1}, rim[4] = {0, 0, 1, 0.5f};
    shapes->DrawCircleColored(3, 4, 5, centre, rim);
    shapes->DrawCircleColored(3, 4, 5, nullptr, nullptr);
    ASSERT_EQ(port.draws.size(), 2u);
    // PosSize holds x, negated y, z and the diameter: centre (3, 4) with radius 5 becomes 3, -4,
    // -4, 10.
    EXPECT_EQ(port.draws[0].Parameter("PosSize"), (std::vector<float>{3, -4, -4, 10}));
    EXPECT_EQ(port.draws[0].Parameter("Color1"), std::vector<float>(centre, centre + 4));
    EXPECT_EQ(port.draws[1].Parameter("Color2"), std::vector<float>(rim, rim + 4)) << "null keeps the colour";

    const PMeshSegment& fan = shapes->GetCircleSegment();
    EXPECT_EQ(fan.m_primitiveType, 4);
    EXPECT_EQ(fan.m_vertexData[0].m_elementCount, 26u);
    EXPECT_EQ(services.queued, 1) << "the fan is queued for the application's commit";
    const double* sines = vgm::GetSineTable();
    // Entry 1024 is the sine of a quarter turn and entry 512 of an eighth, so one step is 1/4096
    // of a turn.
    EXPECT_EQ(sines[1024], 1.0);
    EXPECT_NEAR(sines[512], std::sqrt(0.5), 1e-12);
}

TEST_F(Shapes, BlendPassesFlushSpritesFirst) {
    drawtest::HandMaterial spriteMaterial{{{"TextureSampler", 66, 16, 32}}, 64};
    sprites->UseSpriteMaterial(&spriteMaterial.material);
    PSprite::PSubTextureInfo frame;
    vgm::SpriteSlot slot;
    slot.subTexture = &frame;
    slot.texture = reinterpret_cast<PTexture2D*>(&frame);
    shapes->SetBlendNormal();
    sprites->BeginItem(&slot);
    sprites->EndItem();
    // The sprite waits in the batch until here; flushing it before the switch keeps it in the
    // normal pass it was queued under.
    shapes->SetBlendAdditive();
    ASSERT_EQ(port.draws.size(), 1u) << "the queued sprite is drawn before the pass changes";
    EXPECT_EQ(port.draws[0].pass, PSceneRenderPassType::Find("KV_BlendNormal"));
    shapes->DrawRectangle(0, 0, 1, 1);
    shapes->SetBlendSubtractive();
    shapes->DrawCircle(0, 0, 1);
    ASSERT_EQ(port.draws.size(), 3u);
    EXPECT_EQ(port.draws[1].pass, PSceneRenderPassType::Find("KV_BlendAdditive"));
    EXPECT_EQ(port.draws[2].pass, PSceneRenderPassType::Find("KV_BlendSubtractive"));
    // The comparison above would also hold between two nulls; this check rules that out for the
    // subtractive pass.
    EXPECT_NE(port.draws[2].pass, nullptr);
}

TEST_F(Shapes, RingHalvesAndFrameLimits) {
    // The ring starts on block 64 and BeginFrame switches halves, so the three frames use blocks
    // 64, 0 and 64.
    for (int frame = 0; frame < 3; ++frame) {
        port.draws.clear();
        shapes->DrawRectangle(0, 0, 1, 1);
        ASSERT_EQ(port.draws.size(), 1u);
        EXPECT_EQ(port.draws[0].segment, &shapes->GetQuadBlock(frame == 1 ? 0 : 64)) << frame;
        shapes->BeginFrame();
    }
    port.draws.clear();
    drawtest::LogLines log;
    // The loop's last BeginFrame left an unused half, so 70 rectangles keep 64 and drop 6.
    // Triangles have their own limit: 35 keep 32 and drop 3, and each kind logs once.
    for (int i = 0; i < 70; ++i) shapes->DrawRectangle(0, 0, 1, 1);
    for (int i = 0; i < 35; ++i) shapes->DrawTriangle(0, 0, 1, 0, 0, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(port.draws.size(), 64u + 32u) << "shapes past a ring half are dropped";
    EXPECT_EQ(log.Count("more than 64 shapes"), 1u);
    EXPECT_EQ(log.Count("more than 32 shapes"), 1u);

    // A full scratch block skips the shape.
    drawtest::RecordingServices tight(100);
    ShapeDrawingManager small(*clusters, *sprites, port, tight);
    small.BeginFrame();
    // The second manager records into the same port, which still holds the 96 draws from above, so
    // the check compares against this count.
    const size_t drawn = port.draws.size();
    small.DrawRectangle(0, 0, 1, 1);
    EXPECT_EQ(port.draws.size(), drawn);
    EXPECT_EQ(log.Count("frame scratch block is full"), 1u);
}

}  // namespace
