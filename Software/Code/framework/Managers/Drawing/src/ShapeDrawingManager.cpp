/*
 * Draws circles, triangles, rectangles and lines one call at a time. Circles reuse a single fan
 * mesh and take position, size and colours as effect parameters. The other shapes go through
 * BeginRingShape, WriteVertex and EndRingShape, which fill one vertex block of a ring and draw it
 * as a strip. Shape draws and blend changes flush the sprite batch first, so shapes and sprites
 * appear in call order. BeginFrame has to run once per frame, since it switches ring halves and
 * resets the counts that limit how many shapes fit.
 */
#include "vgm/ShapeDrawingManager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PTypeID.h"
#include "vgm/ClusterManager.h"
#include "vgm/Drawing2D.h"
#include "vgm/RenderPort.h"
#include "vgm/SpriteManager.h"

namespace vgm {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The count is tested again after the resize, so a failed resize leaves the set without the
// material instead of writing past its end.
void SetMaterial(PMaterialSet& set, PMaterial* material) {
    if (set.m_materials.getCount() != 1) set.m_materials.resizeWithPreserve(1);
    if (set.m_materials.getCount() == 1) set.m_materials[0] = material;
}

}  // namespace

// Entry i holds the sine of i/4096 of a turn, so entry 1024 is 1 and entry 3072 is -1. The table
// is filled on the first call and shared from then on.
const double* GetSineTable() {
    static const struct Table {
        double values[4096];
        Table() {
            for (int i = 0; i < 4096; ++i) values[i] = std::sin(kTwoPi * i / 4096.0);
        }
    } table;
    return table.values;
}

ShapeDrawingManager::ShapeDrawingManager(ClusterManager& clusters, SpriteManager& sprites, RenderPort& port,
                                         DrawingServices& services)
    : m_clusters(clusters), m_sprites(sprites), m_port(port), m_services(services) {
    // The circle: a fan of a centre and 24 rim points of radius 0.5, closed
    // by a 26th vertex; the mask tells the centre (1, 0) from the rim (0, 1).
    m_circleSegment.m_primitiveType = PPRIMITIVE_TRIANGLE_FAN;
    m_circleSegment.m_materialIndex = 0;
    m_circleSegment.m_matrixIndex = -1;
    // The tests run in order, so the first data block is touched only after the resize succeeded.
    // If one fails, the circle has no vertices but the rest of the constructor still runs.
    if (m_circleSegment.m_vertexData.resize(1) == PE_NOERROR &&
        m_circleSegment.m_vertexData[0].setLayout(16, kCircleVertices, 2) == PE_NOERROR &&
        m_circleSegment.m_vertexData[0].setBufferCount(2) == PE_NOERROR) {
        PDataBlockGL& block = m_circleSegment.m_vertexData[0];
        // Each 16-byte vertex is a two-float position at offset 0 followed by the two-float mask
        // at offset 8, matching the four floats written per vertex below.
        block.m_streams[0].m_offset = 0;
        block.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
        block.m_streams[0].m_type = PTYPEID_FLOAT32X2;
        block.m_streams[1].m_offset = 8;
        block.m_streams[1].m_renderDataType = &PRenderDataType::s_colorMask;
        block.m_streams[1].m_type = PTYPEID_FLOAT32X2;
        const double* sines = GetSineTable();
        // The mask with 4095 wraps the index, so the cosine lookups, which add a quarter turn and
        // reach 1.25 turns, stay inside the table: index 5120 becomes 1024.
        auto sine = [&](double angle) { return float(sines[int32_t(angle * 4096.0 / kTwoPi) & 4095]); };
        float vertices[kCircleVertices * 4] = {0.0f, 0.0f, 1.0f, 0.0f};
        // Rounded to float, the full turn lies slightly above the double value. Steps that should
        // hit a whole table index, such as 3072 at i = 7, therefore land just over it, and
        // truncation does not drop them to the entry below.
        double angle = float(kTwoPi);
        // The angle falls by 1/24 turn per point, starting at (0, 0.5). The seventh point, at
        // three quarters of a turn, is (-0.5, 0), so the rim runs counterclockwise with y up.
        for (uint32_t i = 1; i <= 24; ++i, angle -= kTwoPi / 24.0) {
            vertices[i * 4 + 0] = 0.5f * sine(angle);
            vertices[i * 4 + 1] = 0.5f * sine(angle + kTwoPi / 4.0);
            vertices[i * 4 + 2] = 0.0f;
            vertices[i * 4 + 3] = 1.0f;
        }
        // Vertex 25 repeats the first rim point; without it the fan would lack its last slice.
        const float closing[4] = {0.5f * sine(0.0), 0.5f * sine(kTwoPi / 4.0), 0.0f, 1.0f};
        std::memcpy(&vertices[25 * 4], closing, sizeof closing);
        VertexWrite write(block);
        if (void* at = write.Begin()) {
            std::memcpy(at, vertices, sizeof vertices);
            write.Queue(m_services);
        }
    }
    // The mesh only wraps the member segment as an external array. That is why the destructor
    // clears the mesh's pointer and count by hand.
    m_circleMesh.m_meshSegments.setToExternalArrayWrapper(&m_circleSegment, 1);
    m_circleInstance = CreateMeshInstance(m_cluster, &m_circleMesh, &m_circleMaterials);
    UseCircleMaterial(NeededEffect(m_clusters, "Shaders/Circle.cgfx"));

    BuildRing(m_quad, kQuadBlocks);
    BuildRing(m_triangle, kTriangleBlocks);
    UseQuadMaterial(NeededEffect(m_clusters, "Shaders/Quad.cgfx"));
}

// The instance goes first because it was built on the mesh, then the mesh lets go of the wrapped
// segment, and only then are the segment's buffers released.
ShapeDrawingManager::~ShapeDrawingManager() {
    DestroyMeshInstance(m_cluster, m_circleInstance);
    m_circleMesh.m_meshSegments.m_els = nullptr;
    m_circleMesh.m_meshSegments.m_count = 0;
    ReleaseSegmentBuffers(m_circleSegment);
    FreeRing(m_quad);
    FreeRing(m_triangle);
}

// Blocks are constructed in place in raw memory, so FreeRing has to run their destructors itself.
// If the allocation fails the ring gets no blocks, and BeginRingShape then turns its shapes away.
void ShapeDrawingManager::BuildRing(Ring& ring, int32_t count) {
    void* memory = PMemory::Allocate(sizeof(PMeshSegment) * uint32_t(count), 16);
    if (!memory) {
        PTTYCallback::Printf(PLOG_ERROR, "ShapeDrawingManager: no memory for a ring of %d blocks\n", count);
        return;
    }
    ring.blocks = static_cast<PMeshSegment*>(memory);
    ring.count = count;
    for (int32_t i = 0; i < count; ++i) {
        PMeshSegment* segment = new (&ring.blocks[i]) PMeshSegment();
        segment->m_materialIndex = 0;
        segment->m_matrixIndex = -1;
        segment->m_primitiveType = 6;  // unused until first drawn
    }
    // The mesh covers block 0 only; EndRingShape hands DrawSegment the block that is really to be
    // drawn.
    ring.mesh.m_meshSegments.setToExternalArrayWrapper(&ring.blocks[0], 1);
    ring.instance = CreateMeshInstance(m_cluster, &ring.mesh, &ring.materials);
}

void ShapeDrawingManager::FreeRing(Ring& ring) {
    DestroyMeshInstance(m_cluster, ring.instance);
    ring.instance = nullptr;
    ring.mesh.m_meshSegments.m_els = nullptr;
    ring.mesh.m_meshSegments.m_count = 0;
    if (!ring.blocks) return;
    for (int32_t i = 0; i < ring.count; ++i) {
        ReleaseSegmentBuffers(ring.blocks[i]);
        ring.blocks[i].~PMeshSegment();
    }
    PMemory::Free(ring.blocks);
    ring.blocks = nullptr;
}

// One material serves both rings, so lines, rectangles and triangles are shaded by the same
// effect.
void ShapeDrawingManager::UseQuadMaterial(PMaterial* material) {
    SetMaterial(m_quad.materials, material);
    SetMaterial(m_triangle.materials, material);
}

// The parameter handles belong to this material and are looked up again on each change, because
// DrawCircleColored writes through them.
void ShapeDrawingManager::UseCircleMaterial(PMaterial* material) {
    m_circleMaterial = material;
    SetMaterial(m_circleMaterials, material);
    m_posSize = FindParameter(material, "PosSize");
    m_colour1 = FindParameter(material, "Color1");
    m_colour2 = FindParameter(material, "Color2");
}

// Leaves alpha as it is; SetAlpha is its counterpart. The stored colour is used by DrawRectangle
// and DrawCircle, while the Colored variants take their own.
void ShapeDrawingManager::SetColor(float red, float green, float blue) {
    m_colour[0] = red;
    m_colour[1] = green;
    m_colour[2] = blue;
}

void ShapeDrawingManager::SetAlpha(float alpha) { m_colour[3] = alpha; }

// Each half flips between 0 and half the ring: with 8 blocks the start goes 0, 4, 0. Blocks filled
// in the previous frame are thus not overwritten during this one.
void ShapeDrawingManager::BeginFrame() {
    m_quad.used = 0;
    m_quad.half = kQuadBlocks / 2 - m_quad.half;
    m_triangle.used = 0;
    m_triangle.half = kTriangleBlocks / 2 - m_triangle.half;
    m_quad.loggedFull = m_triangle.loggedFull = m_loggedScratch = false;
}

// Writes seven floats, position then colour, and returns the place for the next vertex. A null
// colour means opaque white. The caller has already negated y.
float* ShapeDrawingManager::WriteVertex(float* out, float x, float y, float z, const float* colour) {
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!colour) colour = kWhite;
    out[0] = x;
    out[1] = y;
    out[2] = z;
    std::memcpy(out + 3, colour, 4 * sizeof(float));
    return out + 7;
}

// Reserves the next block of the current half and returns scratch memory for its vertices, or null
// if the shape must be dropped. The sprite flush comes before any test, so order holds even for a
// dropped shape. Callers may use the block only when the result is not null.
float* ShapeDrawingManager::BeginRingShape(Ring& ring, uint32_t vertices, PMeshSegment*& block) {
    m_sprites.Flush();
    m_services.ActivateRenderTarget();
    // One frame may use only its own half: a ring of 8 blocks accepts 4 shapes, and the fifth is
    // dropped with one log line per frame.
    if (!ring.blocks || ring.used >= ring.count / 2) {
        if (!ring.loggedFull) {
            ring.loggedFull = true;
            PTTYCallback::Printf(PLOG_ERROR, "ShapeDrawingManager: more than %d shapes of a kind this frame; the rest are dropped\n",
                                 ring.count / 2);
        }
        return nullptr;
    }
    block = &ring.blocks[ring.half + ring.used];
    ++ring.used;
    block->m_primitiveType = PPRIMITIVE_TRIANGLE_STRIP;
    // A block gets its layout the first time it is used and keeps it. There is room for four
    // vertices, so the same code serves triangles and quads.
    if (block->m_vertexData.getCount() == 0) {
        if (block->m_vertexData.resize(1) != PE_NOERROR || block->m_vertexData[0].setLayout(kShapeStride, 4, 2) != PE_NOERROR)
            return nullptr;
        PDataBlockGL& data = block->m_vertexData[0];
        data.m_streams[0].m_offset = 0;
        data.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
        data.m_streams[0].m_type = PTYPEID_FLOAT32X3;
        data.m_streams[1].m_offset = 12;
        data.m_streams[1].m_renderDataType = &PRenderDataType::s_color;
        data.m_streams[1].m_type = PTYPEID_FLOAT32X4;
    }
    block->m_vertexData[0].m_elementCount = vertices;
    auto* bytes = static_cast<float*>(m_services.TakeFrameScratch(kShapeBytes));
    if (!bytes && !m_loggedScratch) {
        m_loggedScratch = true;
        PTTYCallback::Printf(PLOG_ERROR, "ShapeDrawingManager: the frame scratch block is full; a shape is skipped\n");
    }
    return bytes;
}

// The buffers are created on a block's first draw and reused afterwards, so later frames only
// upload.
void ShapeDrawingManager::EndRingShape(Ring& ring, PMeshSegment& block, const float* bytes) {
    PDataBlockGL& data = block.m_vertexData[0];
    if (!data.isCreated()) m_port.CreateVertexBuffers(data);
    m_port.UploadVertexData(data, bytes, kShapeBytes);
    if (ring.instance) DrawSegment(m_port, *ring.instance, ring.mesh, block);
}

void ShapeDrawingManager::DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const float* c1,
                                       const float* c2, const float* c3) {
    PMeshSegment* block = nullptr;
    float* bytes = BeginRingShape(m_triangle, 3, block);
    if (!bytes) return;
    const float z = m_sprites.GetDrawingZ();
    float* out = WriteVertex(bytes, x1, -y1, z, c1);
    out = WriteVertex(out, x2, -y2, z, c2);
    WriteVertex(out, x3, -y3, z, c3);
    EndRingShape(m_triangle, *block, bytes);
}

// Colours run clockwise from the top left, but a strip needs both top corners and then both bottom
// ones, hence c4 before c3. For x 10, y 20, width 30, height 40 the corners are (10, -20), (40,
// -20), (10, -60) and (40, -60).
void ShapeDrawingManager::DrawRectangleColored(float x, float y, float width, float height, const float* c1,
                                               const float* c2, const float* c3, const float* c4) {
    PMeshSegment* block = nullptr;
    float* bytes = BeginRingShape(m_quad, 4, block);
    if (!bytes) return;
    const float z = m_sprites.GetDrawingZ(), top = -y;
    float* out = WriteVertex(bytes, x, top, z, c1);
    out = WriteVertex(out, x + width, top, z, c2);
    out = WriteVertex(out, x, top - height, z, c4);
    WriteVertex(out, x + width, top - height, z, c3);
    EndRingShape(m_quad, *block, bytes);
}

void ShapeDrawingManager::DrawRectangle(float x, float y, float width, float height) {
    DrawRectangleColored(x, y, width, height, m_colour, m_colour, m_colour, m_colour);
}

// The width extends to one side of the line, not half to each. From (0, 0) to (10, 0) with width 2
// the strip covers (0, 0), (10, 0), (0, 2) and (10, 2) in the space where y points up.
void ShapeDrawingManager::DrawLineWidthColored(float x1, float y1, float x2, float y2, float width, const float* c1,
                                               const float* c2) {
    const float dx = x2 - x1, dy = -y2 + y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN length is caught too. Past this point the division by
    // length is well defined.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        m_sprites.Flush();  // the order of drawing holds even for a line that draws nothing
        return;
    }
    PMeshSegment* block = nullptr;
    float* bytes = BeginRingShape(m_quad, 4, block);
    if (!bytes) return;
    const float nx = -dy * width / length, ny = dx * width / length;
    const float z = m_sprites.GetDrawingZ();
    float* out = WriteVertex(bytes, x1, -y1, z, c1);
    out = WriteVertex(out, x2, -y2, z, c2);
    out = WriteVertex(out, x1 + nx, -y1 + ny, z, c1);
    WriteVertex(out, x2 + nx, -y2 + ny, z, c2);
    EndRingShape(m_quad, *block, bytes);
}

void ShapeDrawingManager::DrawLineColored(float x1, float y1, float x2, float y2, const float* c1, const float* c2) {
    DrawLineWidthColored(x1, y1, x2, y2, 1.0f, c1, c2);
}

// The mesh rim has radius 0.5, so the size passed is the diameter: radius 8 gives 16. A null
// colour keeps the parameter's previous value, unlike the ring shapes, where null means white.
void ShapeDrawingManager::DrawCircleColored(float x, float y, float radius, const float* centre, const float* rim) {
    m_sprites.Flush();
    m_services.ActivateRenderTarget();
    if (m_circleMaterial) {
        const float posSize[4] = {x, -y, m_sprites.GetDrawingZ(), 2.0f * radius};
        WriteParameter(m_circleMaterial, m_posSize, posSize, sizeof posSize);
        if (centre) WriteParameter(m_circleMaterial, m_colour1, centre, 4 * sizeof(float));
        if (rim) WriteParameter(m_circleMaterial, m_colour2, rim, 4 * sizeof(float));
    }
    if (m_circleInstance) m_port.RenderMeshInstance(*m_circleInstance, &m_circleMaterials);
}

void ShapeDrawingManager::DrawCircle(float x, float y, float radius) { DrawCircleColored(x, y, radius, m_colour, m_colour); }

// The flush must precede the pass change, or sprites already batched would be drawn with the new
// blend mode.
void ShapeDrawingManager::SetBlend(const char* passName) {
    m_sprites.Flush();
    m_port.SetCurrentPass(PSceneRenderPassType::FindOrCreateDynamic(passName));
}

void ShapeDrawingManager::SetBlendNormal() { SetBlend("KV_BlendNormal"); }
void ShapeDrawingManager::SetBlendAdditive() { SetBlend("KV_BlendAdditive"); }
void ShapeDrawingManager::SetBlendSubtractive() { SetBlend("KV_BlendSubtractive"); }

}  // namespace vgm
