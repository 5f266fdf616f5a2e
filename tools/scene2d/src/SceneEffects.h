// The drawers' effects for the scene, made by the effect builder: GLSL
// programs reading the streams and parameters the drawing managers write,
// placed by the model-view-projection matrix the renderer fills per draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clusterwriter/EffectBuilder.h"

class PCluster;
class PMaterial;

namespace kxscene {

// The effects the managers look for, by the cluster names they load.
struct SceneEffect {
    const char* clusterName;  // "Shaders/Sprite.cgfx", ...
    std::unique_ptr<kxcw::BuiltEffect> effect;
};

// Every effect, each with passes "KV_BlendNormal" and "Opaque" (alpha
// blending, no depth test, no culling). False with a message when one
// cannot be built.
bool BuildSceneEffects(std::vector<SceneEffect>& effects, std::string& error);

// A cluster (engine allocation, for ClusterManager::AdoptCluster) holding
// one material of the effect's first variant; null out of memory.
PCluster* MakeMaterialCluster(kxcw::BuiltEffect& effect);

}  // namespace kxscene
