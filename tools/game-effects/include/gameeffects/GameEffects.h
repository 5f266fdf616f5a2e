// The eight effects the game's 2D drawers load ("Shaders/<Name>.cgfx"):
// each made with the effect builder, with the streams the drawers' vertex
// blocks carry and the material parameters they write, one pass for each of
// the three blend pass types the shape manager selects and one for the
// engine's "Opaque" pass the application draws the window with, and written as a
// cluster holding one material (its parameter values set to neutral
// defaults) and the effect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clusterwriter/EffectBuilder.h"

namespace gamefx {

// "Sprite", "Background", "Circle", "Quad", "Icon", "Font", "IconFont", "Surface".
const std::vector<std::string>& EffectNames();

// The cluster name the drawers ask the cluster manager for: "Shaders/<name>.cgfx".
std::string ClusterName(const std::string& name);

// The builder's description of a named effect; false for an unknown name.
bool DescribeEffect(const std::string& name, kxcw::EffectDesc& desc, std::string& error);

// The cluster file of a named effect: the material first, then its effect.
// False with a message for an unknown name or an effect that cannot be
// built or written.
bool WriteEffect(const std::string& name, std::vector<uint8_t>& out, std::string& error);

}  // namespace gamefx
