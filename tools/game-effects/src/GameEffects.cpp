#include "gameeffects/GameEffects.h"

#include <cstring>
#include <map>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PShaderPassStateGL.h"
#include "Kavex/Rendering/PTypeID.h"

namespace gamefx {

namespace {

using kxcw::EffectParameterDesc;
using kxcw::EffectStreamDesc;
using kxcw::Stage;

// Projection x view x world of the drawn instance, filled per draw by the
// renderer (instance parameter type 132).
const char* kTransform = "WorldViewProjection";

EffectParameterDesc Transform() {
    return {kTransform, 132, PTYPEID_MATRIX4X4, 0, 2, Stage::Vertex};
}
EffectParameterDesc Value(const char* name, uint8_t dataType, Stage stage) {
    return {name, PSPT_CONSTANT, dataType, 0, 1, stage};
}
EffectParameterDesc Texture() { return {"TextureSampler", PSPT_TEXTURE, PTYPEID_UNSET, 0, 1, Stage::Fragment}; }

struct Program {
    const char* vertex;
    const char* fragment;
    std::vector<EffectStreamDesc> streams;
    std::vector<EffectParameterDesc> parameters;
    // Neutral material values: {name, floats}.
    std::vector<std::pair<const char*, std::vector<float>>> defaults;
    // The "Opaque" pass replaces what is there instead of blending.
    bool opaqueReplaces = false;
};

// Batch quads and tile layers: positions in world units, texture coordinates
// and a colour per vertex. "InvertCowColors" is kept for the drawers that
// write it; the cow-mask passes it serves are not drawn, so it changes no
// colour here.
const Program kSprite = {
    R"(#version 120
attribute vec3 Vertex;
attribute vec2 ST;
attribute vec4 Color;
uniform mat4 WorldViewProjection;
varying vec2 uv;
varying vec4 tint;
void main() {
  uv = ST;
  tint = Color;
  gl_Position = WorldViewProjection * vec4(Vertex, 1.0);
}
)",
    R"(#version 120
uniform sampler2D TextureSampler;
uniform float InvertCowColors;
varying vec2 uv;
varying vec4 tint;
void main() { gl_FragColor = texture2D(TextureSampler, uv) * tint; }
)",
    {{"Vertex", PTYPEID_FLOAT32X3}, {"ST", PTYPEID_FLOAT32X2}, {"Color", PTYPEID_FLOAT32X4}},
    {Transform(), Texture(), Value("InvertCowColors", PTYPEID_FLOAT32, Stage::Fragment)},
    {}};

// The room background strip: repeats sideways, scrolled by "UVOffset". Its
// vertices are flat (x, y): the strip lies far back, at z -390, inside the
// range of every camera the drawers use (near 1, far 400 or more).
const Program kBackground = {
    R"(#version 120
attribute vec2 Vertex;
attribute vec2 ST;
uniform mat4 WorldViewProjection;
uniform vec2 UVOffset;
varying vec2 uv;
void main() {
  uv = ST + UVOffset;
  gl_Position = WorldViewProjection * vec4(Vertex, -390.0, 1.0);
}
)",
    R"(#version 120
uniform sampler2D TextureSampler;
varying vec2 uv;
void main() { gl_FragColor = texture2D(TextureSampler, uv); }
)",
    {{"Vertex", PTYPEID_FLOAT32X2}, {"ST", PTYPEID_FLOAT32X2}},
    {Transform(), Value("UVOffset", PTYPEID_FLOAT32X2, Stage::Vertex), Texture()},
    {}};

// The unit circle fan: centre {x, y, z} and diameter in "PosSize"; the mask
// mixes the centre colour ("Color1") and the rim colour ("Color2").
const Program kCircle = {
    R"(#version 120
attribute vec2 Vertex;
attribute vec2 KV_ColorMask;
uniform mat4 WorldViewProjection;
uniform vec4 PosSize;
uniform vec4 Color1;
uniform vec4 Color2;
varying vec4 tint;
void main() {
  tint = Color1 * KV_ColorMask.x + Color2 * KV_ColorMask.y;
  gl_Position = WorldViewProjection * vec4(Vertex * PosSize.w + PosSize.xy, PosSize.z, 1.0);
}
)",
    R"(#version 120
varying vec4 tint;
void main() { gl_FragColor = tint; }
)",
    {{"Vertex", PTYPEID_FLOAT32X2}, {"KV_ColorMask", PTYPEID_FLOAT32X2, "KV_ColorMask"}},
    {Transform(), Value("PosSize", PTYPEID_FLOAT32X4, Stage::Vertex),
     Value("Color1", PTYPEID_FLOAT32X4, Stage::Vertex), Value("Color2", PTYPEID_FLOAT32X4, Stage::Vertex)},
    {{"PosSize", {0, 0, 0, 1}}, {"Color1", {1, 1, 1, 1}}, {"Color2", {1, 1, 1, 1}}}};

// Rectangles, lines and triangles: coloured vertices.
const Program kQuad = {
    R"(#version 120
attribute vec3 Vertex;
attribute vec4 Color;
uniform mat4 WorldViewProjection;
varying vec4 tint;
void main() {
  tint = Color;
  gl_Position = WorldViewProjection * vec4(Vertex, 1.0);
}
)",
    R"(#version 120
varying vec4 tint;
void main() { gl_FragColor = tint; }
)",
    {{"Vertex", PTYPEID_FLOAT32X3}, {"Color", PTYPEID_FLOAT32X4}},
    {Transform()},
    {}};

// Screen icons and the splash image: the unit quad sized by "Size", showing
// the texture rectangle {u, v, u size, v size} of "TextureCoordinates". The
// icon sits in the screen camera's own plane (translation z 0), which the
// camera's near plane would clip: it is drawn at depth 0, over everything.
const Program kIcon = {
    R"(#version 120
attribute vec2 Vertex;
uniform mat4 WorldViewProjection;
uniform vec2 Size;
uniform vec4 TextureCoordinates;
varying vec2 uv;
void main() {
  uv = TextureCoordinates.xy + (Vertex + 0.5) * TextureCoordinates.zw;
  gl_Position = WorldViewProjection * vec4(Vertex * Size, 0.0, 1.0);
  gl_Position.z = 0.0;
}
)",
    R"(#version 120
uniform sampler2D TextureSampler;
varying vec2 uv;
void main() { gl_FragColor = texture2D(TextureSampler, uv); }
)",
    {{"Vertex", PTYPEID_FLOAT32X2}},
    {Transform(), Value("Size", PTYPEID_FLOAT32X2, Stage::Vertex),
     Value("TextureCoordinates", PTYPEID_FLOAT32X4, Stage::Vertex), Texture()},
    {{"Size", {1, 1}}, {"TextureCoordinates", {0, 0, 1, 1}}}};

const char* kTextVertex = R"(#version 120
attribute vec3 Vertex;
attribute vec2 ST;
uniform mat4 WorldViewProjection;
varying vec2 uv;
void main() {
  uv = ST;
  gl_Position = WorldViewProjection * vec4(Vertex, 1.0);
}
)";

// Text: glyphs tinted by the current colour ("BlendColor").
const Program kFont = {kTextVertex,
                       R"(#version 120
uniform sampler2D TextureSampler;
uniform vec4 BlendColor;
varying vec2 uv;
void main() { gl_FragColor = texture2D(TextureSampler, uv) * BlendColor; }
)",
                       {{"Vertex", PTYPEID_FLOAT32X3}, {"ST", PTYPEID_FLOAT32X2}},
                       {Transform(), Texture(), Value("BlendColor", PTYPEID_FLOAT32X4, Stage::Fragment)},
                       {{"BlendColor", {1, 1, 1, 1}}}};

// Icon fonts: the glyphs keep their own colours and take the alpha only.
const Program kIconFont = {kTextVertex,
                           R"(#version 120
uniform sampler2D TextureSampler;
uniform vec4 BlendColor;
varying vec2 uv;
void main() {
  vec4 texel = texture2D(TextureSampler, uv);
  gl_FragColor = vec4(texel.rgb, texel.a * BlendColor.a);
}
)",
                           {{"Vertex", PTYPEID_FLOAT32X3}, {"ST", PTYPEID_FLOAT32X2}},
                           {Transform(), Texture(), Value("BlendColor", PTYPEID_FLOAT32X4, Stage::Fragment)},
                           {{"BlendColor", {1, 1, 1, 1}}}};

// Surfaces: the textured unit quad centred at "PosSize".xy, sized by its zw,
// at the depth "Depth", showing a texture rectangle, tinted by "BlendColor".
// A surface's texture holds its picture bottom row first (it was rendered
// with y up), while "TextureCoordinates" counts v from the picture's top row
// (a part's top is a row of the surface, y down): v is turned over here.
const Program kSurface = {
    R"(#version 120
attribute vec2 Vertex;
attribute vec2 ST;
uniform mat4 WorldViewProjection;
uniform vec4 PosSize;
uniform vec4 TextureCoordinates;
uniform float Depth;
varying vec2 uv;
void main() {
  uv = vec2(TextureCoordinates.x + ST.x * TextureCoordinates.z,
            1.0 - (TextureCoordinates.y + (1.0 - ST.y) * TextureCoordinates.w));
  gl_Position = WorldViewProjection * vec4(Vertex * PosSize.zw + PosSize.xy, Depth, 1.0);
}
)",
    R"(#version 120
uniform sampler2D TextureSampler;
uniform vec4 BlendColor;
varying vec2 uv;
void main() { gl_FragColor = texture2D(TextureSampler, uv) * BlendColor; }
)",
    {{"Vertex", PTYPEID_FLOAT32X2}, {"ST", PTYPEID_FLOAT32X2}},
    {Transform(), Value("PosSize", PTYPEID_FLOAT32X4, Stage::Vertex),
     Value("TextureCoordinates", PTYPEID_FLOAT32X4, Stage::Vertex), Value("Depth", PTYPEID_FLOAT32, Stage::Vertex),
     Texture(), Value("BlendColor", PTYPEID_FLOAT32X4, Stage::Fragment)},
    {{"PosSize", {0, 0, 1, 1}}, {"TextureCoordinates", {0, 0, 1, 1}}, {"BlendColor", {1, 1, 1, 1}}},
    true};

const std::map<std::string, const Program*>& Programs() {
    static const std::map<std::string, const Program*> programs = {
        {"Sprite", &kSprite}, {"Background", &kBackground}, {"Circle", &kCircle},   {"Quad", &kQuad},
        {"Icon", &kIcon},     {"Font", &kFont},             {"IconFont", &kIconFont}, {"Surface", &kSurface}};
    return programs;
}

// Blending without depth test, depth writes or culling; the colour is the
// source's alpha blend (normal), added (additive) or taken from what is
// there (subtractive: destination - source). The application draws the
// window's own picture (the letter-boxed game surface, the splash, the saving
// icon over them) with the engine's "Opaque" pass type: that pass blends like
// the normal one, so icons keep their transparent edges, except for surfaces:
// the game surface is the finished picture and replaces what is there (its
// alpha is whatever the game's blending left, 0 where a subtractive draw
// took it all, and must not make the window black there).
PShaderPassStateGL BlendState(uint16_t destination, uint8_t equation) {
    PShaderPassStateGL state;
    state.m_importantState = kStateBlend | kStateBlendEquation | kStateDepthTest | kStateDepthWrite | kStateCull |
                             kStateColorMask;
    state.m_flags = kFlagColorRed | kFlagColorGreen | kFlagColorBlue | kFlagColorAlpha | kFlagBlend;
    state.m_blendSourceColor = 0x0302;  // GL_SRC_ALPHA
    state.m_blendDestinationColor = destination;
    state.m_blendSourceAlpha = 1;       // GL_ONE
    state.m_blendDestinationAlpha = destination;
    state.m_blendEquationColor = equation;
    state.m_blendEquationAlpha = equation;
    return state;
}

const Program* Find(const std::string& name, std::string& error) {
    auto it = Programs().find(name);
    if (it == Programs().end()) {
        error = "no game effect named '" + name + "'";
        return nullptr;
    }
    return it->second;
}

}  // namespace

const std::vector<std::string>& EffectNames() {
    static const std::vector<std::string> names = {"Sprite", "Background", "Circle",   "Quad",
                                                   "Icon",   "Font",       "IconFont", "Surface"};
    return names;
}

std::string ClusterName(const std::string& name) { return "Shaders/" + name + ".cgfx"; }

bool DescribeEffect(const std::string& name, kxcw::EffectDesc& desc, std::string& error) {
    const Program* program = Find(name, error);
    if (!program) return false;
    static const struct {
        const char* type;
        uint16_t destination;
        uint8_t equation;
    } kBlends[] = {{"KV_BlendNormal", 0x0303 /* GL_ONE_MINUS_SRC_ALPHA */, 0},
                   {"KV_BlendAdditive", 1 /* GL_ONE */, 0},
                   {"KV_BlendSubtractive", 1, 0x800B - 0x8006 /* GL_FUNC_REVERSE_SUBTRACT */},
                   {"Opaque", 0x0303, 0}};
    desc = kxcw::EffectDesc();
    desc.file = ClusterName(name);
    kxcw::EffectVariantDesc variant;
    for (const auto& blend : kBlends) {
        kxcw::EffectPassDesc pass;
        pass.passType = blend.type;
        pass.vertexSource = program->vertex;
        pass.fragmentSource = program->fragment;
        pass.streams = program->streams;
        pass.parameters = program->parameters;
        pass.state = BlendState(blend.destination, blend.equation);
        if (program->opaqueReplaces && std::strcmp(blend.type, "Opaque") == 0) pass.state.m_flags &= ~kFlagBlend;
        variant.passes.push_back(std::move(pass));
    }
    desc.variants.push_back(std::move(variant));
    return true;
}

bool WriteEffect(const std::string& name, std::vector<uint8_t>& out, std::string& error) {
    kxcw::EffectDesc desc;
    if (!DescribeEffect(name, desc, error)) return false;
    std::unique_ptr<kxcw::BuiltEffect> built = kxcw::BuildEffect(desc, error);
    if (!built) {
        error = name + ": " + error;
        return false;
    }
    PCluster made;
    PMaterial* material = PMaterial::CreateInCluster(built->variants[0].get(), &made);
    bool ok = material != nullptr;
    if (!ok) error = name + ": the material cannot be made";
    for (const auto& [parameter, values] : Find(name, error)->defaults) {
        if (!ok) break;
        ok = kxcw::SetMaterialValue(*material, parameter, values.data(), uint32_t(values.size()));
        if (!ok) error = name + ": no place for '" + parameter + "'";
    }
    if (ok) {
        ok = kxcw::WriteMaterialCluster(*material, out, error);
        if (!ok) error = name + ": " + error;
    }
    made.clear();
    return ok;
}

}  // namespace gamefx
