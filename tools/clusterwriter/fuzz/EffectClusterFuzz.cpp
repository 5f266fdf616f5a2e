// Loads an effect cluster damaged as the input says, then draws every pass
// of every variant it finds on the recording GL and program layers. The
// cluster is written once by the object writer from an effect-builder
// effect (two variants, two pass types, switches, tables, texts); the input
// is a list of edits: byte 0 cuts the file (0: whole; else keeps that many
// 256ths), then each group of four bytes xors byte 3 into the file at the
// 24-bit offset of bytes 0-2 (modulo the size).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "EditList.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PShaderPassUpload.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/EffectBuilder.h"

namespace {

class QuietSink : public PTTYCallback {
 public:
  int output(int, const char*) override { return 0; }
};

kxcw::EffectPassDesc Pass(const char* type) {
  kxcw::EffectPassDesc d;
  d.passType = type;
  d.vertexSource = "attribute vec2 position; attribute vec4 color; uniform vec4 scale; uniform vec4 offsets[3];\n"
                   "void main() { gl_Position = vec4(position * scale.xy + offsets[0].xy, 0.0, 1.0); }\n";
  d.fragmentSource = "uniform vec4 tint; uniform sampler2D image;\n"
                     "void main() { gl_FragColor = tint * texture2D(image, vec2(0.5)); }\n";
  d.streams = {{"position", 1}, {"color", 19}};
  d.parameters = {{"scale", 64, 3, 0, 3, kxcw::Stage::Vertex},
                  {"offsets", 64, 3, 3, 1, kxcw::Stage::Vertex},
                  {"tint", 64, 3, 0, 1, kxcw::Stage::Fragment},
                  {"image", 66, 52, 0, 1, kxcw::Stage::Fragment}};
  return d;
}

struct World {
  QuietSink sink;
  PGLRecorder gl;
  kxcg::CgRecorder cg;
  std::vector<uint8_t> file;
  std::vector<unsigned char> blocks[4];

  World() {
    PTTYCallback::SetCurrent(&sink);
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PGeometry::PUtilityGeometry::GetModule();
    PRendering::Install();
    PEngine::Initialize();
    gl.install();
    PRenderInterface::GetInstance().resetForTesting();
    {
      PRenderInterfaceLock lock;
      PRenderInterface::GetInstance().initialize(nullptr);
    }
    kxcw::EffectDesc desc;
    desc.file = "fuzz.fx";
    desc.variants.push_back({{{"Blend", "Normal"}}, {Pass("Opaque"), Pass("Transparent")}});
    desc.variants.push_back({{{"Blend", "Add"}}, {Pass("Opaque")}});
    std::string error;
    auto effect = kxcw::BuildEffect(desc, error);
    if (effect) kxcw::WriteEffectCluster(effect->effect, file, error);
    for (auto& b : blocks) b.assign(0x10000 + 1024, 0);
  }
};

void DrawAll(PEffect& effect, World& world) {
  PShaderPassBindingState state;
  state.m_renderInterface = &PRenderInterface::GetInstance();
  for (PEffectVariant* variant : effect.m_effectVariants) {
    if (!variant) continue;
    for (const char* type : {"Opaque", "Transparent"}) {
      const PSceneRenderPass* scenePass = variant->getSceneRenderPass(PSceneRenderPassType::Find(type));
      const PShader* shader = scenePass ? scenePass->getShader(0) : nullptr;
      if (!shader) continue;
      for (PShaderPass& pass : shader->m_passes) {
        PShaderPassDraw draw;
        draw.m_pass = &pass;
        for (int s = 0; s < 4; ++s) draw.m_sets[s] = world.blocks[s].data();
        bindPassForDraw(state, draw, nullptr);
        endPassAfterDraw(state, draw);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (world.file.empty()) return 0;
  std::vector<uint8_t> bytes = world.file;
  kxfuzz::CutAndXorEdits(bytes, data, size);
  PCluster cluster;
  Kavex::PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
  if (Kavex::PSerialization::PBinary::loadClusterFromStream(stream, cluster) == PE_NOERROR &&
      cluster.fixupObjectsAfterLoading() == PE_NOERROR) {
    for (PInstanceList* list : PListRange<PInstanceList>(cluster.getInstanceLists()))
      if (list->getClass() == PEffect::GetClassDescriptor())
        for (uint32_t i = 0; i < list->getObjectCount(); ++i)
          if (PBase* object = list->getObject(i)) DrawAll(*static_cast<PEffect*>(object), world);
  }
  cluster.clear();
  world.cg.clear();
  world.gl.clear();
  return 0;
}
