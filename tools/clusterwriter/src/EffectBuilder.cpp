// Effect builder: effects for our GLSL programs, made with the engine's classes.
#include "clusterwriter/EffectBuilder.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "clusterwriter/ObjectWriter.h"

namespace kxcw {

// The order runs from users to the used. The array in the effect holds plain pointers to the
// variants, so it goes first; then the variants go, whose passes point at the programs, and then
// the programs. The source texts are not cleared here: members are destroyed after this body has
// run, so the texts outlive the programs built from them.
BuiltEffect::~BuiltEffect() {
    effect.m_effectVariants.destroy();
    variants.clear();
    vertexPrograms.clear();
    fragmentPrograms.clear();
}

namespace {

bool IsTexture(uint8_t type) { return IsTextureParameterType(type); }

// A definition array from parameter descriptions of one set.
bool FillDefinitions(PArray<PShaderParameterDefinition>& out, const std::vector<const EffectParameterDesc*>& params,
                     std::string& error) {
    // An empty list is a normal case, for example a pass without set 3 parameters, and gives an
    // array of size 0.
    if (ResizeShaderParameterDefinitions(out, uint32_t(params.size())) != PE_NOERROR) {
        error = "out of memory";
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const EffectParameterDesc& p = *params[i];
        if (SetShaderParameterDefinition(out, uint32_t(i), p.name.c_str(), p.parameterType, p.dataType, 0,
                                         p.arrayCount, 0) != PE_NOERROR) {
            error = "cannot set parameter '" + p.name + "'";
            return false;
        }
    }
    return true;
}

// The render data type of a stream: named, or chosen by the attribute's name.
PRenderDataType* StreamRenderType(const EffectStreamDesc& stream) {
    PRenderDataType* const* all = PRenderDataType::All();
    // A named render type must match a registered name exactly, case included. When it matches
    // nothing the result is null, with no second try by the attribute's name, and BuildPass turns
    // that into an error.
    if (!stream.renderType.empty()) {
        for (uint32_t i = 0; i < PRenderDataType::kRegisteredCount; ++i)
            if (std::strcmp(all[i]->m_name, stream.renderType.c_str()) == 0) return all[i];
        return nullptr;
    }
    // Common attribute names that are tried before the registered ones. Case is ignored, so a
    // stream "UV" without a named render type gets s_ST.
    static const struct {
        const char* attribute;
        PRenderDataType* type;
    } kByName[] = {{"position", &PRenderDataType::s_vertex}, {"vertex", &PRenderDataType::s_vertex},
                   {"texcoord", &PRenderDataType::s_ST},     {"uv", &PRenderDataType::s_ST},
                   {"st", &PRenderDataType::s_ST},           {"color", &PRenderDataType::s_color},
                   {"normal", &PRenderDataType::s_normal}};
    for (const auto& k : kByName)
        if (strcasecmp(stream.name.c_str(), k.attribute) == 0) return k.type;
    // Last try: the attribute's name may itself be the name of a registered type, here with case
    // ignored.
    for (uint32_t i = 0; i < PRenderDataType::kRegisteredCount; ++i)
        if (strcasecmp(stream.name.c_str(), all[i]->m_name) == 0) return all[i];
    return nullptr;
}

// Returns the first match, as a pointer into the array, so it is good only until that array is
// resized. The test of c_str() comes first because comparing a std::string with a null pointer is
// undefined.
const PShaderParameterDefinition* FindDefinition(const PArray<PShaderParameterDefinition>& defs, const std::string& name) {
    for (const PShaderParameterDefinition& d : defs)
        if (d.m_name.c_str() && name == d.m_name.c_str()) return &d;
    return nullptr;
}

// The program's name tables and slots, and the pass's uniform and texture
// tables for it: definitions in set order, so each set's entries are one range.
template <class Program>
bool BuildStage(Program& program, Stage stage, const EffectPassDesc& pass, const PEffectVariant& variant,
                const PShader& shader, PShaderPassParameterLocationTypes& uniforms,
                PShaderPassParameterLocationTypes& textures, std::string& error) {
    // Pointers are sorted instead of the descriptions, which leaves the pass's own order
    // untouched. They point into the pass, which must not change during this call.
    std::vector<const EffectParameterDesc*> params;
    for (const EffectParameterDesc& p : pass.parameters)
        if (p.stage == stage) params.push_back(&p);
    // The location tables describe a set by a start and a count, so entries of one set must be
    // neighbours. The stable sort also keeps the declared order inside a set.
    std::stable_sort(params.begin(), params.end(),
                     [](const EffectParameterDesc* a, const EffectParameterDesc* b) { return a->set < b->set; });

    PShaderProgramParamsAndStreamsGL& names = program.m_paramsAndStreams;
    // Streams feed the vertex stage alone; a fragment program gets zero stream names and zero
    // slots for them.
    const uint32_t streams = stage == Stage::Vertex ? uint32_t(pass.streams.size()) : 0;
    if (names.m_streamDefinitions.resize(streams) != PE_NOERROR ||
        names.m_parameterDefinitions.resize(uint32_t(params.size())) != PE_NOERROR ||
        program.m_binding.m_streamsAndParameters.resize(PCgBindingGL::RequiredSlots(streams, uint32_t(params.size()))) !=
            PE_NOERROR) {
        error = "out of memory";
        return false;
    }
    for (uint32_t i = 0; i < streams; ++i) names.m_streamDefinitions[i] = pass.streams[i].name.c_str();

    // Uniforms and textures go to separate tables, so both are counted first and each table is
    // sized once. The loop below fills exactly that many entries.
    uint32_t uniformCount = 0, textureCount = 0;
    for (const EffectParameterDesc* p : params) (IsTexture(p->parameterType) ? textureCount : uniformCount)++;
    if (uniforms.m_parameterLocations.resize(uniformCount) != PE_NOERROR ||
        textures.m_parameterLocations.resize(textureCount) != PE_NOERROR) {
        error = "out of memory";
        return false;
    }
    // Sets without an entry in this stage keep start 0 and count 0. Set 0 always ends that way, as
    // BuildEffect refuses parameters in it.
    for (int s = 0; s < 4; ++s) {
        uniforms.m_parameterStart[s] = uniforms.m_parameterCount[s] = 0;
        textures.m_parameterStart[s] = textures.m_parameterCount[s] = 0;
    }
    // Separate running indexes for the two tables. With uniform A and texture T in set 1 and
    // uniform B in set 3, the uniforms become A, B with starts 0 and 1 for sets 1 and 3, and the
    // textures hold T alone with start 0 for set 1.
    uint32_t u = 0, t = 0;
    for (size_t i = 0; i < params.size(); ++i) {
        const EffectParameterDesc& p = *params[i];
        PShaderParameterDefinitionGL& gl = names.m_parameterDefinitions[uint32_t(i)];
        gl.m_name = p.name.c_str();
        gl.m_parameterType = p.parameterType;
        gl.m_arrayElementCount = p.arrayCount;
        // The offset comes from the array that owns the set: the variant for 1 and 2, the shader
        // for 3. Those arrays must therefore be filled and laid out before this runs.
        const PShaderParameterDefinition* def =
            FindDefinition(p.set == 1   ? variant.m_tweakableShaderParameterDefinitions
                           : p.set == 2 ? variant.m_untweakableShaderParameterDefinitions
                                        : shader.m_parameterDefinitionsForPasses,
                           p.name);
        if (!def) {
            error = "parameter '" + p.name + "' has no place";
            return false;
        }
        const bool texture = IsTexture(p.parameterType);
        PShaderPassParameterLocationTypes& table = texture ? textures : uniforms;
        uint32_t& index = texture ? t : u;
        // The start is noted when the first entry of a set arrives; the sort guarantees that the
        // rest of the set follows without a gap.
        if (table.m_parameterCount[p.set] == 0) table.m_parameterStart[p.set] = uint16_t(index);
        table.m_parameterCount[p.set]++;
        PShaderParameterCaptureBufferLocationType& entry = table.m_parameterLocations[index++];
        entry.m_offset = def->m_bufferLoc.m_offset;
        entry.m_type = p.dataType;
    }
    return true;
}

// Fills one scene render pass with a single shader holding a single pass. The variant's
// definitions must already be laid out, since BuildStage reads their offsets. On false the pass is
// left half filled, and BuildEffect drops the whole effect.
bool BuildPass(BuiltEffect& built, PEffectVariant& variant, PSceneRenderPass& scenePass, const EffectPassDesc& desc,
               std::string& error) {
    if (desc.vertexSource.empty() || desc.fragmentSource.empty()) {
        error = "a pass needs a vertex and a fragment program";
        return false;
    }
    scenePass.m_passType = PSceneRenderPassType::FindOrCreateDynamic(desc.passType.c_str());
    if (!scenePass.m_passType) {
        error = "pass type '" + desc.passType + "' refused";
        return false;
    }
    if (scenePass.m_shaders.resize(1) != PE_NOERROR || scenePass.m_entryPoints.resize(1) != PE_NOERROR ||
        scenePass.m_variantsFoldingTable.resize(1) != PE_NOERROR) {
        error = "out of memory";
        return false;
    }
    PShader& shader = scenePass.m_shaders[0];
    // Bit n stands for set n, so 0xB is 1 + 2 + 8. A parameter in set 2 adds 4 below, which makes
    // 0xF.
    shader.m_parameterBufferFrequenciesRequired = 0xB;  // sets 0, 1 and 3
    std::vector<const EffectParameterDesc*> own;
    for (const EffectParameterDesc& p : desc.parameters) {
        if (p.set == 3) own.push_back(&p);
        if (p.set == 2) shader.m_parameterBufferFrequenciesRequired |= 4;  // the instance's values
    }
    if (!FillDefinitions(shader.m_parameterDefinitionsForPasses, own, error)) return false;
    if (ResizeShaderStreamDefinitions(shader.m_streamDefinitionsForPasses, uint32_t(desc.streams.size())) !=
        PE_NOERROR) {
        error = "out of memory";
        return false;
    }
    // The stream's position in the description is its index in the definitions here, in the
    // program's stream names and in the pass's stream locations. All three must keep the same
    // order.
    for (size_t i = 0; i < desc.streams.size(); ++i) {
        PRenderDataType* type = StreamRenderType(desc.streams[i]);
        if (!type) {
            error = "stream '" + desc.streams[i].name + "' has no render data type";
            return false;
        }
        SetShaderStreamDefinition(shader.m_streamDefinitionsForPasses, uint32_t(i), type, desc.streams[i].name.c_str(),
                                  desc.streams[i].dataType, uint8_t(i));
    }
    // Has to come before the BuildStage calls, which copy the offsets of set 3 from these
    // definitions into the location tables.
    if (shader.layoutParameterBuffer(PClassLayoutInterface::GetDefault()) != PE_NOERROR) {
        error = "the shader's parameters do not fit a parameter buffer";
        return false;
    }

    // Texts and programs are each held through their own pointer, so their addresses stay put when
    // the vectors grow with further passes. The shader passes point straight at the programs.
    built.texts.push_back(std::make_unique<PString>(desc.vertexSource.c_str()));
    built.vertexPrograms.push_back(std::make_unique<PShaderVertexProgram>(*built.texts.back()));
    built.texts.push_back(std::make_unique<PString>(desc.fragmentSource.c_str()));
    built.fragmentPrograms.push_back(std::make_unique<PShaderFragmentProgram>(*built.texts.back()));
    PShaderVertexProgram& vertex = *built.vertexPrograms.back();
    PShaderFragmentProgram& fragment = *built.fragmentPrograms.back();
    vertex.m_source.setEntry("main");
    fragment.m_source.setEntry("main");
    // The entry point is given twice, in each program's source and in the scene pass, and the
    // names must agree.
    scenePass.m_entryPoints[0].m_vertexEntryPoint = "main";
    scenePass.m_entryPoints[0].m_fragmentEntryPoint = "main";

    if (shader.m_passes.resize(1) != PE_NOERROR ||
        shader.m_passes[0].m_streamLocations.resize(uint32_t(desc.streams.size())) != PE_NOERROR) {
        error = "out of memory";
        return false;
    }
    PShaderPass& pass = shader.m_passes[0];
    pass.m_leading = 0;
    pass.setVertexProgram(&vertex);
    pass.setFragmentProgram(&fragment);
    pass.m_state = desc.state;
    for (size_t i = 0; i < desc.streams.size(); ++i)
        pass.m_streamLocations[uint32_t(i)].m_offset = shader.m_streamDefinitionsForPasses[uint32_t(i)].m_bufferLoc.m_offset;
    // Vertex first, then fragment. Both read the same variant and shader definitions, so a
    // parameter used in both stages gets the same buffer offset in each.
    if (!BuildStage(vertex, Stage::Vertex, desc, variant, shader, pass.m_vertexParameterLocation,
                    pass.m_vertexTexParameterLocation, error))
        return false;
    return BuildStage(fragment, Stage::Fragment, desc, variant, shader, pass.m_fragmentParameterLocation,
                      pass.m_fragmentTexParameterLocation, error);
}

}  // namespace

// Returns null with the reason in error on any failure; whatever was built until then is freed by
// BuiltEffect's destructor. The result is held by pointer because each variant is constructed with
// the address of the effect inside it, which must not move.
std::unique_ptr<BuiltEffect> BuildEffect(const EffectDesc& desc, std::string& error) {
    if (desc.variants.empty()) {
        error = "an effect needs a variant";
        return nullptr;
    }
    auto built = std::make_unique<BuiltEffect>();
    PEffect& effect = built->effect;
    effect.m_effectFile = desc.file.c_str();
    // One context variant: the empty key, which a draw without switches writes.
    if (effect.m_contextVariantSwitches.resize(1) != PE_NOERROR) {
        error = "out of memory";
        return nullptr;
    }
    for (const EffectVariantDesc& vd : desc.variants) {
        // Checked before anything is built from the variant, because BuildStage uses the set as an
        // index into tables of four entries.
        for (const EffectPassDesc& pd : vd.passes)
            for (const EffectParameterDesc& p : pd.parameters)
                if (p.set < 1 || p.set > 3) {
                    error = "parameter '" + p.name + "' is in set " + std::to_string(p.set) + " (1, 2 or 3 only)";
                    return nullptr;
                }
        built->variants.push_back(std::make_unique<PEffectVariant>(&effect));
        PEffectVariant& variant = *built->variants.back();
        for (const auto& [name, value] : vd.switches) {
            PMaterialSwitch s;
            s.m_leading = 0;
            s.m_name = name.c_str();
            s.m_value = value.c_str();
            variant.m_switches.add(s);
        }
        // Material (set 1) and instance (set 2) parameters: every name of
        // its set once, in first-use order.
        std::vector<const EffectParameterDesc*> material, instance;
        for (const EffectPassDesc& pd : vd.passes)
            for (const EffectParameterDesc& p : pd.parameters) {
                std::vector<const EffectParameterDesc*>* list =
                    p.set == 1 ? &material : p.set == 2 ? &instance : nullptr;
                // Passes that use the same name in one set share one definition, described by the
                // first use. If two passes both have "tint" in set 1, the material gets one
                // "tint", and both passes point to its offset.
                if (list && std::none_of(list->begin(), list->end(),
                                         [&](const EffectParameterDesc* m) { return m->name == p.name; }))
                    list->push_back(&p);
            }
        if (!FillDefinitions(variant.m_tweakableShaderParameterDefinitions, material, error) ||
            !FillDefinitions(variant.m_untweakableShaderParameterDefinitions, instance, error))
            return nullptr;
        // Must run after both lists are filled and before the passes are built, which copy the
        // offsets of sets 1 and 2.
        if (variant.computeParameterBufferSizes(PClassLayoutInterface::GetDefault()) != PE_NOERROR) {
            error = "the material parameters do not fit a parameter buffer";
            return nullptr;
        }
        if (variant.m_sceneRenderPasses.resize(uint32_t(vd.passes.size())) != PE_NOERROR) {
            error = "out of memory";
            return nullptr;
        }
        for (size_t i = 0; i < vd.passes.size(); ++i)
            if (!BuildPass(*built, variant, variant.m_sceneRenderPasses[uint32_t(i)], vd.passes[i], error))
                return nullptr;
        // Matches BuildPass, which gives every shader exactly one pass.
        variant.m_largestShaderPassCount = 1;
        // Added last, so the effect's array never lists a variant whose passes failed to build.
        effect.m_effectVariants.add(&variant);
    }
    return built;
}

bool WriteEffectCluster(const PEffect& effect, std::vector<uint8_t>& out, std::string& error) {
    ObjectRoot root{const_cast<PEffect*>(&effect), PEffect::GetClassDescriptor()};
    return WriteObjects({root}, out, error);
}

bool WriteMaterialCluster(const PMaterial& material, std::vector<uint8_t>& out, std::string& error) {
    if (!material.m_effectVariant || !material.m_effectVariant->m_effect || !material.m_parameterBuffer) {
        error = "a material needs a variant of an effect and a parameter buffer";
        return false;
    }
    // The buffer's values follow its header; records of resources are
    // cleared (their pointers would mean nothing in a file).
    HeaderTail tail = [](const PBase* object, PClassDescriptor* cls, std::vector<uint8_t>& bytes) {
        if (cls != PParameterBuffer::GetClassDescriptor()) return true;
        const auto& buffer = *static_cast<const PParameterBuffer*>(object);
        // The buffer's size counts from the start of the block and includes the header. With a
        // header of 64 and a size of 100, the tail is 36 bytes.
        const uint32_t size = buffer.m_parameterBufferSize, header = cls->getSize();
        if (size > 0xFFFF) return false;
        if (size <= header) return true;
        // Steps back from the base class pointer to the start of the allocated block, from which
        // the header and the size are measured.
        const auto* block = reinterpret_cast<const uint8_t*>(object) - cls->m_offsetToBaseInAllocatedBlock;
        bytes.assign(block + header, block + size);
        for (const PShaderParameterDefinition& d : buffer.m_tweakableShaderParameterDefinitions) {
            if (d.m_parameterType == PSPT_CONSTANT) continue;
            // Offsets count from the block's start, but the copy begins after the header. With a
            // header of 64, a record at 80 of 8 bytes clears bytes 16 to 23 of the tail. The range
            // test keeps the fill inside the copy.
            const uint32_t at = d.m_bufferLoc.m_offset, end = at + d.size();
            if (at >= header && end <= size) std::fill(bytes.begin() + (at - header), bytes.begin() + (end - header), 0);
        }
        return true;
    };
    // The effect is a root of its own beside the material, so both go into the one cluster.
    std::vector<ObjectRoot> roots = {{const_cast<PMaterial*>(&material), PMaterial::GetClassDescriptor()},
                                     {material.m_effectVariant->m_effect, PEffect::GetClassDescriptor()}};
    return WriteObjects(roots, out, error, tail);
}

// Looks in set 1 only; instance and pass parameters are not found here. The null test is needed
// because the name becomes a std::string, which must not be made from a null pointer.
const PShaderParameterDefinition* FindMaterialParameter(const PEffectVariant& variant, const char* name) {
    return name ? FindDefinition(variant.m_tweakableShaderParameterDefinitions, name) : nullptr;
}

namespace {
// Returns the address of a parameter inside the material's buffer, or null if the material is
// incomplete, the name is unknown, or the bytes exceed the parameter or the buffer. The callers
// write there directly, so every limit is checked here.
unsigned char* MaterialSlot(PMaterial& material, const char* name, uint32_t bytes) {
    if (!material.m_effectVariant || !material.m_parameterBuffer) return nullptr;
    const PShaderParameterDefinition* def = FindMaterialParameter(*material.m_effectVariant, name);
    if (!def || bytes > def->size()) return nullptr;
    const uint32_t offset = def->m_bufferLoc.m_offset;
    if (offset < 4 || offset + bytes > material.m_parameterBuffer->m_parameterBufferSize) return nullptr;
    return reinterpret_cast<unsigned char*>(material.m_parameterBuffer) + offset;
}
}  // namespace

// Fewer values than the parameter holds are allowed: three floats into a 16 byte parameter write
// 12 bytes and leave the last 4 as they were. One value too many writes nothing and returns false.
bool SetMaterialValue(PMaterial& material, const char* name, const float* values, uint32_t count) {
    unsigned char* slot = MaterialSlot(material, name, count * 4);
    if (!slot) return false;
    std::memcpy(slot, values, count * 4);
    return true;
}

bool SetMaterialTexture(PMaterial& material, const char* name, PTexture2D* texture, PSamplerState* sampler) {
    unsigned char* slot = MaterialSlot(material, name, sizeof(PShaderParameterCaptureBufferTexture2D));
    if (!slot) return false;
    // Constructs the record in place in the buffer's memory, so no separate allocation exists to
    // be freed. The pointers serve the material in memory; WriteMaterialCluster clears such
    // records in its copy.
    auto* entry = new (slot) PShaderParameterCaptureBufferTexture2D();
    entry->m_texture = texture;
    entry->m_samplerState = sampler;
    return true;
}

}  // namespace kxcw
