// The render thread's view of the geometry module: dynamic meshes and the
// per-instance flag of render data types.
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Geometry/PDynamicMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PRenderInterface.h"

namespace {
bool IsPerInstanceStream(const PVertexStream& stream) {
  return stream.m_renderDataType && stream.m_renderDataType->m_perInstance;
}

const PDynamicMeshOperations kDynamicMeshes = {
    // The dynamic streams of the segment: the recording keeps a block slot for
    // each, the groups' blocks first and empty slots after them.
    [](const PDynamicMesh& mesh, uint32_t segment) {
      return mesh.countSegmentStreamGroups(segment) ? mesh.m_segments[segment].m_streamCount : 0u;
    },
    [](const PDynamicMesh& mesh, uint32_t segment) {
      return segment < mesh.m_segments.getCount() && mesh.m_segments[segment].m_indexCount != 0;
    },
    [](const PDynamicMesh&, uint32_t, const PDataBlockGL& block) {
      for (const PVertexStream& stream : block.m_streams)
        if (IsPerInstanceStream(stream)) return true;
      return false;
    },
    [](PDynamicMesh& mesh, uint32_t segment, PPreprocessRingBufferBlock* data, PDataBlockGL** blocks,
       PIndexDataBlockGL* indexBlock) {
      return mesh.startSegmentGeneration(segment, data ? data->data() : nullptr, blocks, indexBlock);
    },
    [](PDynamicMesh& mesh, void* job) { mesh.waitForGeneration(job); },
    [](PDynamicMesh& mesh, uint32_t segment, PPreprocessRingBufferBlock* data) {
      mesh.discardSegmentData(segment, data);
    },
};
}  // namespace

// Installed by the rendering module's start-up.
void InstallGeometryDrawOperations() {
  SetDynamicMeshOperations(&kDynamicMeshes);
  PRenderInterface::SetPerInstanceTest(&IsPerInstanceStream);
}
