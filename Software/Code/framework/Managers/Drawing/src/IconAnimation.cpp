/*
 * Draws single textured quads at a fixed place on the screen. The base class builds a unit-sized
 * four-vertex strip with its own material and world matrix, and the two derived classes load a
 * cluster, pass its texture to Build and hand a size and texture rectangle to DrawQuad on each
 * draw. When the cluster does not load, the constructor returns before Build, and the draw methods
 * then work with null pointers, which they test. The animated icon advances by calls to Draw and
 * not by a clock, so its speed follows the call rate.
 */
#include "vgm/IconAnimation.h"

#include <string>

#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "vgm/ClusterManager.h"
#include "vgm/Drawing2D.h"
#include "vgm/DataFiles.h"
#include "vgm/ManagerHost.h"
#include "vgm/RenderPort.h"

namespace vgm {

ScreenQuad::ScreenQuad(ClusterManager& clusters, RenderPort& port, DrawingServices& services)
    : m_clusters(clusters), m_port(port), m_services(services) {}

// The instance goes first because it was created from the mesh and the material set. The mesh only
// borrows m_segment as an external array, so its pointer and count are cleared before the
// segment's buffers are released.
ScreenQuad::~ScreenQuad() {
    DestroyMeshInstance(m_cluster, m_instance);
    m_mesh.m_meshSegments.m_els = nullptr;
    m_mesh.m_meshSegments.m_count = 0;
    ReleaseSegmentBuffers(m_segment);
}

// The texture is stored first because UseMaterial, called at the end, binds m_texture to the
// sampler.
void ScreenQuad::Build(PTexture2D* texture) {
    m_texture = texture;
    // The quad: a strip of four {x, y} vertices, one ring buffer.
    static const float kVertices[8] = {-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
    m_segment.m_primitiveType = PPRIMITIVE_TRIANGLE_STRIP;
    m_segment.m_materialIndex = 0;
    m_segment.m_matrixIndex = -1;
    // A stride of 8 bytes holds two floats, for four vertices in one stream. If a step fails, the
    // vertices are not written but the rest of the setup still runs.
    if (m_segment.m_vertexData.resize(1) == PE_NOERROR && m_segment.m_vertexData[0].setLayout(8, 4, 1) == PE_NOERROR &&
        m_segment.m_vertexData[0].setBufferCount(1) == PE_NOERROR) {
        PDataBlockGL& block = m_segment.m_vertexData[0];
        block.m_streams[0].m_offset = 0;
        block.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
        block.m_streams[0].m_type = 1;
        WriteVertexBlock(block, kVertices);
    }
    m_mesh.m_meshSegments.setToExternalArrayWrapper(&m_segment, 1);
    m_instance = CreateMeshInstance(m_cluster, &m_mesh, &m_materialSet);
    // The instance keeps the address of m_world, so a later SetPosition moves the quad without
    // touching the instance.
    if (m_instance) m_instance->m_localToWorldMatrix = &m_world;
    SetPosition(0.0f, 0.0f);
    SetUpSampler(m_sampler, PSamplerStateBase::Nearest, PSamplerStateBase::Nearest, PSamplerStateBase::ClampToEdge, 0);
    PMaterial* effect = NeededEffect(m_clusters, "Shaders/Icon.cgfx");
    // The quad gets a material of its own from the effect's variant, so the parameters written in
    // DrawQuad belong to this quad. Without the effect the material is null, and DrawQuad skips
    // the parameters.
    UseMaterial(effect ? PMaterial::CreateInCluster(effect->m_effectVariant, &m_cluster) : nullptr);
}

// Parameters are looked up again for each material because the handles belong to the material they
// were found in. The count is tested a second time since the resize may fail, and then nothing is
// stored.
void ScreenQuad::UseMaterial(PMaterial* material) {
    m_material = material;
    if (m_materialSet.m_materials.getCount() != 1) m_materialSet.m_materials.resizeWithPreserve(1);
    if (m_materialSet.m_materials.getCount() == 1) m_materialSet.m_materials[0] = material;
    m_size = FindParameter(material, "Size");
    m_coordinates = FindParameter(material, "TextureCoordinates");
    BindTexture(material, FindParameter(material, "TextureSampler"), &m_sampler, m_texture);
}

// Converts view pixels, counted from the top left with y downwards, to a world whose origin is the
// view centre with y upwards. In a 1920 by 1080 view, (0, 0) becomes (-960, 540) and (960, 540)
// becomes (0, 0). The view size is read only here, so after a change of size the position must be
// set again.
void ScreenQuad::SetPosition(float x, float y) {
    int width = 0, height = 0;
    GetManagerHost().GetViewSize(width, height);
    m_translation[0] = x - float(width) / 2.0f;
    m_translation[1] = float(height) / 2.0f - y;
    m_translation[2] = 0.0f;
    PMatrix4 place;
    SetMatrix4Identity(place);
    place.m_elements[12] = m_translation[0];
    place.m_elements[13] = m_translation[1];
    place.m_elements[14] = m_translation[2];
    m_world.setMatrix(place);
}

// A null size or coordinates leaves both parameters as they were last written. The render target
// is activated and the instance, if there is one, is submitted in either case.
void ScreenQuad::DrawQuad(const float size[2], const float coordinates[4]) {
    m_services.ActivateRenderTarget();
    if (m_material && size && coordinates) {
        WriteParameter(m_material, m_size, size, 2 * sizeof(float));
        WriteParameter(m_material, m_coordinates, coordinates, 4 * sizeof(float));
    }
    if (m_instance) m_port.RenderMeshInstance(*m_instance, &m_materialSet);
}

// ---------------------------------------------------------------- icon

CIconAnimation::CIconAnimation(ClusterManager& clusters, RenderPort& port, DrawingServices& services, const char* name,
                               float framesPerSecond, bool ownsCluster)
    : ScreenQuad(clusters, port, services), m_ownsCluster(ownsCluster), m_fps(framesPerSecond) {
    const std::string cluster = std::string("AssetScripts/") + (name ? name : "") + ".kvs";
    m_source = m_clusters.GetCluster(cluster.c_str(), true);
    // Optional: the icon is not drawn.
    if (!m_source) GetManagerHost().ReportDataFault(std::string(kDataFolderName) + "/" + cluster, false);
    if (!m_source) return;
    m_animation = FindFirstInstance<PSprite::PSpriteAnimationInfo>(m_source);
    Build(FindFirstInstance<PTexture2D>(m_source));
}

CIconAnimation::~CIconAnimation() {
    // A cluster the icon does not own stays loaded for whoever else holds it.
    if (m_ownsCluster && m_source) m_clusters.UnloadCluster(m_source);
}

// Looks up in two steps: the frame selects an ID, and the ID selects a rectangle in the atlas.
// With IDs {4, 5}, frame 1 gives rectangle 5. Both indices are checked, and null means there is
// nothing to show.
const PSprite::PSubTextureInfo* CIconAnimation::FrameRectangle(uint32_t frame) const {
    if (!m_animation || !m_animation->m_textureAtlasInfo || frame >= m_animation->m_subTextureIDs.getCount())
        return nullptr;
    const uint32_t id = m_animation->m_subTextureIDs[frame];
    const auto& rectangles = m_animation->m_textureAtlasInfo->m_subTextures;
    return id < rectangles.getCount() ? &rectangles[id] : nullptr;
}

// Measures frame 0, so the result does not change while the animation runs. Rectangle sizes are
// fractions of the texture: 0.125 of a 512 pixel texture at scale 1 gives 64. The result is cut to
// a whole number.
int CIconAnimation::GetWidth() const {
    const PSprite::PSubTextureInfo* r = FrameRectangle(0);
    return r && m_texture ? int(float(m_texture->m_width) * r->m_textureSizeX * m_xScale) : 0;
}

int CIconAnimation::GetHeight() const {
    const PSprite::PSubTextureInfo* r = FrameRectangle(0);
    return r && m_texture ? int(float(m_texture->m_height) * r->m_textureSizeY * m_yScale) : 0;
}

void CIconAnimation::Draw() {
    const PSprite::PSubTextureInfo* r = FrameRectangle(uint32_t(m_frame));
    if (r && m_texture) {
        const float size[2] = {float(m_texture->m_width) * r->m_textureSizeX * m_xScale,
                               float(m_texture->m_height) * r->m_textureSizeY * m_yScale};
        const float coordinates[4] = {r->m_uOrigin, r->m_vOrigin, r->m_textureSizeX, r->m_textureSizeY};
        DrawQuad(size, coordinates);
    } else {
        DrawQuad(nullptr, nullptr);
    }
    const uint32_t ids = m_animation ? m_animation->m_subTextureIDs.getCount() : 0;
    // At 15 frames per second the step is 0.25, so each frame lasts four calls. A rate of zero or
    // less holds the current frame and avoids the division.
    if (m_fps > 0.0f) m_frame += 1.0f / (60.0f / m_fps);
    if (ids == 0) {
        m_frame = 0.0f;
    } else if (uint32_t(m_frame) >= ids) {
        m_frame -= float(uint32_t(m_frame));  // back to frame 0, keeping the fraction
    }
}

// ---------------------------------------------------------------- splash image

CSplashImage::CSplashImage(ClusterManager& clusters, RenderPort& port, DrawingServices& services, const char* name)
    : ScreenQuad(clusters, port, services) {
    const std::string cluster = std::string(name ? name : "") + ".png";
    m_source = m_clusters.GetCluster(cluster.c_str(), true);
    // Optional: the splash shows nothing.
    if (!m_source) GetManagerHost().ReportDataFault(std::string(kDataFolderName) + "/" + cluster, false);
    if (!m_source) return;
    Build(FindFirstInstance<PTexture2D>(m_source));
}

CSplashImage::~CSplashImage() {
    if (m_source) m_clusters.UnloadCluster(m_source);
}

// Scales the whole texture to the largest size that fits the view with its proportions kept.
void CSplashImage::Draw() {
    int viewWidth = 0, viewHeight = 0;
    GetManagerHost().GetViewSize(viewWidth, viewHeight);
    // These tests keep zero out of the divisions below.
    if (!m_texture || m_texture->m_width == 0 || m_texture->m_height == 0 || viewWidth <= 0 || viewHeight <= 0) {
        DrawQuad(nullptr, nullptr);
        return;
    }
    const float W = float(m_texture->m_width), H = float(m_texture->m_height);
    const float Vw = float(viewWidth), Vh = float(viewHeight);
    // Fits the width first and corrects if the height is too large. A 1024 by 1024 texture in a
    // 1920 by 1080 view gives h = 1920, which exceeds 1080, so w becomes 1920 / (1920 / 1080) =
    // 1080 and h becomes 1080.
    float h = H / (W / Vw), w = Vw;
    if (h > Vh) {
        w = Vw / (h / Vh);
        h = Vh;
    }
    const float size[2] = {w, h};
    const float coordinates[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    DrawQuad(size, coordinates);
}

}  // namespace vgm
