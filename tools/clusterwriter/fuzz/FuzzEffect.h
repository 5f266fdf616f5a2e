#pragma once
// The effect cluster that effect_cluster_fuzz damages, written by the object
// writer from an effect-builder effect (two variants, two pass types,
// switches, tables, texts). Tests that replay the target's inputs write the
// same file but for the order of its lists, which follows the writing
// program's class registry: the header and the list headers keep their
// places, so an input's offsets land on the same fields (of another list
// where the order differs).
#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace kxfuzz
