// A frame of the program's start-up under Xvfb drawn by the engine renderer:
// the window installs it as the render host, start-up sizes the renderer
// group to the engine's workers, and a mesh instance recorded through the
// group's contexts shows in the screenshot the test script takes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PEngineRenderHost.h"
#include "Kavex/Framework/PProgram.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PTypeID.h"
#include "clusterwriter/EffectBuilder.h"

namespace {

// Mesa's GL libraries stay loaded for the whole test (see the window test).
const bool kKeepGlLoaded = [] {
  // Runs during static initialisation, before any test. RTLD_NODELETE keeps a loaded library
  // mapped even after its last dlclose, and RTLD_GLOBAL lets libraries loaded later resolve
  // against its symbols. The handles are dropped on purpose, and a name that does not load is
  // passed over, because the results are not checked.
  for (const char* library :
       {"libGLX_mesa.so.0", "libGL.so.1", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  return true;
}();

constexpr int kWidth = 318, kHeight = 200;  // rows of 954 bytes, padded to 956

// Draws a green quad over the middle half of the display on a dark grey
// clear, the quad recorded on the renderer group's workers.
class QuadPainter : public PApplication {
 public:
  QuadPainter() { setTitle("group frame"); }

  // Builds everything the frame needs: effect, material, a one-segment mesh, its instance, then
  // the vertex buffer. A failed effect or material ends it early with PE_UNKNOWN, before the mesh
  // has any segment; exitScene allows for that.
  PResult initScene() override {
    kxcw::EffectPassDesc pass;
    pass.vertexSource = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
    pass.fragmentSource = "uniform vec4 tint; void main() { gl_FragColor = tint; }";
    pass.streams = {{"position", PTYPEID_FLOAT32X2}};
    pass.parameters = {{"tint", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment}};
    kxcw::EffectDesc desc;
    desc.variants.push_back({{}, {pass}});
    std::string error;
    m_effect = kxcw::BuildEffect(desc, error);
    if (!m_effect) return PE_UNKNOWN;
    // The same s_vertex object is set on the mesh's stream below, so the shader's input and the
    // vertex data carry one render type.
    m_effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0].m_streamDefinitionsForPasses[0].m_renderType =
        &PRenderDataType::s_vertex;
    PMaterial* material = PMaterial::CreateInCluster(m_effect->variants[0].get(), &m_cluster);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    if (!material || !kxcw::SetMaterialValue(*material, "tint", green, 4)) return PE_UNKNOWN;
    m_mesh.m_meshSegments.resize(1);
    PMeshSegment& segment = m_mesh.m_meshSegments[0];
    segment.m_primitiveType = 2;
    segment.m_vertexData.resize(1);
    PDataBlockGL& block = segment.m_vertexData[0];
    // Six vertices of 8 bytes (two floats) in one stream: 48 bytes, the size of kVertices.
    block.setLayout(8, 6, 1);
    block.m_dataSize = sizeof kVertices;
    block.m_streams[0].m_type = PTYPEID_FLOAT32X2;
    block.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
    m_mesh.m_defaultMaterials.m_materials.resizeWithPreserve(1);
    m_mesh.m_defaultMaterials.m_materials[0] = material;
    m_instance = std::make_unique<PMeshInstance>(&m_mesh);
    PRenderer& r = engine().renderer();
    r.createVertexBuffers(&block);
    return r.uploadVertexData(&block, kVertices, sizeof kVertices);
  }

  PResult render() override {
    PRenderHost& host = RenderHost();
    host.setViewport({0, 0, kWidth, kHeight});
    host.setScissor({0, 0, kWidth, kHeight});
    host.setClearColor(0.125f, 0.125f, 0.125f, 1.0f);
    PResult result = host.beginScene(true);
    if (result != PE_NOERROR) return result;
    host.setScenePass("Opaque");
    PRendererGroup<PRendererForJobs>& group = getRendererGroup();
    // Kept in a member because the test compares the count only after the program has ended.
    m_workers = group.getWorkerCount();
    PMeshInstance* list[] = {m_instance.get()};
    // The instances are passed as a half-open range, so list + 1 is the end of a list of one.
    result = PRendererForJobs::renderMeshInstances(engine().renderer(), list, list + 1, group.getWorker(0),
                                                   group.getWorkerCount());
    if (result != PE_NOERROR) return result;
    return host.endScene();
  }

  PResult exitScene() override {
    // The order matters: recorded commands are submitted and waited for first, so nothing still
    // drawing uses the buffers that are released under the lock below.
    RenderHost().submitCommands();
    RenderHost().waitForRenderThread();
    PRenderInterfaceLock lock;
    // The mesh has no segment when initScene returned early, and indexing it would then be out of
    // range.
    if (m_mesh.m_meshSegments.getCount() != 0) m_mesh.m_meshSegments[0].m_vertexData[0].releaseBuffers();
    // The instance goes before the effect, since it refers to the mesh, whose default material was
    // created from the effect's variant.
    m_instance.reset();
    m_effect.reset();
    return PE_NOERROR;
  }

  uint32_t m_workers = 0;

 private:
  // An unchecked downcast: it holds only while the installed render host is the engine's.
  static PEngineRenderHost& engine() { return static_cast<PEngineRenderHost&>(RenderHost()); }
  // Two triangles sharing a diagonal, from -0.5 to 0.5 on both axes. On 318 by 200 pixels that
  // covers x from 79.5 to 238.5 and y from 50 to 150.
  static constexpr float kVertices[12] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f,
                                          -0.5f, 0.5f,  0.5f, -0.5f, 0.5f,  0.5f};
  std::unique_ptr<kxcw::BuiltEffect> m_effect;
  PCluster m_cluster;
  PMesh m_mesh;
  std::unique_ptr<PMeshInstance> m_instance;
};

TEST(GroupFrame, AQuadRecordedOnTheWorkersShowsInTheScreenshot) {
  PRendering::Install();
  const std::string home = getenv("HOME");
  const std::string script = home + "/group.txt", shot = home + "/group.bmp";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(script) << "Frames(3)\nRenderFrame(" << shot << ")\nQuit()\n";
  QuadPainter application;
  application.setWindowSize(kWidth, kHeight);
  std::string option = "-script=" + script;
  char name[] = "group";
  char* argv[] = {name, option.data(), nullptr};
  ASSERT_EQ(RunApplicationProgram(2, argv, application), 0);

  // One context per engine worker, so the batches went to the workers.
  EXPECT_GE(application.m_workers, 1u);
  EXPECT_EQ(application.m_workers, PThreadPool::GetWorkerThreadCount());
  std::ifstream in(shot, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string file = s.str();
  // Rounds 954 up to a multiple of four: 957 with the two low bits cleared is 956.
  const size_t pitch = (kWidth * 3 + 3) & ~3u;
  ASSERT_EQ(file.size(), 54 + pitch * kHeight);
  // Reads three bytes as stored, after the 54 header bytes and with rows counted from the bottom.
  // For x 159, y 100 the offset is 54 + 95600 + 477 = 96131.
  auto pixel = [&](int x, int yFromBottom) {
    const size_t at = 54 + static_cast<size_t>(yFromBottom) * pitch + static_cast<size_t>(x) * 3;
    return std::to_string(static_cast<uint8_t>(file[at])) + "," +
           std::to_string(static_cast<uint8_t>(file[at + 1])) + "," +
           std::to_string(static_cast<uint8_t>(file[at + 2]));
  };
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), "0,255,0");  // the quad (BGR)
  // The clear value 0.125 times 255 is 31.875, which rounds to 32. Both corner pixels lie outside
  // the quad.
  EXPECT_EQ(pixel(4, 4), "32,32,32");                    // the clear around it
  EXPECT_EQ(pixel(kWidth - 5, kHeight - 5), "32,32,32");
}

}  // namespace
