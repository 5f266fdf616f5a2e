// Loads an effect cluster damaged as the input says, then draws every pass
// of every variant it finds on the recording GL and program layers. The
// cluster is written once (FuzzEffect.h); the input
// is a list of edits: byte 0 cuts the file (0: whole; else keeps that many
// 256ths), then each group of four bytes xors byte 3 into the file at the
// 24-bit offset of bytes 0-2 (modulo the size).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "EditList.h"
#include "FuzzEffect.h"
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
    std::string error;
    file = kxfuzz::FuzzEffectCluster(error);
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
