// Binds a pass of an effect-builder effect for draws after the input has
// rewritten its location tables (the starts and counts of every set, the
// entries' offsets and data types, the stream locations) and chosen which
// parameter sets a draw has: the upload must stay inside the tables and the
// program's slots whatever loaded data says. Runs on the recording GL and
// program layers; set blocks are zeroed (no resource pointers).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PShaderPassUpload.h"
#include "clusterwriter/EffectBuilder.h"

namespace {

class QuietSink : public PTTYCallback {
 public:
  int output(int, const char*) override { return 0; }
};

const char* kVertex = R"(
attribute vec2 position;
attribute vec4 color;
uniform vec4 offsets[3];
uniform mat4 transform;
uniform vec4 scale;
void main() { gl_Position = transform * vec4(position * scale.xy + offsets[0].xy, 0.0, 1.0); }
)";
const char* kFragment = R"(
uniform vec4 tint;
uniform sampler2D gradient;
void main() { gl_FragColor = tint * texture2D(gradient, vec2(0.5)); }
)";

struct World {
  QuietSink sink;
  PGLRecorder gl;
  kxcg::CgRecorder cg;
  std::unique_ptr<kxcw::BuiltEffect> effect;
  // The pass as built, copied before an input touches it; each run starts from this copy, so edits
  // do not carry over to the next input.
  PShaderPass pristine;
  // Points into the effect, which must therefore live as long as this pointer is used.
  PShaderPass* pass = nullptr;
  std::vector<unsigned char> blocks[4];

  World() {
    PTTYCallback::SetCurrent(&sink);
    gl.install();
    PRenderInterface::GetInstance().resetForTesting();
    {
      PRenderInterfaceLock lock;
      PRenderInterface::GetInstance().initialize(nullptr);
    }
    kxcw::EffectPassDesc d;
    d.vertexSource = kVertex;
    d.fragmentSource = kFragment;
    d.streams = {{"position", 1}, {"color", 19}};
    d.parameters = {{"scale", 64, 3, 0, 3, kxcw::Stage::Vertex},     {"transform", 64, 49, 0, 3, kxcw::Stage::Vertex},
                    {"offsets", 64, 3, 3, 1, kxcw::Stage::Vertex},   {"tint", 64, 3, 0, 1, kxcw::Stage::Fragment},
                    {"gradient", 66, 52, 0, 1, kxcw::Stage::Fragment}};
    kxcw::EffectDesc desc;
    desc.variants.push_back({{}, {d}});
    std::string error;
    effect = kxcw::BuildEffect(desc, error);
    // The description has one variant with one pass, and the builder makes one shader with one
    // shader pass of it, so index 0 is right at every level.
    pass = &effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0].m_passes[0];
    pristine = *pass;
    // A 16-bit offset of at most 65535 still leaves 1025 bytes of the block after it.
    for (auto& b : blocks) b.assign(0x10000 + 1024, 0);
  }
};

// Hands out the input front to back and gives zeros once it runs out, so a short or empty input
// still fills every table.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint16_t u16() {
    uint16_t v = 0;
    // High byte first: 0x12 0x34 gives 0x1234, and a lone last byte 0x12 gives 0x1200.
    for (int i = 0; i < 2; ++i) v = uint16_t(v << 8 | (at < size ? data[at++] : 0));
    return v;
  }
  uint8_t u8() { return at < size ? data[at++] : 0; }
};

// Takes eight bytes for the starts and counts, then three for each entry. The mask keeps start and
// count in 0 to 7 (0x0D becomes 5), so a range ends at 14 at most.
void Rewrite(PShaderPassParameterLocationTypes& table, Reader& in) {
  for (int s = 0; s < 4; ++s) {
    table.m_parameterStart[s] = uint16_t(in.u8() & 7);
    table.m_parameterCount[s] = uint16_t(in.u8() & 7);
  }
  for (PShaderParameterCaptureBufferLocationType& e : table.m_parameterLocations) {
    e.m_offset = in.u16();
    e.m_type = in.u8();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  PShaderPass& pass = *world.pass;
  // Assigned in place, so world.pass stays valid.
  pass = world.pristine;
  Reader in{data, size};
  for (PShaderPassParameterLocationTypes* t : {&pass.m_vertexParameterLocation, &pass.m_fragmentParameterLocation,
                                               &pass.m_vertexTexParameterLocation,
                                               &pass.m_fragmentTexParameterLocation})
    Rewrite(*t, in);
  for (PShaderParameterCaptureBufferLocation& l : pass.m_streamLocations) l.m_offset = in.u16();
  // The low four bits choose the sets of the first draw, the high four those of the second: 0x21
  // gives the first draw set 0 and the second set 1.
  const uint8_t present = in.u8();
  PShaderPassDraw first, second;
  first.m_pass = second.m_pass = &pass;
  for (int s = 0; s < 4; ++s) {
    if (present & (1 << s)) first.m_sets[s] = world.blocks[s].data();
    if (present & (16 << s)) second.m_sets[s] = world.blocks[s].data();
  }
  PShaderPassBindingState state;
  state.m_renderInterface = &PRenderInterface::GetInstance();
  bindPassForDraw(state, first, nullptr);
  // Same state and pass, with the first draw passed as the previous one, so the bind also runs
  // with sets that differ between draws.
  bindPassForDraw(state, second, &first);
  endPassAfterDraw(state, second);
  // The recorders live in the static world, so they are emptied before the next input.
  world.cg.clear();
  world.gl.clear();
  return 0;
}
