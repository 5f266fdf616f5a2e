// Loads a texture cluster damaged as the input says, on the recording GL
// table: the header's buffer sizes, the texture's sides, format and level
// count and the level data go through the GL data hooks (buffers made and
// mapped, levels read into the upload buffer, textures made and filled).
// The cluster is written once by the packer (one 16 x 16 RGBA8 picture); the
// input is a list of edits: byte 0 cuts the file (0: whole; else keeps that
// many 256ths), then each group of four bytes xors byte 3 into the file at
// the 24-bit offset of bytes 0-2 (modulo the size).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EditList.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "atlaspack/AtlasPack.h"

namespace {

class QuietSink : public PTTYCallback {
 public:
  int output(int, const char*) override { return 0; }
};

struct World {
  QuietSink sink;
  PGLRecorder gl;
  std::vector<uint8_t> file;

  World() {
    PTTYCallback::SetCurrent(&sink);
    gl.install();
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PRendering::Install();
    PEngine::Initialize();
    std::string error;
    atlaspack::PackImage(atlaspack::NumberedFrames(16, 16, 1, 7), file, error);
    // The undamaged cluster loads, texture and all, or the target tests nothing.
    PCluster cluster;
    Kavex::PSerialization::PStreamReaderMemory stream(file.data(), uint32_t(file.size()));
    if (file.empty() || Kavex::PSerialization::PBinary::loadClusterFromStream(stream, cluster) != PE_NOERROR ||
        gl.count("TexSubImage2D(") == 0)
      std::abort();
    cluster.clear();
    gl.clear();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (world.file.empty()) return 0;
  std::vector<uint8_t> bytes = world.file;
  kxfuzz::CutAndXorEdits(bytes, data, size);
  PCluster cluster;
  Kavex::PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
  if (Kavex::PSerialization::PBinary::loadClusterFromStream(stream, cluster) == PE_NOERROR)
    cluster.fixupObjectsAfterLoading();
  cluster.clear();
  world.gl.clear();
  return 0;
}
