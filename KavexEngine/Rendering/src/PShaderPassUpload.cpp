// Binding shader passes for draws: programs, uniform values, textures and
// vertex streams of the four parameter sets, in the executor's order.
#include "Kavex/Rendering/PShaderPassUpload.h"

#include "Kavex/Core/PResult.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PTexture.h"

namespace {

// Binds shader passes for draws and, between two draws, replaces just the parameter sets whose
// blocks differ. A draw points at up to four byte blocks; the pass's location tables say where in
// a block each value lies, and the slot with the same index in the compiled binding says which Cg
// parameter receives it. bindPassForDraw drives the sequence: tear down what the previous draw
// set, switch state and programs if the pass differs, then upload values, textures and streams.
// The teardown needs the previous draw's programs still recorded in the binding state, and
// endPassAfterDraw closes the sequence.
constexpr uint32_t kGLTexture0 = 0x84C0;
constexpr uint32_t kGLTexture3D = 0x806F;
constexpr uint32_t kGLTextureCubeMap = 0x8513;

// The state holds untyped pointers that bindPassPrograms fills from PCgBindingGL objects, which is
// what makes this cast valid. A stage without a program stays null.
PCgBindingGL* VertexBinding(const PShaderPassBindingState& s) { return static_cast<PCgBindingGL*>(s.m_vertexBinding); }
PCgBindingGL* FragmentBinding(const PShaderPassBindingState& s) {
  return static_cast<PCgBindingGL*>(s.m_fragmentBinding);
}

// Slots of one kind of a located binding.
uint32_t UniformSlotCount(const PCgBindingGL& b) {
  // One array holds stream slots, then uniforms, then textures, and the cursors mark the borders.
  // With 2 streams, 5 uniforms and 3 textures the cursors stand at 2, 7 and 10. Null cursors count
  // as no slots.
  return b.m_uniformCursor && b.m_textureCursor ? uint32_t(b.m_textureCursor - b.m_uniformCursor) : 0;
}
uint32_t TextureSlotCount(const PCgBindingGL& b) {
  return b.m_textureCursor && b.m_endCursor ? uint32_t(b.m_endCursor - b.m_textureCursor) : 0;
}
uint32_t StreamSlotCount(const PCgBindingGL& b) {
  return b.m_uniformCursor ? uint32_t(b.m_uniformCursor - b.m_streamsAndParameters.m_els) : 0;
}

// The range [start, start + count) fits both the table and the slots.
bool RangeFits(const PShaderPassParameterLocationTypes& table, uint32_t set, uint32_t slots, uint32_t* start,
               uint32_t* count) {
  *start = table.m_parameterStart[set];
  *count = table.m_parameterCount[set];
  // Both limits matter, since the loops index the table and the slots with the same i. Start 4
  // with count 3 needs at least 7 entries in each. The outputs are written even when the answer is
  // false.
  const uint32_t end = *start + *count;
  return end <= table.m_parameterLocations.getCount() && end <= slots;
}

// Returns true when there is nothing to set. A range that does not fit returns false before any
// value is set; a Cg error returns false midway, leaving the earlier parameters set.
bool SetParameterRange(PCgBindingGL& binding, const PShaderPassDraw& draw, uint32_t set,
                       const PShaderPassParameterLocationTypes& table) {
  const unsigned char* block = draw.m_sets[set];
  if (!draw.m_pass || !block || !table.m_parameterLocations.m_els) return true;
  uint32_t start, count;
  if (!RangeFits(table, set, UniformSlotCount(binding), &start, &count)) return false;
  for (uint32_t i = start; i < start + count; ++i) {
    const PCgParameterGL& slot = binding.m_uniformCursor[i];
    const CGparameter parameter = slot.handle();
    // A slot without a parameter handle is passed over, and its table entry stays unused.
    if (!parameter) continue;
    const PShaderParameterCaptureBufferLocationType& entry = table.m_parameterLocations[i];
    if (entry.m_offset % alignof(float)) continue;  // a misplaced value is not read
    const auto* value = reinterpret_cast<const float*>(block + entry.m_offset);
    // Zero elements marks a plain parameter, set with the single-value call. Any other count uses
    // the array call, starting at element 0 and reading n consecutive values from the block.
    const long n = slot.m_elementCount;
    switch (entry.m_type) {
      case PTYPEID_FLOAT32:
        n ? cgGLSetParameterArray1f(parameter, 0, n, value) : cgGLSetParameter1f(parameter, value[0]);
        break;
      case PTYPEID_FLOAT32X2:
        n ? cgGLSetParameterArray2f(parameter, 0, n, value) : cgGLSetParameter2fv(parameter, value);
        break;
      case PTYPEID_FLOAT32X3:
        n ? cgGLSetParameterArray3f(parameter, 0, n, value) : cgGLSetParameter3fv(parameter, value);
        break;
      case PTYPEID_FLOAT32X4:
        n ? cgGLSetParameterArray4f(parameter, 0, n, value) : cgGLSetParameter4fv(parameter, value);
        break;
      // Both matrix types share one call, which reads the floats in column-major order.
      case PTYPEID_MATRIX4X3:
      case PTYPEID_MATRIX4X4:
        n ? cgGLSetMatrixParameterArrayfc(parameter, 0, n, value)
          : cgGLSetMatrixParameterfc(parameter, value);
        break;
      // An unknown type is logged and its parameter left as it was; the loop goes on with the next
      // one.
      default:
        PTTYCallback::Printf(2, "Unhandled PTypeID (%d) for setting Cg program parameter\n", int(entry.m_type));
        break;
    }
    if (!checkCgError()) return false;
  }
  // Under Cg's deferred parameter setting, values reach GL when the program is updated, so this
  // has to follow the loop.
  cgUpdateProgramParameters(binding.m_program);
  return true;
}

// The GL texture and target of a texture record, or 0 when it is skipped.
uint32_t TextureOf(const unsigned char* record, uint32_t slotType, uint32_t* target) {
  const auto& base = *reinterpret_cast<const PShaderParameterCaptureBufferTextureBase*>(record);
  // A texture can own several GL buffers, and the record picks one. With two buffers, index 2
  // makes the function return 0 and leaves *target unwritten.
  const uint32_t index = base.m_textureBufferIndex;
  if (slotType == PSPT_TEXTURE3D) {
    const PTexture3DGL* t = reinterpret_cast<const PShaderParameterCaptureBufferTexture3D*>(record)->m_texture;
    if (!t || index >= t->m_buffers.getCount()) return 0;
    *target = kGLTexture3D;
    return t->m_buffers[index].m_glTexture;
  }
  if (slotType == PSPT_TEXTURE_CUBE) {
    const PTextureCubeMapGL* t = reinterpret_cast<const PShaderParameterCaptureBufferTextureCubeMap*>(record)->m_texture;
    if (!t || index >= t->m_buffers.getCount()) return 0;
    *target = kGLTextureCubeMap;
    return t->m_buffers[index].m_glTexture;
  }
  // The slot's type, not the record, decides how the record is read. The range test needs the
  // shadow map split types to stay consecutive in the enum.
  if (slotType == PSPT_TEXTURE || slotType == PSPT_DITHER_NOISE_TEXTURE ||
      (slotType >= PSPT_SHADOW_MAP_SPLIT0 && slotType <= PSPT_SHADOW_MAP_SPLIT3)) {
    const PTexture2DGL* t = reinterpret_cast<const PShaderParameterCaptureBufferTexture2D*>(record)->m_texture;
    if (!t || index >= t->m_buffers.getCount()) return 0;
    *target = t->m_glTarget;
    return t->m_buffers[index].m_glTexture;
  }
  return 0;
}

// Follows SetParameterRange's return convention. The block offsets here lead to whole texture
// records, each carrying a texture, a buffer index and a sampler.
bool SetTextureRange(PCgBindingGL& binding, const PShaderPassDraw& draw, uint32_t set,
                     const PShaderPassParameterLocationTypes& table) {
  const unsigned char* block = draw.m_sets[set];
  if (!draw.m_pass || !block || !table.m_parameterLocations.m_els) return true;
  uint32_t start, count;
  if (!RangeFits(table, set, TextureSlotCount(binding), &start, &count)) return false;
  for (uint32_t i = start; i < start + count; ++i) {
    const PCgParameterGL& slot = binding.m_textureCursor[i];
    const CGparameter parameter = slot.handle();
    if (!parameter) continue;
    const uint16_t offset = table.m_parameterLocations[i].m_offset;
    if (offset % alignof(PShaderParameterCaptureBufferTextureBase)) continue;  // not a record's place
    const unsigned char* record = block + offset;
    uint32_t target = 0;
    const uint32_t name = TextureOf(record, slot.m_shaderParameterType, &target);
    // Without a texture name the whole slot is skipped, so neither its texture nor its sampler
    // binding changes.
    if (!name) continue;
    cgGLSetTextureParameter(parameter, name);
    // Setting the parameter just records the name; enabling it binds the texture to its unit.
    // applyToBoundTexture below depends on that binding being in place.
    cgGLEnableTextureParameter(parameter);
    // m_register holds a GL_TEXTUREi enum, whereas BindSampler wants a plain unit number: 0x84C3
    // becomes 3. ActiveTexture takes the enum as it is.
    const uint32_t unit = slot.m_register - kGLTexture0;
    const auto* sampler = static_cast<const PSamplerStateGL*>(
        reinterpret_cast<const PShaderParameterCaptureBufferTextureBase*>(record)->m_samplerState);
    SamplerEntryPoints& samplers = PSamplerStateGL::GetEntryPoints();
    if (!sampler) {
      // A bound sampler object overrides the texture's own parameters, so one left by an earlier
      // draw has to be removed for a record that names no sampler.
      if (samplers.BindSampler) samplers.BindSampler(unit, 0);
    } else if (PSamplerStateGL::SamplerObjectsUsable()) {
      samplers.BindSampler(unit, sampler->m_samplerObject);
    } else {
      // Without sampler objects the settings are written into the texture itself, through the
      // active unit. That unit stays active afterwards.
      PGL::Get().ActiveTexture(slot.m_register);
      sampler->applyToBoundTexture(target);
    }
    if (!checkCgError()) return false;
  }
  cgUpdateProgramParameters(binding.m_program);
  return true;
}

// Works from the slots and never looks at the draw's block, so it also disables slots that
// SetTextureRange passed over. Disabling is per parameter and stops at the first Cg error.
bool DisableTextureRange(PCgBindingGL& binding, const PShaderPassDraw& draw, uint32_t set,
                         const PShaderPassParameterLocationTypes& table) {
  if (!draw.m_pass) return true;
  uint32_t start, count;
  if (!RangeFits(table, set, TextureSlotCount(binding), &start, &count)) return false;
  for (uint32_t i = start; i < start + count; ++i) {
    const PCgParameterGL& slot = binding.m_textureCursor[i];
    const CGparameter parameter = slot.handle();
    if (!parameter) continue;
    cgGLDisableTextureParameter(parameter);
    if (!checkCgError()) return false;
  }
  cgUpdateProgramParameters(binding.m_program);
  return true;
}

// Compares block addresses, not contents. Within one pass, a block rewritten in place counts as
// unchanged and bindPassForDraw does not upload it again.
bool SameSets(const PShaderPassDraw& a, const PShaderPassDraw& b, uint32_t set) { return a.m_sets[set] == b.m_sets[set]; }

}  // namespace

// ---------------------------------------------------------------------------

void bindPassPrograms(PShaderPassGL& pass, PShaderPassBindingState& state) {
  CGcontext context = state.m_renderInterface ? state.m_renderInterface->getCgContext() : nullptr;
  PCgBindingGL* vertex = nullptr;
  PCgBindingGL* fragment = nullptr;
  if (PShaderVertexProgram* p = pass.m_vertexProgram) {
    // Programs are created on first use, so the first draw with a pass bears that cost. If
    // creation leaves m_program null, the next bind tries again.
    if (!p->m_binding.m_program) (void)p->m_binding.create(context, p->m_paramsAndStreams, p->m_source, 1);
    (void)p->m_binding.bindProgram();
    vertex = &p->m_binding;
  }
  if (PShaderFragmentProgram* p = pass.m_fragmentProgram) {
    if (!p->m_binding.m_program) (void)p->m_binding.create(context, p->m_paramsAndStreams, p->m_source, 2);
    (void)p->m_binding.bindProgram();
    fragment = &p->m_binding;
  }
  // The bindings are recorded even if creation failed, which is why the functions below test
  // m_program as well as the pointer.
  state.m_vertexBinding = vertex;
  state.m_fragmentBinding = fragment;
  state.m_currentPass = &pass;
}

// Touches programs and profiles only; overridden GL state stays until restorePassState. Clearing
// the pointers turns later parameter, texture and stream calls on this state into no-ops.
void unbindPassPrograms(PShaderPassBindingState& state) {
  for (PCgBindingGL* b : {VertexBinding(state), FragmentBinding(state)}) {
    if (!b) continue;
    cgGLUnbindProgram(static_cast<CGprofile>(b->m_profile));
    cgGLDisableProfile(static_cast<CGprofile>(b->m_profile));
  }
  state.m_currentPass = nullptr;
  state.m_vertexBinding = nullptr;
  state.m_fragmentBinding = nullptr;
}

// A binding that never compiled has no located slots: its sides do nothing.
void setPassParameters(PShaderPassBindingState& state, const PShaderPassDraw& draw, uint32_t set) {
  // The bound keeps m_sets and the per-set start and count tables, which have entries 0 to 3, from
  // being indexed past their end.
  if (!draw.m_pass || set > 3) return;
  if (PCgBindingGL* b = VertexBinding(state); b && b->m_program)
    (void)SetParameterRange(*b, draw, set, draw.m_pass->m_vertexParameterLocation);
  if (PCgBindingGL* b = FragmentBinding(state); b && b->m_program) {
    (void)SetParameterRange(*b, draw, set, draw.m_pass->m_fragmentParameterLocation);
    cgUpdateProgramParameters(b->m_program);
  }
}

void setPassTextures(PShaderPassBindingState& state, const PShaderPassDraw& draw, uint32_t set) {
  if (!draw.m_pass || set > 3) return;
  if (PCgBindingGL* b = VertexBinding(state); b && b->m_program)
    (void)SetTextureRange(*b, draw, set, draw.m_pass->m_vertexTexParameterLocation);
  if (PCgBindingGL* b = FragmentBinding(state); b && b->m_program) {
    (void)SetTextureRange(*b, draw, set, draw.m_pass->m_fragmentTexParameterLocation);
    cgUpdateProgramParameters(b->m_program);
  }
}

// Pass the draw whose textures were set, while its programs are still recorded in the state: the
// ranges come from the draw's pass, but the slots come from the bound programs.
void disablePassTextures(PShaderPassBindingState& state, const PShaderPassDraw& draw, uint32_t set) {
  if (!draw.m_pass || set > 3) return;
  if (PCgBindingGL* b = VertexBinding(state); b && b->m_program)
    (void)DisableTextureRange(*b, draw, set, draw.m_pass->m_vertexTexParameterLocation);
  if (PCgBindingGL* b = FragmentBinding(state); b && b->m_program) {
    (void)DisableTextureRange(*b, draw, set, draw.m_pass->m_fragmentTexParameterLocation);
    cgUpdateProgramParameters(b->m_program);
  }
}

bool enableCgStreams(PCgBindingGL& binding, const PShaderPassDraw& draw) {
  // Stream records live in set 3 alone; the other sets carry none.
  const unsigned char* block = draw.m_sets[3];
  if (!draw.m_pass || !block) return true;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  const auto& locations = draw.m_pass->m_streamLocations;
  const uint32_t slots = StreamSlotCount(binding);
  // Both limits apply: a pass with 4 stream locations and a program with 3 stream slots enables 3.
  for (uint32_t i = 0; i < locations.getCount() && i < slots; ++i) {
    if (locations[i].m_offset % alignof(PShaderParameterCaptureBufferStream)) continue;  // not a record's place
    const auto& record = *reinterpret_cast<const PShaderParameterCaptureBufferStream*>(block + locations[i].m_offset);
    const CGparameter parameter = binding.m_streamsAndParameters[i].handle();
    if (!record.m_dataBlock || !record.m_vertexStream || !parameter) continue;
    // A data block that has not been created ends the whole call, and the streams enabled before
    // it stay enabled.
    if (!record.m_dataBlock->isCreated()) return false;
    // A vertex array, or, for a per-instance stream, an instancing record the
    // instanced draw sets the parameter from.
    ri.enableCgStream(parameter, record);
    if (!checkCgError()) return false;
  }
  return true;
}

// Needs no block, so streams can be disabled whatever set 3 points to. Errors are checked once,
// after the loop, so one failure does not keep the remaining streams enabled.
bool disableCgStreams(PCgBindingGL& binding, const PShaderPassDraw& draw) {
  if (!draw.m_pass) return true;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  const uint32_t n = draw.m_pass->m_streamLocations.getCount();
  const uint32_t slots = StreamSlotCount(binding);
  for (uint32_t i = 0; i < n && i < slots; ++i)
    if (const CGparameter parameter = binding.m_streamsAndParameters[i].handle()) ri.disableCgStream(parameter);
  return checkCgError();
}

void enablePassStreams(PShaderPassBindingState& state, const PShaderPassDraw& draw) {
  if (PCgBindingGL* b = VertexBinding(state); b && b->m_program) (void)enableCgStreams(*b, draw);
}

void disablePassStreams(PShaderPassBindingState& state, const PShaderPassDraw& draw) {
  if (PCgBindingGL* b = VertexBinding(state); b && b->m_program) (void)disableCgStreams(*b, draw);
}

// `previous` must be the draw last bound through this state, or null when nothing is bound. If
// only set 1's block differs under the same pass, set 1's textures are disabled, then its values
// and textures are set, and sets 0, 2 and 3 are left alone.
void bindPassForDraw(PShaderPassBindingState& state, const PShaderPassDraw& next, const PShaderPassDraw* previous) {
  if (!next.m_pass) return;
  bool changed[4] = {true, true, true, true};
  if (!previous || !previous->m_pass) {
    bindPassPrograms(*next.m_pass, state);
    bindPassState(state, next.m_pass->m_state);
  } else {
    // A different pass has other programs and location tables, so all four sets stay marked as
    // changed even if their blocks are the same.
    const bool samePass = previous->m_pass == next.m_pass;
    if (samePass)
      for (uint32_t s = 0; s < 4; ++s) changed[s] = !SameSets(*previous, next, s);
    for (uint32_t s = 0; s < 4; ++s) {
      // Set 2 takes uniform values only, so it has no textures to disable here and none to set in
      // the loop at the end.
      if (!changed[s] || s == 2) continue;
      disablePassTextures(state, *previous, s);
      if (s == 3) disablePassStreams(state, *previous);
    }
    if (!samePass) {
      bindPassState(state, next.m_pass->m_state);
      // Comes after the loop above, which reaches the old program's slots through the pointers
      // cleared here.
      unbindPassPrograms(state);
      bindPassPrograms(*next.m_pass, state);
    }
  }
  for (uint32_t s = 0; s < 4; ++s) {
    if (!changed[s]) continue;
    setPassParameters(state, next, s);
    if (s == 2) continue;
    setPassTextures(state, next, s);
    if (s == 3) enablePassStreams(state, next);
  }
}

// Textures and streams go first because unbinding clears the bindings they are found through. The
// pass's GL state overrides remain until restorePassState is called.
void endPassAfterDraw(PShaderPassBindingState& state, const PShaderPassDraw& last) {
  for (uint32_t s : {0u, 1u, 3u}) disablePassTextures(state, last, s);
  disablePassStreams(state, last);
  unbindPassPrograms(state);
}
