// Sampler states and the sampler entry-point fallbacks.
#include "Kavex/Rendering/PSamplerState.h"

#include <algorithm>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"

namespace {
// The stored mode bytes index these tables directly, so entry order has to follow the enumerators:
// a wrap value of 2 picks GL_CLAMP_TO_EDGE and 4 picks GL_MIRRORED_REPEAT. A new enumerator needs
// an entry here and a new upper bound in hasValidModes.
const uint32_t kWrap[] = {GL_CLAMP, GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_MIRRORED_REPEAT};
const uint32_t kMin[] = {GL_NEAREST,           GL_LINEAR,           GL_NEAREST_MIPMAP_NEAREST,
                         GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
// OpenGL takes only nearest or linear for magnification, so the mipmap filters fold down to those
// two: 4 gives GL_NEAREST and 5 gives GL_LINEAR. The table keeps six entries because hasValidModes
// lets m_magFilter run as high as m_minFilter.
const uint32_t kMag[] = {GL_NEAREST, GL_LINEAR, GL_NEAREST, GL_LINEAR, GL_NEAREST, GL_LINEAR};

// Swallows its arguments, so applySamplerParameters can run in full without touching GL while this
// entry is installed.
void FallbackParameteri(uint32_t, uint32_t, int32_t) {}
void FallbackParameterf(uint32_t, uint32_t, float) {}
// Every state gets the same name, 1. It only has to differ from zero, since create treats zero as
// a failure and m_samplerObject == 0 means that nothing has been created.
void FallbackGenSamplers(int32_t count, uint32_t* names) {
  for (int32_t i = 0; i < count; ++i) names[i] = 1;
}
void FallbackDeleteSamplers(int32_t, const uint32_t*) {}
void FallbackBindSampler(uint32_t, uint32_t) {}

// One table shared by all sampler states, filled on the first create. A null GenSamplers marks it
// as not yet filled.
SamplerEntryPoints s_entryPoints;

// Sends the seven steps through `i` and `f`.
template <class I, class F>
void Apply(const PSamplerStateBase& s, I i, F f) {
  // The wrap and filter bytes are used as indexes with no bounds check, so both callers test
  // hasValidModes first.
  i(GL_TEXTURE_WRAP_S, kWrap[s.m_wrapS]);
  i(GL_TEXTURE_WRAP_T, kWrap[s.m_wrapT]);
  i(GL_TEXTURE_WRAP_R, kWrap[s.m_wrapR]);
  i(GL_TEXTURE_MIN_FILTER, kMin[s.m_minFilter]);
  i(GL_TEXTURE_MAG_FILTER, kMag[s.m_magFilter]);
  // Zero is GL_NONE, which turns depth comparison off. The comparison function sent at the end has
  // no effect on sampling in that case.
  i(GL_TEXTURE_COMPARE_MODE, (s.m_flags & PSamplerStateBase::kFlagCompare) ? GL_COMPARE_R_TO_TEXTURE : 0);
  // The levels go out as limits on the computed level of detail, which GL takes as floats, hence
  // the casts.
  f(GL_TEXTURE_MIN_LOD, static_cast<float>(s.m_baseLevel));
  f(GL_TEXTURE_MAX_LOD, static_cast<float>(s.m_maxLevel));
  f(GL_TEXTURE_LOD_BIAS, 0.0f);
  // The request is raised to at least 1 and then capped by the driver's limit: 16 with a limit of
  // 8 sends 8, and 0.5 sends 1. A limit of 0 gives 0, and the next line then leaves the parameter
  // out, since GL rejects values below 1.
  const float anisotropy = std::min(std::max(s.m_maxAnisotropy, 1.0f), PRenderInterface::s_maxAnisotropy);
  if (anisotropy > 0.0f) f(GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  i(GL_TEXTURE_COMPARE_FUNC, GL_LESS);
}
}  // namespace

// ---- settings

#define KX_SAMPLER_SETTER(name, type, body)  \
  PResult PSamplerStateBase::name(type value) { \
    if (isCreated()) return PE_SET_ONCE;        \
    body;                                       \
    return PE_NOERROR;                          \
  }

// The range test comes before the cast to a byte, so a large value cannot wrap round into a valid
// mode. A refused value leaves the old setting in place, and after creation each of these setters
// answers PE_SET_ONCE without looking at the value.
KX_SAMPLER_SETTER(setMinFilter, PSamplerStateFilterFormatType, if (value > LinearMipmapLinear) return PE_INVALID_ARGUMENT;
                  m_minFilter = static_cast<uint8_t>(value))
KX_SAMPLER_SETTER(setMagFilter, PSamplerStateFilterFormatType, if (value > Linear) return PE_INVALID_ARGUMENT;
                  m_magFilter = static_cast<uint8_t>(value))
KX_SAMPLER_SETTER(setWrapS, PSamplerStateWrapFormatType, if (value > MirroredRepeat) return PE_INVALID_ARGUMENT;
                  m_wrapS = static_cast<uint8_t>(value))
KX_SAMPLER_SETTER(setWrapT, PSamplerStateWrapFormatType, if (value > MirroredRepeat) return PE_INVALID_ARGUMENT;
                  m_wrapT = static_cast<uint8_t>(value))
KX_SAMPLER_SETTER(setWrapR, PSamplerStateWrapFormatType, if (value > MirroredRepeat) return PE_INVALID_ARGUMENT;
                  m_wrapR = static_cast<uint8_t>(value))
KX_SAMPLER_SETTER(setLodBias, float, m_lodBias = value)
KX_SAMPLER_SETTER(setMaxAnisotropy, float, m_maxAnisotropy = value)
KX_SAMPLER_SETTER(setBorderColor, uint32_t, m_borderColor = value)
KX_SAMPLER_SETTER(setBaseLevel, uint32_t, m_baseLevel = value)
KX_SAMPLER_SETTER(setMaxLevel, uint32_t, m_maxLevel = value)
KX_SAMPLER_SETTER(setEnableCompare, bool, m_flags = value ? (m_flags | kFlagCompare) : (m_flags & ~kFlagCompare))
#undef KX_SAMPLER_SETTER

// Every value the mode tables map: the magnification table maps all six
// filters (a loaded mipmap filter magnifies as its base filter), though
// setMagFilter takes only 0 and 1.
bool PSamplerStateBase::hasValidModes() const {
  // The fields are unsigned bytes, so checking the upper bounds is enough to keep every table
  // index in range.
  return m_minFilter <= LinearMipmapLinear && m_magFilter <= LinearMipmapLinear && m_wrapS <= MirroredRepeat &&
         m_wrapT <= MirroredRepeat && m_wrapR <= MirroredRepeat;
}

// ---- GL

SamplerEntryPoints& PSamplerStateGL::GetEntryPoints() { return s_entryPoints; }


// Rewrites the whole table, so entries placed in it beforehand are lost. Whether the driver has
// sampler objects decides only if the warnings are printed; the same fallbacks go in either way.
PResult PSamplerStateGL::InitializeEntryPoints(SamplerEntryPoints& table) {
  table.GenSamplers = nullptr;
  table.DeleteSamplers = nullptr;
  table.BindSampler = nullptr;
  table.SamplerParameteri = FallbackParameteri;
  table.SamplerParameterf = FallbackParameterf;
  // The states reach the GPU as texture parameters on every driver (the
  // pictures are made that way: binding the driver's sampler objects instead
  // changed them where a state is never created). The warnings were printed
  // at every start without a look-up, on drivers that have sampler objects
  // too: they are looked up with the context's other entry points, and the
  // warnings name only a driver that lacks them.
  const bool missing = !PGL::HasSamplerObjects();
  if (missing)
    PTTYCallback::Printf(1,
                         "GL_sampler_objects extension not found. Sampler states will not work correctly. Using "
                         "fallback for glGenSamplers.\n");
  // Setting this entry also stops create from filling the table again, and the warnings from being
  // repeated for each state.
  table.GenSamplers = FallbackGenSamplers;
  if (!table.DeleteSamplers) table.DeleteSamplers = FallbackDeleteSamplers;
  if (!table.BindSampler) {
    if (missing)
      PTTYCallback::Printf(1,
                           "GL_sampler_objects extension not found. Sampler states will not work correctly. Using "
                           "fallback for glBindSampler.\n");
    table.BindSampler = FallbackBindSampler;
  }
  return PE_NOERROR;
}

// False before the table is filled and false with the fallback in place. It turns true only once
// some other function has been stored in BindSampler through GetEntryPoints.
bool PSamplerStateGL::SamplerObjectsUsable() {
  return s_entryPoints.BindSampler && s_entryPoints.BindSampler != FallbackBindSampler;
}

// A second call on a created state returns at once, so it neither takes another name nor sends the
// parameters again.
PResult PSamplerStateGL::create() {
  if (m_samplerObject != 0) return PE_NOERROR;
  // Values stored directly (or loaded) must index the mode tables.
  if (!hasValidModes()) return PE_INVALID_ARGUMENT;
  m_flags |= kFlagCreated;
  // Called for its effect alone, ahead of the lock; the result is dropped.
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  // Filled under the lock, so two threads creating their first states cannot both write the shared
  // table.
  if (!s_entryPoints.GenSamplers) InitializeEntryPoints(s_entryPoints);
  uint32_t name = 0;
  s_entryPoints.GenSamplers(1, &name);
  if (name == 0) return PE_RESOURCE_UNAVAILABLE;
  m_samplerObject = name;
  // Has to follow the assignment of m_samplerObject, because applySamplerParameters returns early
  // while the name is zero.
  applySamplerParameters();
  return PE_NOERROR;
}

// Releasing a state that was never created, or releasing it twice, does nothing and succeeds. Name
// and flag are cleared together, so a later create starts from the beginning.
PResult PSamplerStateGL::release() {
  if (m_samplerObject == 0) return PE_NOERROR;
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  if (s_entryPoints.DeleteSamplers) s_entryPoints.DeleteSamplers(1, &m_samplerObject);
  m_samplerObject = 0;
  m_flags &= ~kFlagCreated;
  return PE_NOERROR;
}

// Having no object or an invalid mode counts as nothing to do and still returns PE_NOERROR, unlike
// applyToBoundTexture, which reports invalid modes. A nonzero name implies that create has filled
// the entry table.
PResult PSamplerStateGL::applySamplerParameters() const {
  if (m_samplerObject == 0 || !hasValidModes()) return PE_NOERROR;
  const uint32_t sampler = m_samplerObject;
  Apply(
      *this, [&](uint32_t p, uint32_t v) { s_entryPoints.SamplerParameteri(sampler, p, static_cast<int32_t>(v)); },
      [&](uint32_t p, float v) { s_entryPoints.SamplerParameterf(sampler, p, v); });
  return PE_NOERROR;
}

// Writes to whichever texture is bound to `target` on the active unit, so the caller must bind the
// right one first. It needs no created sampler object and, unlike create and release, takes no
// lock itself.
PResult PSamplerStateGL::applyToBoundTexture(uint32_t target) const {
  if (!hasValidModes()) return PE_INVALID_ARGUMENT;
  const PGLDispatch& gl = PGL::Get();
  Apply(
      *this, [&](uint32_t p, uint32_t v) { gl.TexParameteri(target, p, static_cast<GLint>(v)); },
      [&](uint32_t p, float v) { gl.TexParameterf(target, p, v); });
  return PE_NOERROR;
}

// ---- reflection

PClassDescriptor* PSamplerStateBase::GetClassDescriptor() {
  static PClassDescriptorConcrete<PSamplerStateBase> descriptor("PSamplerStateBase", PBase::GetClassDescriptor());
  return &descriptor;
}

void PSamplerStateBase::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  PType* u8 = PTypeDefault<PUInt8>::GetType();
  PType* u32 = PTypeDefault<PUInt32>::GetType();
  PType* f32 = PTypeDefault<float>::GetType();
  // Static, so the member records are built once, on the first bind, and live until the program
  // ends.
  static PClassDataMember members[] = {
      {d, u8, "m_minFilter", KX_OFFSETOF(PSamplerStateBase, m_minFilter), 0},
      {d, u8, "m_magFilter", KX_OFFSETOF(PSamplerStateBase, m_magFilter), 0},
      {d, u8, "m_wrapS", KX_OFFSETOF(PSamplerStateBase, m_wrapS), 0},
      {d, u8, "m_wrapT", KX_OFFSETOF(PSamplerStateBase, m_wrapT), 0},
      {d, u8, "m_wrapR", KX_OFFSETOF(PSamplerStateBase, m_wrapR), 0},
      {d, f32, "m_lodBias", KX_OFFSETOF(PSamplerStateBase, m_lodBias), 0},
      {d, f32, "m_maxAnisotropy", KX_OFFSETOF(PSamplerStateBase, m_maxAnisotropy), 0},
      {d, u32, "m_borderColor", KX_OFFSETOF(PSamplerStateBase, m_borderColor), 0},
      {d, u32, "m_baseLevel", KX_OFFSETOF(PSamplerStateBase, m_baseLevel), 0},
      {d, u32, "m_maxLevel", KX_OFFSETOF(PSamplerStateBase, m_maxLevel), 0},
      {d, u32, "m_flags", KX_OFFSETOF(PSamplerStateBase, m_flags), 0},
  };
  (void)members;
  // The setters' argument types, under their full names.
  PUniqueTypeIDGenerator<PSamplerStateFilterFormatType>::GetTypeID(
      "Kavex::PRendering::PSamplerStateBase::PSamplerStateFilterFormatType");
  PUniqueTypeIDGenerator<PSamplerStateWrapFormatType>::GetTypeID(
      "Kavex::PRendering::PSamplerStateBase::PSamplerStateWrapFormatType");
  typedef PSamplerStateBase C;
  KX_BIND_METHOD(d, C, "setMinFilter", setMinFilter);
  KX_BIND_METHOD(d, C, "setMagFilter", setMagFilter);
  KX_BIND_METHOD(d, C, "setWrapS", setWrapS);
  KX_BIND_METHOD(d, C, "setWrapT", setWrapT);
  KX_BIND_METHOD(d, C, "setWrapR", setWrapR);
  KX_BIND_METHOD(d, C, "setLodBias", setLodBias);
  KX_BIND_METHOD(d, C, "setMaxAnisotropy", setMaxAnisotropy);
  KX_BIND_METHOD(d, C, "setBorderColor", setBorderColor);
  KX_BIND_METHOD(d, C, "setBaseLevel", setBaseLevel);
  KX_BIND_METHOD(d, C, "setMaxLevel", setMaxLevel);
  KX_BIND_METHOD(d, C, "setEnableCompare", setEnableCompare);
  d->setBound();
}

// The parent's descriptor is fetched in the constructor call, so it exists before this one. The
// chain runs PSamplerState, PSamplerStateGL, PSamplerStateBase, PBase.
PClassDescriptor* PSamplerStateGL::GetClassDescriptor() {
  static PClassDescriptorConcrete<PSamplerStateGL> descriptor("PSamplerStateGL",
                                                              PSamplerStateBase::GetClassDescriptor());
  return &descriptor;
}

// Adds no members or methods of its own; the settings are described on PSamplerStateBase.
void PSamplerStateGL::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  d->setBound();
}

PClassDescriptor* PSamplerState::GetClassDescriptor() {
  static PClassDescriptorConcrete<PSamplerState> descriptor("PSamplerState", PSamplerStateGL::GetClassDescriptor());
  return &descriptor;
}

void PSamplerState::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  d->setBound();
}
