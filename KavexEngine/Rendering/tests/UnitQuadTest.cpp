// The unit quad on the recording GL table: a failed mapping writes nothing,
// and clearing releases the quad's GL buffers before the mesh goes.
#include <gtest/gtest.h>

#include "../../Rendering/tests/RenderTestSupport.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PUtilitySprite.h"

namespace {

using PSprite::PUtilitySprite;

class UnitQuad : public RendererFixture {
 protected:
  void SetUp() override {
    gl.install();
    RendererFixture::SetUp();
  }
  void TearDown() override {
    PUtilitySprite::GetModule().ClearUnitQuadMesh();
    RendererFixture::TearDown();
  }
  PGLRecorder gl;
};

// A table whose mappings fail (after `allowed` successful ones).
int s_allowedMaps = 0;
void* GLAPIENTRY FailingMapBuffer(GLenum, GLenum) {
  static unsigned char scratch[64];
  return s_allowedMaps-- > 0 ? scratch : nullptr;
}

TEST_F(UnitQuad, AFailedMappingWritesNothingAndLeavesTheRingAsItWas) {
  PUtilitySprite& module = PUtilitySprite::GetModule();
  const PGLDispatch* recorder = &PGL::Get();
  PGLDispatch failing = *recorder;
  failing.MapBuffer = FailingMapBuffer;
  for (int allowed : {0, 1}) {  // the index buffer fails, then the vertex buffer
    module.ClearUnitQuadMesh();
    PGL::Install(&failing);
    s_allowedMaps = allowed;
    PMesh* mesh = module.BuildUnitQuadMesh();
    PGL::Install(recorder);
    ASSERT_EQ(mesh, &module.getUnitQuadMesh()) << "the module's mesh in every case";
    const PMeshSegment& segment = mesh->m_meshSegments[0];
    EXPECT_EQ(segment.m_vertexData[0].m_currentBufferIndex, 0u);
    EXPECT_EQ(segment.m_indexData.m_mapState, 0);
    EXPECT_EQ(segment.m_vertexData[0].m_mapState, 0);
  }
  // With working mappings the same mesh is filled.
  gl.clear();
  module.BuildUnitQuadMesh();
  EXPECT_EQ(gl.count("MapBuffer"), 2u);
  EXPECT_EQ(gl.count("UnmapBuffer"), 2u);
}

TEST_F(UnitQuad, ClearReleasesTheQuadsBuffersFirst) {
  PUtilitySprite& module = PUtilitySprite::GetModule();
  module.BuildUnitQuadMesh();
  const uint32_t vertexBuffer = module.getUnitQuadMesh().m_meshSegments[0].m_vertexData[0].m_buffers[0].m_glBuffer;
  const uint32_t indexBuffer = module.getUnitQuadMesh().m_meshSegments[0].m_indexData.m_buffers[0].m_glBuffer;
  gl.clear();
  module.ClearUnitQuadMesh();
  EXPECT_EQ(module.getUnitQuadMesh().m_meshSegments.getCount(), 0u);
  // The vertex block's buffer goes, then the index block's (each binding 0
  // before its delete); clearing alone would delete nothing.
  EXPECT_EQ(gl.calls(), (std::vector<std::string>{"BindBuffer(34962,0)", "DeleteBuffers(1,ptr)",
                                                 "BindBuffer(34963,0)", "DeleteBuffers(1,ptr)"}));
  EXPECT_NE(vertexBuffer, 0u);
  EXPECT_NE(indexBuffer, 0u);
  // Built again, the quad takes new buffers.
  module.BuildUnitQuadMesh();
  EXPECT_EQ(module.getUnitQuadMesh().m_meshSegments[0].m_vertexData[0].m_dataSize, 32u);
}

}  // namespace
