#pragma once
// Untextured 2D shapes (triangles, rectangles, lines of a width, circles) in
// a current colour, and the blend mode every later 2D draw of the frame
// uses. Each shape is its own engine draw, after the sprite batch is flushed
// so that shapes land in order between sprites.
#include <cstdint>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PMesh.h"

class PMaterial;
class PMeshInstance;
class PShaderParameterDefinition;

namespace vgm {

class ClusterManager;
class DrawingServices;
class RenderPort;
class SpriteManager;

// The 4,096 sines of a turn, sin(2 pi i / 4096); the circle reads sines and
// cosines (angle + pi/2) from it at the truncated angle x 4096 / 2 pi, masked
// to 12 bits.
const double* GetSineTable();

class ShapeDrawingManager {
public:
    static constexpr int32_t kQuadBlocks = 128;
    static constexpr int32_t kTriangleBlocks = 64;
    static constexpr uint32_t kShapeStride = 28;
    // Scratch bytes every ring shape takes and uploads (four vertices; a
    // triangle fills and draws three of them).
    static constexpr uint32_t kShapeBytes = 4 * kShapeStride;
    static constexpr uint32_t kCircleVertices = 26;

    ShapeDrawingManager(ClusterManager& clusters, SpriteManager& sprites, RenderPort& port, DrawingServices& services);
    ~ShapeDrawingManager();
    ShapeDrawingManager(const ShapeDrawingManager&) = delete;
    ShapeDrawingManager& operator=(const ShapeDrawingManager&) = delete;

    // Materials made in memory instead of "Shaders/Quad.cgfx" and
    // "Shaders/Circle.cgfx".
    void UseQuadMaterial(PMaterial* material);
    void UseCircleMaterial(PMaterial* material);

    void SetColor(float red, float green, float blue);
    void SetAlpha(float alpha);
    const float* GetColor() const { return m_colour; }

    void BeginFrame();
    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const float* c1, const float* c2,
                      const float* c3);
    void DrawRectangleColored(float x, float y, float width, float height, const float* c1, const float* c2,
                              const float* c3, const float* c4);
    void DrawRectangle(float x, float y, float width, float height);
    void DrawCircleColored(float x, float y, float radius, const float* centre, const float* rim);
    void DrawCircle(float x, float y, float radius);
    // A line whose end points coincide draws nothing.
    void DrawLineWidthColored(float x1, float y1, float x2, float y2, float width, const float* c1, const float* c2);
    void DrawLineColored(float x1, float y1, float x2, float y2, const float* c1, const float* c2);

    void SetBlendNormal();
    void SetBlendAdditive();
    void SetBlendSubtractive();

    int32_t GetQuadHalf() const { return m_quad.half; }
    int32_t GetQuadsUsed() const { return m_quad.used; }
    PMeshSegment& GetQuadBlock(int32_t index) { return m_quad.blocks[index]; }
    PMeshSegment& GetCircleSegment() { return m_circleSegment; }
    // The own cluster, holding the circle's and the two rings' mesh instances.
    const PCluster& GetCluster() const { return m_cluster; }

private:
    struct Ring {
        int32_t used = 0;
        int32_t half = 0;
        int32_t count = 0;
        PMesh mesh;
        PMeshInstance* instance = nullptr;
        PMaterialSet materials;
        PMeshSegment* blocks = nullptr;
        bool loggedFull = false;
    };
    void BuildRing(Ring& ring, int32_t count);
    void FreeRing(Ring& ring);
    // The next block of a ring, set to `vertices` vertices, and the shape's
    // kShapeBytes of scratch to write them into; nothing (logged once a
    // frame) past the ring's half or without scratch memory. EndRingShape
    // uploads the bytes and draws the block.
    float* BeginRingShape(Ring& ring, uint32_t vertices, PMeshSegment*& block);
    void EndRingShape(Ring& ring, PMeshSegment& block, const float* bytes);
    void SetBlend(const char* passName);
    static float* WriteVertex(float* out, float x, float y, float z, const float* colour);

    ClusterManager& m_clusters;
    SpriteManager& m_sprites;
    RenderPort& m_port;
    DrawingServices& m_services;
    float m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    PCluster m_cluster;
    PMesh m_circleMesh;
    PMeshSegment m_circleSegment;
    PMeshInstance* m_circleInstance = nullptr;
    PMaterialSet m_circleMaterials;
    PMaterial* m_circleMaterial = nullptr;
    const PShaderParameterDefinition* m_posSize = nullptr;
    const PShaderParameterDefinition* m_colour1 = nullptr;
    const PShaderParameterDefinition* m_colour2 = nullptr;
    Ring m_quad;
    Ring m_triangle;
    bool m_loggedScratch = false;
};

}  // namespace vgm
