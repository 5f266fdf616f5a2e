// The saving icon and the splash image through the recording double: frame
// advance with its fraction, screen placement, sizes, images fitted to the
// view, and clusters that are missing. The icon's atlas and the splash
// images are packed by atlaspack and read back by the engine's reader.
#include <gtest/gtest.h>

#include <new>

#include "DrawingFixtures.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "PackedClusters.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "RecordingRenderPort.h"
#include "vgm/ClusterManager.h"
#include "vgm/Drawing2D.h"
#include "vgm/IconAnimation.h"
#include "vgm/RecordingManagerHost.h"

using PSprite::PSpriteAnimationInfo;
using PSprite::PTextureAtlasInfo;

namespace {

// Built in engine memory with 16-byte alignment, since the cluster manager takes the cluster over.
PCluster* NewCluster() { return new (PMemory::Allocate(sizeof(PCluster), 16)) PCluster(); }

// A texture of a size and nothing else (one no picture makes).
PTexture2D* AddTexture(PCluster* cluster, uint32_t width, uint32_t height) {
    // The texture is created inside the cluster and belongs to it. Only its size is set, so it
    // suits tests that read the dimensions and not the picture.
    auto* texture = PFromBase<PTexture2D>(cluster->create(1, PTexture2D::GetClassDescriptor()));
    texture->m_width = width;
    texture->m_height = height;
    return texture;
}

const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new drawtest::PackingEngine);

// Gives the tests a 1280 x 720 view through a recording host, and the icon's atlas already adopted
// under the path the icon looks up.
class Icons : public ::testing::Test {
protected:
    void SetUp() override {
        gl.install();
        PType::RegisterBasicTypes();
        BindTextureClassDescriptors();
        PSprite::PUtilitySprite::GetModule().initialize();
        host.viewWidth = 1280;
        host.viewHeight = 720;
        // The host is a member of the fixture, so the previous one is kept and put back in
        // TearDown before this one is destroyed.
        previous = vgm::SetManagerHost(&host);
        clusters = std::make_unique<vgm::ClusterManager>();

        // "savingAnimation": a strip of four 64 x 32 frames, packed two a
        // shelf into a 128 x 64 texture (frames 0.5 wide and high).
        PCluster* icon = drawtest::PackedAtlas({{"savingAnimation", drawtest::SolidPicture(256, 32), 4}});
        ASSERT_NE(icon, nullptr);
        ASSERT_TRUE(clusters->AdoptCluster("AssetScripts/savingAnimation.kvs", icon));
    }
    void TearDown() override {
        // The clusters go while the fixture's host is still set.
        clusters.reset();
        vgm::SetManagerHost(previous);
    }

    PGLRecorder gl;
    vgm::RecordingManagerHost host;
    vgm::ManagerHost* previous = nullptr;
    drawtest::RecordingRenderPort port;
    drawtest::RecordingServices services;
    // "TextureSampler" takes bytes 16 to 48, "Size" 48 to 56 as two floats, and
    // "TextureCoordinates" 64 to 80 as four floats, which ends at the buffer size of 80.
    drawtest::HandMaterial material{
        {{"TextureSampler", 66, 16, 32}, {"Size", 64, 48, 8}, {"TextureCoordinates", 64, 64, 16}}, 80};
    std::unique_ptr<vgm::ClusterManager> clusters;
};

TEST_F(Icons, TheIconPlaysItsFramesAndKeepsTheFraction) {
    vgm::CIconAnimation icon(*clusters, port, services, "savingAnimation", 10.0f, true);
    icon.UseMaterial(&material.material);
    EXPECT_EQ(drawtest::CountInCluster<PMeshInstance>(icon.GetCluster()), 1u) << "the quad's instance, in the icon's cluster";
    // Three times the 64 x 32 frame, not the size of the 128 x 64 texture.
    EXPECT_EQ(icon.GetWidth(), 192);
    EXPECT_EQ(icon.GetHeight(), 96);
    icon.SetPosition(0, 0);
    // Screen positions count from the top left, world positions from the middle with y up: 0 -
    // 1280/2 = -640 and 720/2 - 0 = 360.
    EXPECT_EQ(std::vector<float>(icon.GetTranslation(), icon.GetTranslation() + 3), (std::vector<float>{-640, 360, 0}));
    PMatrix4 world;
    icon.GetWorldMatrix().toMatrix4(world);
    EXPECT_EQ(world.m_elements[12], -640.0f);
    EXPECT_EQ(world.m_elements[13], 360.0f);

    std::vector<float> us;
    // At 1/6 of a frame per draw a frame lasts 6 draws, so 24 draws play the four frames once.
    for (int draw = 0; draw < 24; ++draw) {
        icon.Draw();
        // Keeps the left texture coordinate. Frames 0 and 2 both start a shelf and read 0; frames
        // 1 and 3 read 0.5.
        us.push_back(port.draws.back().Parameter("TextureCoordinates")[0]);
    }
    EXPECT_EQ(us[0], 0.0f);
    EXPECT_EQ(us[6], 0.5f) << "1/6 of a frame per draw at 10 frames a second: frame 1";
    // Index 15 is 15/6 = 2.5 frames in, the middle of frame 2.
    EXPECT_EQ(us[15], 0.0f) << "frame 2, at the start of the second shelf";
    EXPECT_EQ(us[23], 0.5f);
    // A tolerance is needed because 24 additions of 1/6 do not sum exactly in floating point.
    EXPECT_NEAR(icon.GetFrame(), 0.0f, 1e-4f) << "back at frame 0 after 24 draws";
    EXPECT_EQ(port.draws[0].Parameter("Size"), (std::vector<float>{192, 96}));
    EXPECT_EQ(port.draws[0].texture, vgm::FindFirstInstance<PTexture2D>(clusters->GetCluster("AssetScripts/savingAnimation.kvs", false)));
    EXPECT_EQ(services.activations, 24);
}

// The picture grows by the smaller of 1280/width and 720/height, so it keeps its shape: 100 x 100
// takes 7.2 and becomes 720 x 720, and 128 x 36 takes 10 rather than 20 and becomes 1280 x 360.
TEST_F(Icons, TheSplashImageFitsTheView) {
    struct Row {
        uint32_t width, height;
        float w, h;
    } rows[] = {{64, 36, 1280, 720}, {100, 100, 720, 720}, {128, 36, 1280, 360}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        // The splash is given the name without ".png" and finds the cluster under the path with
        // it.
        ASSERT_TRUE(clusters->AdoptCluster("Splash/logo.png", drawtest::PackedImage(drawtest::SolidPicture(r.width, r.height))));
        {
            // Lives in its own block so that it is destroyed before the lookup below. Its cluster
            // leaves with it, which frees the path for the next row's picture.
            vgm::CSplashImage splash(*clusters, port, services, "Splash/logo");
            splash.UseMaterial(&material.material);
            splash.Draw();
            EXPECT_EQ(port.draws.back().Parameter("Size"), (std::vector<float>{r.w, r.h}));
            EXPECT_EQ(port.draws.back().Parameter("TextureCoordinates"), (std::vector<float>{0, 0, 1, 1}));
        }
        EXPECT_EQ(clusters->GetCluster("Splash/logo.png", false), nullptr) << "the image goes with the splash";
    }
}

TEST_F(Icons, MissingClustersDrawNothingOfTheirOwn) {
    // No cluster has this name, so the icon has no frame to measure and its width stays 0.
    vgm::CIconAnimation icon(*clusters, port, services, "nothingHere", 10.0f, true);
    EXPECT_EQ(icon.GetWidth(), 0);
    icon.Draw();
    vgm::CSplashImage splash(*clusters, port, services, "nothingHere");
    splash.Draw();
    EXPECT_TRUE(port.draws.empty());

    // Zero-sized textures divide nothing (a texture no picture makes).
    PCluster* image = NewCluster();
    // A width and height of 0 would be the divisors when the image is fitted to the view.
    AddTexture(image, 0, 0);
    ASSERT_TRUE(clusters->AdoptCluster("empty.png", image));
    vgm::CSplashImage empty(*clusters, port, services, "empty");
    empty.UseMaterial(&material.material);
    empty.Draw();
    // Unlike a missing cluster, an empty texture still reaches the port as one draw, with a size
    // of 0 x 0.
    ASSERT_EQ(port.draws.size(), 1u);
    EXPECT_EQ(port.draws[0].Parameter("Size"), (std::vector<float>{0, 0}));
}

}  // namespace
