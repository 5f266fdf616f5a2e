// The sprite module and the unit quad mesh.
#include "Kavex/Rendering/PUtilitySprite.h"

#include <cstring>

#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PSpriteCollection.h"
#include "Kavex/Rendering/PTypeID.h"

namespace PSprite {

namespace {

// Binds the sprite classes for reflection and keeps a unit quad mesh in GL buffers. One module
// object, registered with the engine at the end, owns m_unitQuadMesh. BuildUnitQuadMesh describes
// a single segment, maps its index and vertex blocks and copies the constants in;
// ClearUnitQuadMesh releases the buffers and empties the mesh.
constexpr float kQuadVertices[8] = {-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
// As a strip, the corners run top left, bottom left, top right, bottom right, giving two triangles
// that share the edge from 1 to 2.
constexpr uint16_t kQuadIndices[4] = {0, 1, 2, 3};

template <class T>
void BindOnce() {
  // Classes already bound are skipped, so initialize can be called again.
  if (!T::GetClassDescriptor()->isBound()) T::BindClassDescriptor();
}

}  // namespace

PUtilitySprite& PUtilitySprite::GetModule() {
  static PUtilitySprite module;
  return module;
}

PResult PUtilitySprite::initialize() {
  BindOnce<PSpriteCollection>();
  BindOnce<PSpriteAttributes>();
  BindOnce<PSubTextureInfo>();
  BindOnce<PTextureAtlasInfo>();
  BindOnce<PSpriteAnimationInfo>();
  return PE_NOERROR;
}

PMesh* PUtilitySprite::BuildUnitQuadMesh() {
  PMesh& mesh = m_unitQuadMesh;
  if (mesh.m_meshSegments.resize(1) != PE_NOERROR) {
    PTTYCallback::Printf(PLOG_ERROR, "PUtilitySprite::BuildUnitQuadMesh: no memory for the quad's segment\n");
    // Failures are logged and the mesh is still returned, so a non-null result does not prove that
    // the quad was built.
    return &mesh;
  }
  PMeshSegment& segment = mesh.m_meshSegments[0];
  segment.m_primitiveType = PPRIMITIVE_TRIANGLE_STRIP;
  if (segment.m_vertexData.resize(1) != PE_NOERROR ||
      segment.m_vertexData[0].setLayout(8, 4, 1) != PE_NOERROR) {
    PTTYCallback::Printf(PLOG_ERROR, "PUtilitySprite::BuildUnitQuadMesh: no memory for the quad's vertex block\n");
    return &mesh;
  }
  PDataBlockGL& vertices = segment.m_vertexData[0];
  vertices.m_streams[0].m_offset = 0;
  vertices.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
  // Two floats per corner match kQuadVertices, 32 bytes for the four corners.
  vertices.m_streams[0].m_type = PTYPEID_FLOAT32X2;
  PIndexDataBlockGL& indices = segment.m_indexData;
  indices.m_minimumIndex = 0;
  indices.m_maximumIndex = 3;
  indices.m_elementCount = 4;
  // The type has the same 16-bit width as the elements of kQuadIndices.
  indices.m_type = PTYPEID_UNORM16;

  // Both blocks are mapped before anything is written; a block that cannot
  // be mapped gets nothing, and the other is given back unwritten.
  PDataBlockMapping indexMapping, vertexMapping;
  uint32_t indexEntry = 0, vertexEntry = 0;
  if (indices.beginWrite(indexMapping, indexEntry) != PE_NOERROR) {
    PTTYCallback::Printf(PLOG_ERROR, "PUtilitySprite::BuildUnitQuadMesh: the quad's index buffer cannot be mapped\n");
    return &mesh;
  }
  if (vertices.beginWrite(vertexMapping, vertexEntry) != PE_NOERROR) {
    PTTYCallback::Printf(PLOG_ERROR, "PUtilitySprite::BuildUnitQuadMesh: the quad's vertex buffer cannot be mapped\n");
    indices.unmapAfterWrite(indexEntry);
    // endWrite is not called on this path, so the map state is reset by hand.
    indices.m_mapState = 0;
    return &mesh;
  }
  memcpy(vertexMapping.m_address, kQuadVertices, sizeof kQuadVertices);
  memcpy(indexMapping.m_address, kQuadIndices, sizeof kQuadIndices);
  vertices.endWrite(vertexEntry);
  indices.endWrite(indexEntry);
  return &mesh;
}

void PUtilitySprite::ClearUnitQuadMesh() {
  for (PMeshSegment& segment : m_unitQuadMesh.m_meshSegments) {
    for (PDataBlockGL& block : segment.m_vertexData)
      if (block.isCreated()) block.releaseBuffers();
    if (segment.m_indexData.isCreated()) segment.m_indexData.releaseBuffers();
  }
  // Comes last, because the loop needs the segments to reach their buffers.
  m_unitQuadMesh.clear();
}

}  // namespace PSprite

KX_REGISTER_ENGINE_MODULE(Sprite, PSprite::PUtilitySprite::GetModule())
