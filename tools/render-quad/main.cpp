// render-quad OUT.ppm: clears a 64 x 64 window to dark grey and draws one
// quad over pixels 16-47 through the render thread: a 2 x 2 checker (row 0
// red, green; row 1 blue, white; nearest filtering; texel (0,0) bottom left)
// times a material colour (1, 0.5, 1, 1), from GL vertex and index blocks
// and an effect made by the effect builder (GLSL programs), recorded as the
// draws of a mesh instance. Reads the frame back before presenting, writes it
// as a binary PPM (top row first) and prints "x y r g b" for five pixels
// (y counted from the bottom).
//
// Exit status: 0 done, 1 failed, 2 wrong arguments.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PTypeID.h"
#include "clusterwriter/EffectBuilder.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/AtomicFile.h"
#include "kxtool/Usage.h"

namespace {

// Side of the window in pixels, also used for the viewport, the pixel buffer and the PPM header.
// The quad spans the middle half, 64 / 4 = 16 up to 47, so the probe positions in Run depend on
// this value too.
constexpr int kSize = 64;

// Positions are already in clip space and pass through without a matrix. The attribute names have
// to match the stream names in BuildQuadEffect.
const char* kVertex = R"(
attribute vec2 position;
attribute vec2 uv;
varying vec2 vUv;
void main() { vUv = uv; gl_Position = vec4(position, 0.0, 1.0); }
)";
// The uniform names have to match the parameter names in BuildQuadEffect and those used to set the
// material in Run. The product halves green: a texel of 255 gives about 128.
const char* kFragment = R"(
uniform sampler2D checker;
uniform vec4 materialColor;
varying vec2 vUv;
void main() { gl_FragColor = texture2D(checker, vUv) * materialColor; }
)";

// The quad's effect, made by the effect builder: one pass, the checker and
// the colour as material parameters, two streams.
std::unique_ptr<kxcw::BuiltEffect> BuildQuadEffect(std::string& error) {
  kxcw::EffectPassDesc pass;
  pass.vertexSource = kVertex;
  pass.fragmentSource = kFragment;
  // The order counts: Run gives stream 0 the vertex render type and stream 1 the ST type by index.
  // Both are pairs of floats, like the vec2 attributes.
  pass.streams = {{"position", PTYPEID_FLOAT32X2}, {"uv", PTYPEID_FLOAT32X2}};
  pass.parameters = {{"materialColor", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment},
                     {"checker", 66, PTYPEID_UNSET, 0, 1, kxcw::Stage::Fragment}};
  kxcw::EffectDesc desc;
  // One variant with one pass, which is why Run can go straight to variants[0] and its first pass
  // and shader.
  desc.variants.push_back({{}, {pass}});
  return kxcw::BuildEffect(desc, error);
}

// The checker as a 2 x 2 RGBA texture with nearest filtering.
bool MakeChecker(PTexture2D& texture) {
  // The lookup by name needs RegisterTextureFormats to have run; Run calls it well before this.
  const PTextureFormatBase* rgba = PTextureFormatBase::FindByName("RGBA8");
  if (!rgba || texture.setDimensions(2, 2, rgba, 0) != PE_NOERROR) return false;
  texture.m_textureFlags = 0;
  texture.updateMaxMipLevel();
  if (texture.createGLTextures() != PE_NOERROR) return false;
  PTextureMapInfo info;
  if (texture.map(0, info) != PE_NOERROR) return false;
  const unsigned char rows[2][8] = {{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 255, 255, 255, 255, 255}};
  // A row holds 2 texels of 4 bytes, 8 in all, but the next one starts a row pitch further on,
  // which may be more than 8.
  for (int y = 0; y < 2; ++y)
    std::copy(rows[y], rows[y] + 8, static_cast<unsigned char*>(info.m_levels[0].m_address) + y * info.m_levels[0].m_rowPitch);
  texture.unmap(0, info);
  return true;
}

// Sets up window, GL functions, render interface, render thread and renderer in that order, as
// each needs the ones before. Drawing is only recorded here and happens on the render thread after
// submitCommands, so results may be read only after WaitForRenderThread.
int Run(const std::string& out) {
  PGLWindowRecord window{};
  std::string error;
  if (PGLContextHelper::OpenWindow("render-quad", kSize, kSize, false, &window, &error) != PE_NOERROR) {
    std::fprintf(stderr, "render-quad: no window: %s\n", error.c_str());
    return 1;
  }
  const PGLDispatch* live = PGL::LoadFromCurrentContext(&error);
  if (!live) {
    std::fprintf(stderr, "render-quad: %s\n", error.c_str());
    PGLContextHelper::CloseWindow(&window);
    return 1;
  }
  PGL::Install(live);
  // A GL context can be current on only one thread at a time, so this thread lets go of it before
  // the render interface and the render thread work with it.
  PGLContextHelper::MakeCurrent(window.m_view, nullptr);
  RegisterTextureFormats();
  PRenderInterface& ri = PRenderInterface::GetInstance();
  {
    // The lock is held for the setup alone and is released at the end of this block, before the
    // render thread starts.
    PRenderInterfaceLock lock;
    if (ri.initialize(&window) != PE_NOERROR) {
      std::fprintf(stderr, "render-quad: the render interface did not start\n");
      return 1;
    }
    ri.setBackBufferSize(kSize, kSize);
  }
  startRenderThread(PRenderThread::GetInstance());
  // The renderer records its commands into this block but does not free it; Run does so after the
  // renderer has terminated.
  auto* memory = static_cast<unsigned char*>(PMemory::Allocate(PRenderer::kCommandMemoryBytes, 16));
  auto renderer = std::make_unique<PRenderer>(nullptr);
  renderer->initialize(memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes);

  InstallShaderDrawOperations();
  std::unique_ptr<kxcw::BuiltEffect> effect = BuildQuadEffect(error);
  PCluster cluster;
  PMaterial* material = effect ? PMaterial::CreateInCluster(effect->variants[0].get(), &cluster) : nullptr;
  PTexture2D checker;
  PSamplerState nearest;
  nearest.setMinFilter(PSamplerStateBase::Nearest);
  nearest.setMagFilter(PSamplerStateBase::Nearest);
  const float color[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  // From here on a failure sets the status instead of returning, so that the shutdown at the end
  // still stops the render thread and closes the window.
  int status = 0;
  std::vector<unsigned char> rgb(kSize * kSize * 3, 0);
  if (!effect || !material) {
    std::fprintf(stderr, "render-quad: the effect could not be built: %s\n", error.c_str());
    status = 1;
  } else if (!MakeChecker(checker) || !kxcw::SetMaterialTexture(*material, "checker", &checker, &nearest) ||
             !kxcw::SetMaterialValue(*material, "materialColor", color, 4)) {
    std::fprintf(stderr, "render-quad: the material could not be set up\n");
    status = 1;
  } else {
    // The builder names streams only; the draw path finds blocks by render data type.
    PShader& shader = effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0];
    shader.m_streamDefinitionsForPasses[0].m_renderType = &PRenderDataType::s_vertex;
    shader.m_streamDefinitionsForPasses[1].m_renderType = &PRenderDataType::s_ST;
    // Pixels 16-47: clip space -0.5 to 0.5; texel (0,0) bottom left.
    const float vertices[16] = {-0.5f, -0.5f, 0, 0, 0.5f, -0.5f, 1, 0, -0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 1, 1};
    // Two triangles share the edge between vertices 1 and 2, and both run counterclockwise: 0, 1,
    // 2 and 2, 1, 3.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    PMesh mesh;
    mesh.m_meshSegments.resize(1);
    PMeshSegment& segment = mesh.m_meshSegments[0];
    segment.m_primitiveType = 2;
    segment.m_vertexData.resize(1);
    PDataBlockGL& vertexBlock = segment.m_vertexData[0];
    // A vertex is 4 floats, x y u v, so 16 bytes; the 64 bytes of data hold 4 of them, in 2
    // interleaved streams. The second stream starts at byte 8, behind the two position floats.
    vertexBlock.setLayout(16, 4, 2);
    vertexBlock.m_dataSize = sizeof vertices;
    vertexBlock.m_streams[0].m_type = PTYPEID_FLOAT32X2;
    vertexBlock.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
    vertexBlock.m_streams[1].m_type = PTYPEID_FLOAT32X2;
    vertexBlock.m_streams[1].m_renderDataType = &PRenderDataType::s_ST;
    vertexBlock.m_streams[1].m_offset = 8;
    PIndexDataBlockGL& indexBlock = segment.m_indexData;
    indexBlock.m_dataSize = sizeof indices;
    indexBlock.m_elementCount = 6;
    // The largest index used, 3, since the 4 vertices are numbered from 0.
    indexBlock.m_maximumIndex = 3;
    indexBlock.m_type = 12;
    mesh.m_defaultMaterials.m_materials.resizeWithPreserve(1);
    mesh.m_defaultMaterials.m_materials[0] = material;
    PMeshInstance quad(&mesh);

    PRenderer& r = *renderer;
    // The buffers have to exist before data is uploaded to them. Both arrays stay in scope beyond
    // WaitForRenderThread, so they are still there when the recorded uploads are carried out.
    r.createVertexBuffers(&vertexBlock);
    r.createIndexBuffers(&indexBlock);
    r.uploadVertexData(&vertexBlock, vertices, sizeof vertices);
    r.uploadIndexData(&indexBlock, indices, sizeof indices);
    r.setViewport(0, 0, kSize, kSize);
    // All three colour bytes are 0x20, so the background probe prints 32 32 32.
    r.setClearColorPacked(0xFF202020u);
    r.beginScene(kClearColor | kClearDepth);
    r.setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    // A failure here does not leave the frame half recorded: the scene is still ended and
    // submitted, and the status keeps the file from being written.
    if (r.renderMeshInstance(quad, quad.m_materialSet, nullptr) != PE_NOERROR) {
      std::fprintf(stderr, "render-quad: the quad could not be recorded\n");
      status = 1;
    }
    // Recorded before the swap, because the back buffer's contents are undefined after it. The
    // bytes are in `rgb` only once WaitForRenderThread has returned.
    r.readPixels(rgb.data());
    r.endScene();
    r.swapBuffers();
    r.submitCommands();
    WaitForRenderThread();
    {
      // The render thread has finished the draw, so the buffers can go, and they must go before
      // the mesh that owns the blocks leaves scope.
      PRenderInterfaceLock lock;
      vertexBlock.releaseBuffers();
      indexBlock.releaseBuffers();
    }
  }

  if (status == 0) {
    std::string ppm = "P6\n" + std::to_string(kSize) + " " + std::to_string(kSize) + "\n255\n";
    // GL returns the bottom row first and a PPM starts with the top one, so row 63 is written
    // first.
    for (int y = kSize - 1; y >= 0; --y)
      ppm.append(reinterpret_cast<const char*>(&rgb[y * kSize * 3]), kSize * 3);
    if (!kxplat::WriteFileAtomically(out, ppm, &error)) {
      std::fprintf(stderr, "render-quad: %s\n", error.c_str());  // "cannot write FILE: why"
      status = 1;
    }
    // The centres of the quad's four quarters, then a background pixel. The quad covers 16-47 and
    // its halves meet at 32, so the centres lie at 24 and 40: red and dimmed green below, blue and
    // white with dimmed green above.
    const int probes[5][2] = {{24, 24}, {40, 24}, {24, 40}, {40, 40}, {4, 4}};
    for (const auto& p : probes) {
      // Three bytes a pixel, rows from the bottom: (40, 24) starts at (24 * 64 + 40) * 3 = 4728.
      const unsigned char* px = &rgb[(p[1] * kSize + p[0]) * 3];
      std::printf("%d %d %d %d %d\n", p[0], p[1], px[0], px[1], px[2]);
    }
  }

  // The texture goes while the render thread still runs, and the submit and wait after it let
  // pending work finish before the thread is stopped.
  checker.releaseGLTextures();
  renderer->submitCommands();
  WaitForRenderThread();
  PRenderThread::GetInstance().stop();
  renderer->terminate();
  // Takes back what InstallShaderDrawOperations set up, once nothing more is drawn.
  SetDrawPassOperations(nullptr);
  {
    PRenderInterfaceLock lock;
    // The effect and the sampler state are released while the render interface is still up;
    // terminating it comes last.
    effect.reset();
    nearest.release();
    ri.terminate();
  }
  PMemory::Free(memory);
  PGL::Install(nullptr);
  PGLContextHelper::CloseWindow(&window);
  UnregisterTextureFormats();
  return status;
}

}  // namespace

constexpr const char* kUsage = "usage: render-quad OUT.ppm\n";

int main(int argc, char** argv) {
  kxtool::Arguments args(argc, argv);
  if (args.Help(kUsage)) return 0;
  // Exactly one argument is accepted, and one that looks like a switch is a wrong call rather than
  // a file name.
  if (argc != 2 || args.SwitchAmong({1})) return kxtool::WrongCall(kUsage);
  return Run(argv[1]);
}
