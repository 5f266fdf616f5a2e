#pragma once
// Screen-space pictures: an icon playing a sprite animation of an
// asset-script cluster (the saving icon) and a still splash image scaled to
// the view. Both draw one textured quad with the icon effect, placed in
// pixels from the view's top-left corner.
#include <cstdint>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "vgm/ManagerHost.h"

class PMaterial;
class PMeshInstance;
class PShaderParameterDefinition;
class PTexture2D;
namespace PSprite {
class PSpriteAnimationInfo;
class PSubTextureInfo;
}

namespace vgm {

class ClusterManager;
class DrawingServices;
class RenderPort;

// What the icon and the splash image share: the quad, its instance placed by
// a world matrix, the material's parameters and the texture binding.
class ScreenQuad {
public:
    ScreenQuad(ClusterManager& clusters, RenderPort& port, DrawingServices& services);
    ~ScreenQuad();
    ScreenQuad(const ScreenQuad&) = delete;
    ScreenQuad& operator=(const ScreenQuad&) = delete;

    // A material of its own made from "Shaders/Icon.cgfx", or the one given
    // (effects made in memory); binds the texture.
    void UseMaterial(PMaterial* material);
    // Pixels from the view's top-left corner (view size from the host).
    void SetPosition(float x, float y);
    const float* GetTranslation() const { return m_translation; }
    const PWorldMatrix& GetWorldMatrix() const { return m_world; }
    // The own cluster, holding the material and the mesh instance.
    const PCluster& GetCluster() const { return m_cluster; }

protected:
    void Build(PTexture2D* texture);
    void DrawQuad(const float size[2], const float coordinates[4]);

    ClusterManager& m_clusters;
    RenderPort& m_port;
    DrawingServices& m_services;
    PCluster m_cluster;
    PCluster* m_source = nullptr;
    PTexture2D* m_texture = nullptr;
    PMesh m_mesh;
    PMeshSegment m_segment;
    PMeshInstance* m_instance = nullptr;
    PMaterial* m_material = nullptr;
    PMaterialSet m_materialSet;
    PSamplerState m_sampler;
    PWorldMatrix m_world;
    float m_translation[3] = {0, 0, 0};
    const PShaderParameterDefinition* m_size = nullptr;
    const PShaderParameterDefinition* m_coordinates = nullptr;
};

class CIconAnimation final : public ScreenQuad, public SavingIcon {
public:
    // Plays the animation of "AssetScripts/<name>.kvs"; a missing cluster
    // leaves an icon that draws nothing of its own.
    CIconAnimation(ClusterManager& clusters, RenderPort& port, DrawingServices& services, const char* name,
                   float framesPerSecond, bool ownsCluster);
    ~CIconAnimation() override;

    void SetScale(float x, float y) {
        m_xScale = x;
        m_yScale = y;
    }
    // 0 without animation, texture or frame rectangle.
    int GetWidth() const override;
    int GetHeight() const override;
    void SetPosition(int x, int y) override { ScreenQuad::SetPosition(float(x), float(y)); }
    // One frame; the frame advances by fps / 60 and wraps keeping its fraction.
    void Draw() override;
    float GetFrame() const { return m_frame; }

private:
    const PSprite::PSubTextureInfo* FrameRectangle(uint32_t frame) const;

    bool m_ownsCluster;
    float m_fps;
    float m_frame = 0.0f;
    float m_xScale = 3.0f, m_yScale = 3.0f;
    const PSprite::PSpriteAnimationInfo* m_animation = nullptr;
};

class CSplashImage final : public ScreenQuad {
public:
    // The image cluster "<name>.png"; a missing one leaves an image that
    // draws nothing of its own.
    CSplashImage(ClusterManager& clusters, RenderPort& port, DrawingServices& services, const char* name);
    ~CSplashImage();
    // Scaled to the view's width keeping its aspect, or to its height when
    // that would be too tall; nothing for a texture without size.
    void Draw();
};

}  // namespace vgm
