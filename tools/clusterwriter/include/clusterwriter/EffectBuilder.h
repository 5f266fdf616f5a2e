// Effect builder: makes effects for our GLSL programs with the engine's own
// classes (effect, variants, scene render passes, shaders, passes, programs,
// location tables), ready to draw. Used by tests, tools and the managers
// for the effects the game data lacks.
//
// Each variant has one scene render pass per pass description; each scene
// render pass holds one shader (the effect has one context variant, the
// empty key) with one shader pass. Parameters are read from parameter set 1
// (material: the variant's tweakable definitions), set 2 (the instance:
// its untweakable definitions, filled per draw by the renderer) or set 3 (the
// shader's own buffer, after its stream records); the builder lays them out and fills
// the programs' name tables, slot tables and the pass's location tables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kavex/Rendering/PEffect.h"

namespace kxcw {

enum class Stage : uint8_t { Vertex = 1, Fragment = 2 };

struct EffectParameterDesc {
    std::string name;           // the GLSL uniform's name
    uint8_t parameterType = 64; // 64 constant, 66 two-dimensional texture, ...
    uint8_t dataType = 3;       // PTypeID of one element (52 for textures)
    uint16_t arrayCount = 0;    // 0: a single value
    // 1 material, 2 the instance's values (the renderer fills them by
    // parameter type, e.g. 132 projection x world), 3 the shader's own buffer
    uint8_t set = 1;
    Stage stage = Stage::Fragment;
};

struct EffectStreamDesc {
    EffectStreamDesc() = default;
    EffectStreamDesc(std::string streamName, uint8_t type, std::string renderTypeName = {})
        : name(std::move(streamName)), dataType(type), renderType(std::move(renderTypeName)) {}

    std::string name;      // the GLSL attribute's name
    uint8_t dataType = 3;  // PTypeID of one element
    // The render data type's name ("Vertex", "ST", "Color", ...); empty: by
    // the attribute's name (position/vertex -> Vertex, texcoord/uv/st -> ST,
    // color -> Color, normal -> Normal, else a type of that name).
    std::string renderType;
};

struct EffectPassDesc {
    std::string passType = "Opaque";
    std::string vertexSource;    // GLSL 1.20, entry `main`
    std::string fragmentSource;
    std::vector<EffectStreamDesc> streams;
    std::vector<EffectParameterDesc> parameters;
    PShaderPassStateGL state;    // m_importantState says which groups it sets
};

struct EffectVariantDesc {
    std::vector<std::pair<std::string, std::string>> switches;  // {name, value}
    std::vector<EffectPassDesc> passes;
};

struct EffectDesc {
    std::string file;
    std::vector<EffectVariantDesc> variants;
};

// The effect and everything it owns; objects stay where they are while it lives.
class BuiltEffect {
public:
    BuiltEffect() = default;
    BuiltEffect(const BuiltEffect&) = delete;
    BuiltEffect& operator=(const BuiltEffect&) = delete;
    ~BuiltEffect();

    PEffect effect;
    std::vector<std::unique_ptr<PEffectVariant>> variants;
    std::vector<std::unique_ptr<PString>> texts;
    std::vector<std::unique_ptr<PShaderVertexProgram>> vertexPrograms;
    std::vector<std::unique_ptr<PShaderFragmentProgram>> fragmentPrograms;
};

// Null with a message for an inconsistent description (no variant, a pass
// without source, a stream without a render data type, a parameter set other than 1, 2 or 3, a layout that does not
// fit a parameter buffer, a pass-type name the engine refuses).
std::unique_ptr<BuiltEffect> BuildEffect(const EffectDesc& desc, std::string& error);

// The cluster file of an effect and everything it reaches (variants, scene
// render passes, shaders, passes, programs and their texts); loading it
// gives an equal effect. False with a message when it cannot be described.
bool WriteEffectCluster(const PEffect& effect, std::vector<uint8_t>& out, std::string& error);

// The cluster file of a material made with PMaterial::CreateInCluster: the
// material, its parameter buffer (values as set; texture and sampler
// records cleared, their objects are bound at draw time) and its variant's
// effect with everything it reaches. Loading it gives the material first
// among the cluster's materials.
bool WriteMaterialCluster(const PMaterial& material, std::vector<uint8_t>& out, std::string& error);

// The definition of a parameter by name among the variant's material
// parameters, or null.
const PShaderParameterDefinition* FindMaterialParameter(const PEffectVariant& variant, const char* name);
// Writes a material value (count floats) into a material's parameter
// buffer; false for an unknown name or a value larger than its place.
bool SetMaterialValue(PMaterial& material, const char* name, const float* values, uint32_t count);
// Points a material texture parameter at a texture (ring entry 0) and a
// sampler state (null: the back end's default sampling).
bool SetMaterialTexture(PMaterial& material, const char* name, PTexture2D* texture, PSamplerState* sampler = nullptr);

}  // namespace kxcw
