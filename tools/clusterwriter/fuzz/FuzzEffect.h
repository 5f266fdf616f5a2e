#pragma once
// The effect cluster that effect_cluster_fuzz damages, written by the object
// writer from an effect-builder effect (two variants, two pass types,
// switches, tables, texts). The writer gives the same bytes in every program
// and build, so an input of the target means the same edit wherever it is
// replayed; tests that damage the file find the place of their edit by the
// file's own headers (FileLayout).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PStream.h"
#include "clusterwriter/EffectBuilder.h"

namespace kxfuzz {

inline kxcw::EffectPassDesc FuzzEffectPass(const char* type) {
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

// The cluster's bytes; empty (with the reason in `error`) when the effect
// cannot be built or written. Needs the rendering classes installed.
inline std::vector<uint8_t> FuzzEffectCluster(std::string& error) {
  kxcw::EffectDesc desc;
  desc.file = "fuzz.fx";
  desc.variants.push_back({{{"Blend", "Normal"}}, {FuzzEffectPass("Opaque"), FuzzEffectPass("Transparent")}});
  desc.variants.push_back({{{"Blend", "Add"}}, {FuzzEffectPass("Opaque")}});
  std::vector<uint8_t> file;
  auto effect = kxcw::BuildEffect(desc, error);
  if (effect && !kxcw::WriteEffectCluster(effect->effect, file, error)) file.clear();
  return file;
}

// One instance list of a cluster file as its headers place it.
struct FileList {
  std::string className;
  uint32_t alignment = 1;
  Kavex::PSerialization::PBinary::PInternal::PInstanceListHeader header{};
  size_t headerAt = 0;  // file offset of its list header
  uint32_t offset = 0;  // of its data in the object data
};

struct FileLayout {
  size_t objectData = 0;  // file offset of the object data
  std::vector<FileList> lists;
};

// The lists of a cluster file in their order, from the sections the reader
// reads (the list headers follow the header and the namespace); false for a
// file the reader refuses, or one in the other byte order.
inline bool ReadFileLayout(const std::vector<uint8_t>& bytes, FileLayout& layout) {
  namespace bin = Kavex::PSerialization::PBinary;
  using ListHeader = bin::PInternal::PInstanceListHeader;
  bin::PClusterFileSections file;
  Kavex::PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
  if (bin::readClusterFile(stream, file, true) != PE_NOERROR || file.swapped) return false;
  const bin::PackedNamespace ns = file.packedNamespace.view();
  const size_t headers = size_t(file.headerSize) + file.header.m_packedNamespaceSize;
  layout.objectData = headers + file.lists.size() * sizeof(ListHeader);
  layout.lists.clear();
  for (size_t k = 0; k < file.lists.size(); ++k) {
    const uint32_t c = file.lists[k].m_classID - 1;
    layout.lists.push_back(
        {ns.className(c), ns.classAlignment(c), file.lists[k], headers + k * sizeof(ListHeader), file.listOffsets[k]});
  }
  return true;
}

}  // namespace kxfuzz
