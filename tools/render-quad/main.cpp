// render-quad OUT.ppm: clears a 64 x 64 window to dark grey and draws one
// quad over pixels 16-47 through the render thread: a 2 x 2 checker (row 0
// red, green; row 1 blue, white; nearest filtering; texel (0,0) bottom left)
// times a material colour (1, 0.5, 1, 1), from GL vertex and index blocks
// and a GLSL program pair. Reads the frame back before presenting, writes it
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
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "kxplat/AtomicFile.h"

namespace {

constexpr int kSize = 64;

const char* kVertex = R"(
attribute vec2 position;
attribute vec2 uv;
varying vec2 vUv;
void main() { vUv = uv; gl_Position = vec4(position, 0.0, 1.0); }
)";
const char* kFragment = R"(
uniform sampler2D checker;
uniform vec4 materialColor;
varying vec2 vUv;
void main() { gl_FragColor = texture2D(checker, vUv) * materialColor; }
)";

// The quad's pass: programs, their names, and where set 3 keeps the streams.
struct QuadPass {
  QuadPass() {
    vertexCode = kVertex;
    fragmentCode = kFragment;
    vertexSource.m_code = &vertexCode;
    fragmentSource.m_code = &fragmentCode;
    vertexNames.m_streamDefinitions.add("position");
    vertexNames.m_streamDefinitions.add("uv");
    const struct {
      uint8_t type;
      const char* name;
    } parameters[] = {{PSPT_TEXTURE, "checker"}, {7, "materialColor"}};
    for (const auto& p : parameters) {
      PShaderParameterDefinitionGL definition;
      definition.m_parameterType = p.type;
      definition.m_name = p.name;
      fragmentNames.m_parameterDefinitions.add(definition);
    }
    vertex.m_streamsAndParameters.resize(PCgBindingGL::RequiredSlots(2, 0));
    fragment.m_streamsAndParameters.resize(PCgBindingGL::RequiredSlots(0, 2));
    streamLocations[0].m_offset = 0;
    streamLocations[1].m_offset = sizeof(PShaderParameterCaptureBufferStream);
  }
  PString vertexCode, fragmentCode;
  PShaderSource vertexSource, fragmentSource;
  PShaderProgramParamsAndStreamsGL vertexNames, fragmentNames;
  PCgBindingVpGL vertex;
  PCgBindingFpGL fragment;
  PShaderParameterCaptureBufferLocation streamLocations[2];
  uint32_t texture = 0;  // GL name of the checker
};
QuadPass* g_pass = nullptr;

const PDrawPassOperations kQuadPass = {
    [](const PShaderPassGL*, PShaderPassBindingState& state) {
      CGcontext context = state.m_renderInterface->getCgContext();
      if (!g_pass->vertex.m_program) g_pass->vertex.create(context, g_pass->vertexNames, g_pass->vertexSource, 1);
      if (!g_pass->fragment.m_program)
        g_pass->fragment.create(context, g_pass->fragmentNames, g_pass->fragmentSource, 2);
      g_pass->vertex.bindProgram();
      g_pass->fragment.bindProgram();
    },
    [](const PShaderPassGL*, PShaderPassBindingState&) {
      for (PCgBindingGL* binding :
           {static_cast<PCgBindingGL*>(&g_pass->vertex), static_cast<PCgBindingGL*>(&g_pass->fragment)}) {
        cgGLUnbindProgram(binding->m_profile);
        cgGLDisableProfile(binding->m_profile);
      }
    },
    [](const PShaderPassGL*, PShaderPassBindingState& state) { bindPassState(state, PShaderPassStateGL()); },
    [](const PShaderPassGL*, PShaderPassBindingState&, void* const* sets, uint32_t set) {
      if (set != 1 || !sets[1]) return;
      cgGLSetParameter4fv(g_pass->fragment.m_uniformCursor->m_parameter, static_cast<const float*>(sets[1]));
      cgUpdateProgramParameters(g_pass->fragment.m_program);
    },
    [](const PShaderPassGL*, PShaderPassBindingState&, void* const*, uint32_t set) {
      if (set != 1) return;
      CGparameter checker = g_pass->fragment.m_textureCursor->m_parameter;
      cgGLSetTextureParameter(checker, g_pass->texture);
      cgGLEnableTextureParameter(checker);
      cgUpdateProgramParameters(g_pass->fragment.m_program);
    },
    [](const PShaderPassGL*, PShaderPassBindingState&, void* const*, uint32_t set) {
      if (set == 1) cgGLDisableTextureParameter(g_pass->fragment.m_textureCursor->m_parameter);
    },
    [](const PShaderPassGL*, PShaderPassBindingState& state, void* const* sets) {
      g_pass->vertex.enableStreams(*state.m_renderInterface, g_pass->streamLocations, 2, sets[3]);
    },
    [](const PShaderPassGL*, PShaderPassBindingState& state, void* const*) {
      g_pass->vertex.disableStreams(*state.m_renderInterface, 2);
    },
    nullptr,
};

// The checker as a 2 x 2 RGBA texture with nearest filtering.
bool MakeChecker(PTexture2D& texture) {
  const PTextureFormatBase* rgba = PTextureFormatBase::FindByName("RGBA8");
  if (!rgba || texture.setDimensions(2, 2, rgba, 0) != PE_NOERROR) return false;
  texture.m_textureFlags = 0;
  texture.updateMaxMipLevel();
  if (texture.createGLTextures() != PE_NOERROR) return false;
  PTextureMapInfo info;
  if (texture.map(0, info) != PE_NOERROR) return false;
  const unsigned char rows[2][8] = {{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 255, 255, 255, 255, 255}};
  for (int y = 0; y < 2; ++y)
    std::copy(rows[y], rows[y] + 8, static_cast<unsigned char*>(info.m_levels[0].m_address) + y * info.m_levels[0].m_rowPitch);
  texture.unmap(0, info);
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  gl.BindTexture(texture.m_glTarget, texture.currentGLTexture());
  gl.TexParameteri(texture.m_glTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(texture.m_glTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.BindTexture(texture.m_glTarget, 0);
  return true;
}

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
  PGLContextHelper::MakeCurrent(window.m_view, nullptr);
  RegisterTextureFormats();
  PRenderInterface& ri = PRenderInterface::GetInstance();
  {
    PRenderInterfaceLock lock;
    if (ri.initialize(&window) != PE_NOERROR) {
      std::fprintf(stderr, "render-quad: the render interface did not start\n");
      return 1;
    }
    ri.setBackBufferSize(kSize, kSize);
  }
  startRenderThread(PRenderThread::GetInstance());
  auto* memory = static_cast<unsigned char*>(PMemory::Allocate(PRenderer::kCommandMemoryBytes, 16));
  auto renderer = std::make_unique<PRenderer>(nullptr);
  renderer->initialize(memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes);

  auto pass = std::make_unique<QuadPass>();
  g_pass = pass.get();
  SetDrawPassOperations(&kQuadPass);
  PTexture2D checker;
  int status = 0;
  std::vector<unsigned char> rgb(kSize * kSize * 3, 0);
  if (!MakeChecker(checker)) {
    std::fprintf(stderr, "render-quad: the checker texture could not be made\n");
    status = 1;
  } else {
    pass->texture = checker.currentGLTexture();
    // Pixels 16-47: clip space -0.5 to 0.5; texel (0,0) bottom left.
    const float vertices[16] = {-0.5f, -0.5f, 0, 0, 0.5f, -0.5f, 1, 0, -0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 1, 1};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    PDataBlockGL vertexBlock;
    vertexBlock.setLayout(16, 4, 2);
    vertexBlock.m_dataSize = sizeof vertices;
    vertexBlock.m_streams[0].m_type = 1;
    vertexBlock.m_streams[1].m_type = 1;
    vertexBlock.m_streams[1].m_offset = 8;
    PIndexDataBlockGL indexBlock;
    indexBlock.m_dataSize = sizeof indices;
    indexBlock.m_elementCount = 6;
    indexBlock.m_maximumIndex = 3;
    indexBlock.m_type = 12;
    PShaderParameterCaptureBufferStream streams[2] = {};
    for (int i = 0; i < 2; ++i) {
      streams[i].m_dataBlock = &vertexBlock;
      streams[i].m_vertexStream = &vertexBlock.m_streams[i];
    }
    alignas(16) float material[4] = {1.0f, 0.5f, 1.0f, 1.0f};

    PRenderer& r = *renderer;
    r.createVertexBuffers(&vertexBlock);
    r.createIndexBuffers(&indexBlock);
    r.uploadVertexData(&vertexBlock, vertices, sizeof vertices);
    r.uploadIndexData(&indexBlock, indices, sizeof indices);
    r.setViewport(0, 0, kSize, kSize);
    r.setClearColorPacked(0xFF202020u);
    r.beginScene(kClearColor | kClearDepth);
    PRenderCommand* record = nullptr;
    if (r.allocateRawCommand(&record) == PE_NOERROR) {
      auto& draw = record->as<PRenderCommandLayout::Draw>();
      draw = PRenderCommandLayout::Draw{};
      draw.m_type = CMD_DRAW;
      draw.m_primitiveType = 2;
      draw.m_indexBlock = &indexBlock;
      draw.m_elementCount = 6;
      draw.m_parameterSets[1] = material;
      draw.m_parameterSets[3] = streams;
      indexBlock.m_buffers[0].addBusy(1);
    }
    r.readPixels(rgb.data());
    r.endScene();
    r.swapBuffers();
    r.submitCommands();
    WaitForRenderThread();
    {
      PRenderInterfaceLock lock;
      vertexBlock.releaseBuffers();
      indexBlock.releaseBuffers();
    }
  }

  if (status == 0) {
    std::string ppm = "P6\n" + std::to_string(kSize) + " " + std::to_string(kSize) + "\n255\n";
    for (int y = kSize - 1; y >= 0; --y)
      ppm.append(reinterpret_cast<const char*>(&rgb[y * kSize * 3]), kSize * 3);
    if (!kxplat::WriteFileAtomically(out, ppm, &error)) {
      std::fprintf(stderr, "render-quad: %s: %s\n", out.c_str(), error.c_str());
      status = 1;
    }
    const int probes[5][2] = {{24, 24}, {40, 24}, {24, 40}, {40, 40}, {4, 4}};
    for (const auto& p : probes) {
      const unsigned char* px = &rgb[(p[1] * kSize + p[0]) * 3];
      std::printf("%d %d %d %d %d\n", p[0], p[1], px[0], px[1], px[2]);
    }
  }

  checker.releaseGLTextures();
  renderer->submitCommands();
  WaitForRenderThread();
  PRenderThread::GetInstance().stop();
  renderer->terminate();
  SetDrawPassOperations(nullptr);
  {
    PRenderInterfaceLock lock;
    pass.reset();
    ri.terminate();
  }
  g_pass = nullptr;
  PMemory::Free(memory);
  PGL::Install(nullptr);
  PGLContextHelper::CloseWindow(&window);
  UnregisterTextureFormats();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: render-quad OUT.ppm\n");
    return 2;
  }
  return Run(argv[1]);
}
