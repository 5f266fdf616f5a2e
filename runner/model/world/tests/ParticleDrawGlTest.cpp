// Particles drawn through the SDL/OpenGL layer under Xvfb: a burst of disk
// particles tinted red, then the same drawn additively; pixels read back.
#include "graphics/tests/GlTestLayer.h"
#include "world/tests/ParticleTestSupport.h"

namespace tarvo {
namespace particle_draw_gl {
namespace {

constexpr TGRAPHICSCOLOR kBack = 0x202020;

int Channel(TGRAPHICSCOLOR c, int shift) { return (c >> shift) & 0xFF; }

using ParticleDrawGl = test::ParticleTest;

TEST_F(ParticleDrawGl, DiskBurstTintedThenAdditive) {
    SdlGlGraphicsLayer* g = test::StartGlTestLayer(320, 240);
    ASSERT_NE(g, nullptr);
    g->D3DSetRegion(320, 240);
    SetGraphicsLayer(g);

    const int32_t ps = PARTICLESYSTEM_CREATE();
    ASSERT_TRUE(PART_SPRITES_CREATED());
    const int32_t t = PARTICLETYPE_CREATE();
    PARTICLETYPE_SHAPE(t, 1);                    // disk, radius 30 at size 1
    PARTICLETYPE_SIZE(t, 0.5, 0.5, 0, 0);        // radius 15
    PARTICLETYPE_COLOR1(t, 0x0000FF);            // red
    const int32_t em = PARTICLESYSTEM_EMITTER_CREATE(ps);
    PARTICLESYSTEM_EMITTER_REGION(ps, em, 98, 102, 98, 102, 0, 0);
    PARTICLESYSTEM_EMITTER_BURST(ps, em, t, 10);
    ASSERT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(ps), 10);

    g->D3DStartFrame();
    g->DrawClear(kBack);
    PARTICLESYSTEM_DRAW(ps);
    EXPECT_EQ(GR_D3D_GETPIXEL(100, 100), 0x0000FF);
    EXPECT_EQ(GR_D3D_GETPIXEL(100, 130), kBack);  // beyond every disk
    EXPECT_EQ(GR_D3D_GETPIXEL(60, 100), kBack);
    g->D3DFinishFrame();

    // Additive, one dim particle: the background shows through, lightened.
    PARTICLESYSTEM_PARTICLES_CLEAR(ps);
    PARTICLETYPE_COLOR1(t, 0x000080);
    PARTICLETYPE_BLEND(t, true);
    PARTICLESYSTEM_PARTICLES_CREATE(ps, 200, 100, t, 1);
    g->D3DStartFrame();
    g->DrawClear(kBack);
    PARTICLESYSTEM_DRAW(ps);
    const TGRAPHICSCOLOR c = GR_D3D_GETPIXEL(200, 100);
    EXPECT_NEAR(Channel(c, 0), 0xA0, 2);
    EXPECT_NEAR(Channel(c, 8), 0x20, 2);
    EXPECT_NEAR(Channel(c, 16), 0x20, 2);
    EXPECT_EQ(GR_D3D_GETPIXEL(200, 125), kBack);
    g->D3DFinishFrame();
    // The blending is back to normal after the additive particle.
    PARTICLETYPE_BLEND(t, false);
    g->D3DStartFrame();
    g->DrawClear(kBack);
    PARTICLESYSTEM_DRAW(ps);
    EXPECT_EQ(GR_D3D_GETPIXEL(200, 100), 0x000080);
    g->D3DFinishFrame();

    PART_DESTROY_SPRITES();
    SetGraphicsLayer(nullptr);
}

}  // namespace
}  // namespace particle_draw_gl
}  // namespace tarvo
