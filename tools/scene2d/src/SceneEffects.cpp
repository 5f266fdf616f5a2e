// The drawers' effects: one GLSL pair per manager material.
#include "SceneEffects.h"

#include <new>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PShaderPassStateGL.h"
#include "Kavex/Rendering/PTypeID.h"

namespace kxscene {

namespace {

// Builds the scene's effects from GLSL text and turns a built effect into a material cluster. The
// helpers at the top describe vertex streams and uniforms; Build joins them with a shader pair and
// the shared blend state into an effect description, which it gives to the effect builder.
// BuildSceneEffects does this for each drawer and hands the results to the caller under cluster
// names. MakeMaterialCluster then takes one such effect and creates a material from its first
// variant. Names in the tables must match the attributes and uniforms in the GLSL sources, since
// they are plain strings in both places.
struct Stream {
    const char* name;
    uint8_t type;
    // Build reads only its m_name, so the pointer must be valid while Build runs.
    PRenderDataType* renderType;
};

// Every program is placed by the matrix of type 132 (projection x view x
// world) the renderer writes into the instance set.
const char* kTransform = "uniform mat4 worldViewProjection;\n";

// Batched sprites and tiles: pixels (y up), texture coordinates, colours.
const char* kSpriteVertex = R"(
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color;
varying vec2 uv;
varying vec4 tint;
void main() {
  uv = texcoord;
  tint = color;
  gl_Position = worldViewProjection * vec4(position, 1.0);
}
)";
// The product covers alpha too: a texel alpha of 0.5 under a tint alpha of 0.5 gives 0.25, which
// the pass's blending then uses as the sprite's weight.
const char* kSpriteFragment = R"(
uniform sampler2D TextureSampler;
uniform float InvertCowColors;
varying vec2 uv;
varying vec4 tint;
void main() { gl_FragColor = texture2D(TextureSampler, uv) * tint; }
)";

// Rectangles, triangles and lines: pixels and colours.
const char* kQuadVertex = R"(
attribute vec3 position;
attribute vec4 color;
varying vec4 tint;
void main() {
  tint = color;
  gl_Position = worldViewProjection * vec4(position, 1.0);
}
)";
// Shared by Quad and Circle, so both vertex shaders must keep writing a vec4 varying called tint.
const char* kColourFragment = R"(
varying vec4 tint;
void main() { gl_FragColor = tint; }
)";

// The circle: a fan of radius 0.5 placed and sized by "PosSize", the mask
// mixing the centre's and the rim's colours.
const char* kCircleVertex = R"(
attribute vec2 position;
attribute vec2 colorMask;
uniform vec4 PosSize;
uniform vec4 Color1;
uniform vec4 Color2;
varying vec4 tint;
void main() {
  tint = colorMask.x * Color1 + colorMask.y * Color2;
  gl_Position = worldViewProjection * vec4(PosSize.xy + position * PosSize.w, PosSize.z, 1.0);
}
)";

// Surfaces: the textured unit quad centred on "PosSize".xy and sized by its
// zw; "TextureCoordinates" counts v from the image's top row.
const char* kSurfaceVertex = R"(
attribute vec2 position;
attribute vec2 texcoord;
uniform vec4 PosSize;
uniform vec4 TextureCoordinates;
uniform float Depth;
varying vec2 uv;
void main() {
  uv = vec2(TextureCoordinates.x + texcoord.x * TextureCoordinates.z,
            1.0 - (TextureCoordinates.y + (1.0 - texcoord.y) * TextureCoordinates.w));
  gl_Position = worldViewProjection * vec4(PosSize.xy + position * PosSize.zw, Depth, 1.0);
}
)";
// Shared by Surface and Font; both vertex shaders supply uv, and both parameter lists must carry
// TextureSampler and BlendColor.
const char* kTintedFragment = R"(
uniform sampler2D TextureSampler;
uniform vec4 BlendColor;
varying vec2 uv;
void main() { gl_FragColor = texture2D(TextureSampler, uv) * BlendColor; }
)";

// The icon: the unit quad scaled by "Size", placed by the instance's world
// matrix under the screen camera, drawn over everything.
const char* kIconVertex = R"(
attribute vec2 position;
uniform vec2 Size;
uniform vec4 TextureCoordinates;
varying vec2 uv;
void main() {
  uv = TextureCoordinates.xy + (position + 0.5) * TextureCoordinates.zw;
  gl_Position = worldViewProjection * vec4(position * Size, 0.0, 1.0);
  gl_Position.z = 0.0;
}
)";
// Shared by Icon and Background. With no tint, the texture's own alpha alone decides how much of
// the target shows through.
const char* kTextureFragment = R"(
uniform sampler2D TextureSampler;
varying vec2 uv;
void main() { gl_FragColor = texture2D(TextureSampler, uv); }
)";

// Text: glyph quads placed by the world matrix, tinted by "BlendColor".
const char* kFontVertex = R"(
attribute vec3 position;
attribute vec2 texcoord;
varying vec2 uv;
void main() {
  uv = texcoord;
  gl_Position = worldViewProjection * vec4(position, 1.0);
}
)";

// The background strip, its texture coordinates moved by "UVOffset", far back.
const char* kBackgroundVertex = R"(
attribute vec2 position;
attribute vec2 texcoord;
uniform vec2 UVOffset;
varying vec2 uv;
void main() {
  uv = texcoord + UVOffset;
  gl_Position = worldViewProjection * vec4(position, -390.0, 1.0);
}
)";

// For uniforms declared in the vertex source; the type must agree with the GLSL declaration, such
// as PTYPEID_FLOAT32X4 for a vec4.
kxcw::EffectParameterDesc Vertex(const char* name, uint8_t type) {
    return {name, 64, type, 0, 1, kxcw::Stage::Vertex};
}
kxcw::EffectParameterDesc Fragment(const char* name, uint8_t type) {
    return {name, 64, type, 0, 1, kxcw::Stage::Fragment};
}
// Takes no type because a sampler's codes are fixed here, and the stage is Fragment because only
// the fragment sources sample.
kxcw::EffectParameterDesc Texture(const char* name) { return {name, 66, 52, 0, 1, kxcw::Stage::Fragment}; }

// Returns null on failure, with the file name put before the builder's message in error. The
// parameters come by value, so the matrix entry added below stays out of the caller's list.
std::unique_ptr<kxcw::BuiltEffect> Build(const char* file, const char* vertex, const char* fragment,
                                         const std::vector<Stream>& streams,
                                         std::vector<kxcw::EffectParameterDesc> parameters, std::string& error) {
    // Pairs with the declaration in kTransform: the two must keep the same name.
    parameters.push_back({"worldViewProjection", 132, PTYPEID_MATRIX4X4, 0, 2, kxcw::Stage::Vertex});
    PShaderPassStateGL state;
    // Depth test, depth write and culling are listed here but get no flag below, which is how the
    // pass turns them off; blending is both listed and flagged.
    state.m_importantState = kStateBlend | kStateDepthTest | kStateDepthWrite | kStateCull;
    state.m_flags = kFlagColorRed | kFlagColorGreen | kFlagColorBlue | kFlagColorAlpha | kFlagBlend;
    state.m_blendSourceColor = 0x0302;       // GL_SRC_ALPHA
    state.m_blendDestinationColor = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    // Alpha has its own source factor so that an opaque target stays opaque: source alpha 0.5 over
    // 1 gives 0.5 + 0.5 x 1 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    state.m_blendSourceAlpha = 1;            // GL_ONE
    state.m_blendDestinationAlpha = 0x0303;
    kxcw::EffectVariantDesc variant;
    // The passes differ in passType alone, so "Opaque" blends as well.
    for (const char* passType : {"KV_BlendNormal", "Opaque"}) {
        kxcw::EffectPassDesc pass;
        pass.passType = passType;
        // The vertex sources use worldViewProjection without declaring it, so the declaration has
        // to come first.
        pass.vertexSource = std::string(kTransform) + vertex;
        pass.fragmentSource = fragment;
        for (const Stream& s : streams) pass.streams.push_back({s.name, s.type, s.renderType->m_name});
        // Copied, not moved, because the second pass needs the list again.
        pass.parameters = parameters;
        pass.state = state;
        variant.passes.push_back(std::move(pass));
    }
    kxcw::EffectDesc desc;
    desc.file = file;
    desc.variants.push_back(std::move(variant));
    auto effect = kxcw::BuildEffect(desc, error);
    if (!effect) error = std::string(file) + ": " + error;
    return effect;
}

}  // namespace

// Appends to effects. After a false return the vector can already hold the effects that precede
// the failed one.
bool BuildSceneEffects(std::vector<SceneEffect>& effects, std::string& error) {
    PRenderDataType* const vertex = &PRenderDataType::s_vertex;
    PRenderDataType* const st = &PRenderDataType::s_ST;
    // Surface turns v over for images counted from the top: with TextureCoordinates (0, 0, 1,
    // 0.5), texcoord.y 1 gives v = 1 and texcoord.y 0 gives v = 0.5, the upper half. Icon needs no
    // texcoord stream, as it derives uv from position + 0.5.
    const std::vector<Stream> quad2D = {{"position", PTYPEID_FLOAT32X2, vertex}, {"texcoord", PTYPEID_FLOAT32X2, st}};
    struct Made {
        const char* name;
        std::unique_ptr<kxcw::BuiltEffect> effect;
    };
    // Every Build runs, in this order, before the first result is checked.
    Made made[] = {
        {"Shaders/Sprite.cgfx",
         Build("Sprite.cgfx", kSpriteVertex, kSpriteFragment,
               {{"position", PTYPEID_FLOAT32X3, vertex}, {"texcoord", PTYPEID_FLOAT32X2, st},
                {"color", PTYPEID_FLOAT32X4, &PRenderDataType::s_color}},
               {Texture("TextureSampler"), Fragment("InvertCowColors", PTYPEID_FLOAT32)}, error)},
        {"Shaders/Quad.cgfx",
         Build("Quad.cgfx", kQuadVertex, kColourFragment,
               {{"position", PTYPEID_FLOAT32X3, vertex}, {"color", PTYPEID_FLOAT32X4, &PRenderDataType::s_color}}, {},
               error)},
        {"Shaders/Circle.cgfx",
         Build("Circle.cgfx", kCircleVertex, kColourFragment,
               {{"position", PTYPEID_FLOAT32X2, vertex}, {"colorMask", PTYPEID_FLOAT32X2, &PRenderDataType::s_colorMask}},
               {Vertex("PosSize", PTYPEID_FLOAT32X4), Vertex("Color1", PTYPEID_FLOAT32X4),
                Vertex("Color2", PTYPEID_FLOAT32X4)},
               error)},
        {"Shaders/Surface.cgfx",
         Build("Surface.cgfx", kSurfaceVertex, kTintedFragment, quad2D,
               {Vertex("PosSize", PTYPEID_FLOAT32X4), Vertex("TextureCoordinates", PTYPEID_FLOAT32X4),
                Vertex("Depth", PTYPEID_FLOAT32), Texture("TextureSampler"), Fragment("BlendColor", PTYPEID_FLOAT32X4)},
               error)},
        {"Shaders/Icon.cgfx",
         Build("Icon.cgfx", kIconVertex, kTextureFragment, {{"position", PTYPEID_FLOAT32X2, vertex}},
               {Vertex("Size", PTYPEID_FLOAT32X2), Vertex("TextureCoordinates", PTYPEID_FLOAT32X4),
                Texture("TextureSampler")},
               error)},
        {"Shaders/Font.cgfx",
         Build("Font.cgfx", kFontVertex, kTintedFragment,
               {{"position", PTYPEID_FLOAT32X3, vertex}, {"texcoord", PTYPEID_FLOAT32X2, st}},
               {Texture("TextureSampler"), Fragment("BlendColor", PTYPEID_FLOAT32X4)}, error)},
        {"Shaders/Background.cgfx",
         Build("Background.cgfx", kBackgroundVertex, kTextureFragment, quad2D,
               {Vertex("UVOffset", PTYPEID_FLOAT32X2), Texture("TextureSampler")}, error)},
    };
    for (Made& m : made) {
        if (!m.effect) return false;
        effects.push_back({m.name, std::move(m.effect)});
    }
    return true;
}

// The caller owns the returned cluster. Null also means that the material could not be created.
PCluster* MakeMaterialCluster(kxcw::BuiltEffect& effect) {
    void* memory = PMemory::Allocate(sizeof(PCluster), 16);
    if (!memory) return nullptr;
    // Constructed in place in engine memory, so it must be ended by an explicit destructor call
    // and PMemory::Free, never by delete.
    auto* cluster = new (memory) PCluster();
    // Build puts exactly one variant in each description, hence index 0; effect keeps ownership of
    // it.
    if (!PMaterial::CreateInCluster(effect.variants[0].get(), cluster)) {
        cluster->~PCluster();
        PMemory::Free(cluster);
        return nullptr;
    }
    return cluster;
}

}  // namespace kxscene
