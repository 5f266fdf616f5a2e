// Effects, effect variants, materials and material switches.
#include "Kavex/Rendering/PEffect.h"

#include <cstring>
#include <new>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PShaderParameterLayout.h"

// Finds the form of an effect that fits a set of switches and builds the materials that use it. An
// effect is searched either by name and value pairs or by a packed key that its context switches
// write. Variants hold render passes plus a slot table indexed by pass type. The slot count is
// shared between variants, so pass types are numbered before instance lists are allocated, and the
// fixup then freezes the numbering. A material joins a variant to a parameter buffer sized from
// it. The closing part describes these classes to the reflection system.
PClassDescriptor* PMaterialSwitch::GetClassDescriptor() {
  static PClassDescriptorConcrete<PMaterialSwitch> descriptor("PMaterialSwitch", PBase::GetClassDescriptor());
  return &descriptor;
}
PClassDescriptor* PEffect::GetClassDescriptor() {
  static PClassDescriptorConcrete<PEffect> descriptor("PEffect", PBase::GetClassDescriptor());
  return &descriptor;
}
PClassDescriptor* PEffectVariant::GetClassDescriptor() {
  // A variant is constructed from an effect, so it has no plain default constructor;
  // ConstructDefaultInstance supplies the effect instead.
  static PClassDescriptorWithoutDefaultConstructor<PEffectVariant> descriptor("PEffectVariant",
                                                                              PBase::GetClassDescriptor());
  return &descriptor;
}
PClassDescriptor* PMaterial::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PMaterial> descriptor("PMaterial", PBase::GetClassDescriptor());
  return &descriptor;
}

// ---------------------------------------------------------------------------
// Material switches

PMaterialSwitch& PMaterialSwitch::operator=(const PMaterialSwitch& other) {
  m_leading = other.m_leading;
  // On self-assignment the texts are skipped, so no string is assigned from its own storage.
  if (this != &other) {
    // A text that cannot be duplicated leaves the old one.
    (void)m_name.assign(other.m_name.c_str());
    (void)m_value.assign(other.m_value.c_str());
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Effects

namespace {
PEffect::ContextSwitchWriter s_contextSwitchWriter = nullptr;
// Kept at or below kMaxPackedWords by SetContextSwitchWriter.
uint32_t s_totalPackedWords = 0;
// The most words a key can have on the stack.
constexpr uint32_t kMaxPackedWords = 256;
// The longest key one switch writes (the lights switch's three words).
constexpr uint32_t kMaxSwitchWords = 3;

// Two null texts count as equal, and a null text differs from an empty one. The pointer test comes
// first so that strcmp is never given null.
bool SameText(const PString& a, const PString& b) {
  const char* x = a.c_str();
  const char* y = b.c_str();
  if (x == y) return true;
  return x && y && std::strcmp(x, y) == 0;
}
}  // namespace

// Installs the function that turns one context switch into key words. The word total is capped, so
// passing 300 makes GetTotalPackedWordCount answer 256.
void PEffect::SetContextSwitchWriter(ContextSwitchWriter writer, uint32_t totalPackedWords) {
  s_contextSwitchWriter = writer;
  s_totalPackedWords = totalPackedWords < kMaxPackedWords ? totalPackedWords : kMaxPackedWords;
}

uint32_t PEffect::GetTotalPackedWordCount() { return s_totalPackedWords; }

PEffect& PEffect::operator=(const PEffect& other) {
  m_supportedLightMask = other.m_supportedLightMask;
  m_supportedShadowCasterMask = other.m_supportedShadowCasterMask;
  // The strings and arrays are left alone on self-assignment; the plain numbers around this block
  // can be copied onto themselves without effect.
  if (this != &other) {
    (void)m_effectFile.assign(other.m_effectFile.c_str());
    (void)m_effectSource.assign(other.m_effectSource.c_str());
    m_effectVariants = other.m_effectVariants;
    m_supportedLightTypes = other.m_supportedLightTypes;
    m_supportedShadowCasterTypes = other.m_supportedShadowCasterTypes;
    m_contextSwitches = other.m_contextSwitches;
    m_contextVariantSwitches = other.m_contextVariantSwitches;
  }
  m_maxLightCount = other.m_maxLightCount;
  m_numSupportedShaderLODLevels = other.m_numSupportedShaderLODLevels;
  return *this;
}

// Appends the words of each switch in the order of m_contextSwitches, so that order is part of the
// key's layout. The cursor is the caller's own pointer: how far it has moved tells the caller the
// key length. The first error stops the loop and leaves the cursor where the writer put it.
PResult PEffect::writeContextSwitchValues(const void* meshInstance, const void* renderContext, uint32_t*& cursor,
                                          void* lightOutput, const void* meshInstanceRenderContext) const {
  for (const PContextSwitch* s : m_contextSwitches) {
    // With no writer installed nothing is written and the result is still PE_NOERROR, which gives
    // an empty key.
    if (!s || !s_contextSwitchWriter) continue;
    PResult r = s_contextSwitchWriter(*this, s, meshInstance, renderContext, cursor, lightOutput,
                                      meshInstanceRenderContext);
    if (r != PE_NOERROR) return r;
  }
  return PE_NOERROR;
}

// Returns an index into m_contextVariantSwitches, or -1 when there is no table or no equal key.
// The key is written first and then searched for by findContextVariantIndexForKey.
int32_t PEffect::findContextVariantIndex(const void* meshInstance, const void* renderContext, void* lightOutput,
                                         const void* meshInstanceRenderContext) const {
  if (m_contextVariantSwitches.getCount() == 0) return -1;
  // The key is written on the stack, and no switch writes more than
  // kMaxSwitchWords words: an effect with so many switches that they could
  // write past the scratch (a switch listed again and again in a loaded
  // effect) matches nothing rather than writing past it.
  uint32_t switches = 0;
  for (const PContextSwitch* s : m_contextSwitches)
    if (s) ++switches;
  // 256 / 3 is 85, and 85 switches of 3 words fill 255 words, which still fits. With 86 they could
  // need 258. Null entries write nothing and are not counted.
  if (switches > kMaxPackedWords / kMaxSwitchWords) return -1;
  // Left uninitialised on purpose of speed or not, only the words before the cursor are read.
  alignas(16) uint32_t scratch[kMaxPackedWords];
  uint32_t* cursor = scratch;
  (void)writeContextSwitchValues(meshInstance, renderContext, cursor, lightOutput, meshInstanceRenderContext);
  return findContextVariantIndexForKey(scratch, static_cast<uint32_t>(cursor - scratch));
}

// Binary search that needs the table sorted by key length first, then by the words as unsigned
// numbers from the first to the last. A key of 2 words therefore comes before any key of 3 words,
// whatever their values. An unsorted table makes existing keys unfindable.
int32_t PEffect::findContextVariantIndexForKey(const uint32_t* words, uint32_t k) const {
  const uint32_t n = m_contextVariantSwitches.getCount();
  if (n == 0) return -1;
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(n) - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const PSharray<PUInt32>& key = m_contextVariantSwitches[mid].m_packedSwitches;
    const uint32_t count = key.getCount();
    int order = 0;  // <0: the probed key orders before the written words
    if (count != k) {
      order = count < k ? -1 : 1;
    } else {
      const uint32_t* probe = key.getStart();
      // The first differing word decides the order. With k equal to 0 the loop does not run, so an
      // empty key matches an empty table entry.
      for (uint32_t i = 0; i < k && order == 0; ++i)
        if (probe[i] != words[i]) order = probe[i] < words[i] ? -1 : 1;
    }
    if (order == 0) return mid;
    // The bounds move to mid rather than past it, but by at least one step, so the loop ends. For
    // 5 entries with the match at index 4, lo goes 0, 2, 3, 4 and mid goes 2, 3, 3, 4.
    if (order < 0)
      lo = lo + 1 > mid ? lo + 1 : mid;
    else
      hi = hi - 1 < mid ? hi - 1 : mid;
  }
  return -1;
}

// Compares switches as name and value pairs without regard to their order. An empty request
// returns the first variant that has no switches, and null means that no variant fits.
PEffectVariant* PEffect::findVariant(const PArray<PMaterialSwitch>& switches) const {
  const uint32_t r = switches.getCount();
  for (PEffectVariant* v : m_effectVariants) {
    if (!v || v->m_switches.getCount() != r) continue;
    uint32_t matches = 0;
    for (const PMaterialSwitch& wanted : switches)
      for (const PMaterialSwitch& have : v->m_switches)
        if (SameText(have.m_value, wanted.m_value) && SameText(have.m_name, wanted.m_name)) {
          ++matches;
          // One wanted switch adds at most one match, so the total can reach r only if each wanted
          // switch was found.
          break;
        }
    if (matches == r) return v;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Effect variants

namespace {
// Number of lookup slots each variant gets; it also sets the extra bytes asked for per instance.
uint32_t s_lookupCount = 0;
// Set by the first fixup. After that the numbering must stay, because slot tables laid out with it
// are in use.
bool s_lookupFrozen = false;

// Publishes the slot table size to the class descriptor and must follow each change of
// s_lookupCount. With 5 pass types and 8-byte pointers, each variant asks for 40 extra bytes.
void SetLookupOverallocation() {
  PEffectVariant::GetClassDescriptor()->setOverallocation(s_lookupCount * uint32_t(sizeof(void*)),
                                                          uint32_t(alignof(void*)));
}
}  // namespace

uint32_t PEffectVariant::GetSceneRenderPassLookupCount() { return s_lookupCount; }
bool PEffectVariant::IsSceneRenderPassLookupFrozen() { return s_lookupFrozen; }
void PEffectVariant::ResetSceneRenderPassLookupForTesting() {
  s_lookupFrozen = false;
  s_lookupCount = 0;
  PSceneRenderPassType::ResetLookupIndices();
  SetLookupOverallocation();
}

// Numbers the registered pass types 0, 1, 2 and so on in list order. Types registered later have
// no slot until this runs again, and it refuses with PE_NAME_EXISTS once the lookup is frozen.
PResult PEffectVariant::InitializeSceneRenderPassLookup() {
  if (s_lookupFrozen) return PE_NAME_EXISTS;
  PSceneRenderPassType::ResetLookupIndices();
  int32_t index = 0;
  for (PSceneRenderPassType* t = PSceneRenderPassType::ListHead(); t; t = t->m_next) t->m_lookupIndex = index++;
  s_lookupCount = static_cast<uint32_t>(index);
  SetLookupOverallocation();
  return PE_NOERROR;
}

// Numbers just the given types, in the given order. A null array is accepted only with a count of
// 0, which leaves no slots.
PResult PEffectVariant::SetSceneRenderPassLookupOrder(PSceneRenderPassType* const* types, uint32_t count) {
  if (s_lookupFrozen) return PE_NAME_EXISTS;
  if (!types && count) return PE_NULL_POINTER;
  PSceneRenderPassType::ResetLookupIndices();
  int32_t index = 0;
  // Null entries use up no index: for A, null, B the indices are 0 and 1 and the slot count is 2.
  for (uint32_t i = 0; i < count; ++i)
    if (types[i]) types[i]->m_lookupIndex = index++;
  s_lookupCount = static_cast<uint32_t>(index);
  SetLookupOverallocation();
  return PE_NOERROR;
}

// Points each variant's lookup array at its own slice of the list's extra memory and fills it from
// the variant's passes. The numbering is frozen even when the list is null or the call fails.
PResult PEffectVariant::FixupSceneRenderPassLookups(PInstanceList* list) {
  s_lookupFrozen = true;
  if (!list) return PE_NOERROR;
  const uint32_t objects = list->getObjectCount();
  if (s_lookupCount == 0) {
    for (uint32_t i = 0; i < objects; ++i) {
      auto* v = static_cast<PEffectVariant*>(list->getObject(i));
      if (!v) continue;
      // Without slots the array is emptied, and getSceneRenderPass falls back to searching the
      // passes.
      v->m_sceneRenderPassLookup.destroy();
      v->m_sceneRenderPassLookup.m_count = 0x80000000u;
    }
    return PE_NOERROR;
  }
  if (!list->m_overallocation) return PE_INSUFFICIENT_INFORMATION;
  auto** slots = reinterpret_cast<PSceneRenderPass**>(list->m_overallocation);
  for (uint32_t i = 0; i < objects; ++i) {
    auto* v = static_cast<PEffectVariant*>(list->getObject(i));
    // Slices lie one after another by object index. With 5 slots, object 2 owns slots 10 to 14; a
    // null object still keeps its place.
    PSceneRenderPass** slice = slots + static_cast<size_t>(i) * s_lookupCount;
    if (!v) continue;
    // On a repeated fixup the array already points at its slice, which belongs to the list's
    // memory and must not be destroyed as the array's own.
    if (v->m_sceneRenderPassLookup.m_els != slice) v->m_sceneRenderPassLookup.destroy();
    v->m_sceneRenderPassLookup.m_els = slice;
    v->m_sceneRenderPassLookup.m_count = s_lookupCount | 0x80000000u;
    // Cleared first, because a null slot is what tells getSceneRenderPass to search instead.
    for (uint32_t s = 0; s < s_lookupCount; ++s) slice[s] = nullptr;
    for (PSceneRenderPass& pass : v->m_sceneRenderPasses) {
      const PSceneRenderPassType* type = pass.m_passType;
      if (type && type->m_lookupIndex >= 0 && static_cast<uint32_t>(type->m_lookupIndex) < s_lookupCount)
        slice[type->m_lookupIndex] = &pass;
    }
  }
  return PE_NOERROR;
}

PSceneRenderPass* PEffectVariant::findSceneRenderPass(const PSceneRenderPassType* type) {
  for (PSceneRenderPass& pass : m_sceneRenderPasses)
    if (pass.m_passType == type) return &pass;
  return nullptr;
}

const PSceneRenderPass* PEffectVariant::findSceneRenderPass(const PSceneRenderPassType* type) const {
  for (const PSceneRenderPass& pass : m_sceneRenderPasses)
    if (pass.m_passType == type) return &pass;
  return nullptr;
}

// Tries the slot table first, then the linear search. The index is checked against this variant's
// own table, so a type without a number or a variant without slots still gets a correct, slower
// answer.
const PSceneRenderPass* PEffectVariant::getSceneRenderPass(const PSceneRenderPassType* type) const {
  if (type && type->m_lookupIndex >= 0 &&
      static_cast<uint32_t>(type->m_lookupIndex) < m_sceneRenderPassLookup.getCount()) {
    const PSceneRenderPass* pass = m_sceneRenderPassLookup[type->m_lookupIndex];
    if (pass) return pass;
  }
  return findSceneRenderPass(type);
}

// Lays out the tweakable and untweakable parameters as two separate buffers, both starting after
// the same header. The header size comes from the given layout, not from sizeof, and is taken as
// at least 16 bytes. If the second layout fails, the tweakable size has already been stored.
PResult PEffectVariant::computeParameterBufferSizes(const PClassLayoutInterface& layout) {
  uint32_t start = layout.getSizeOfType(PParameterBuffer::GetClassDescriptor());
  if (start < 16) start = 16;
  uint32_t end = start;
  PResult r = LayoutParameterDefinitions(start, m_tweakableShaderParameterDefinitions.m_els,
                                         m_tweakableShaderParameterDefinitions.getCount(), &end, layout);
  if (r != PE_NOERROR) return r;
  // Rounds up to a multiple of 16: an end of 100 becomes 112, and 112 stays 112.
  m_tweakableParameterBufferSize = static_cast<uint16_t>((end + 15u) & ~15u);
  end = start;
  r = LayoutParameterDefinitions(start, m_untweakableShaderParameterDefinitions.m_els,
                                 m_untweakableShaderParameterDefinitions.getCount(), &end, layout);
  if (r != PE_NOERROR) return r;
  m_untweakableParameterBufferSize = static_cast<uint16_t>((end + 15u) & ~15u);
  return PE_NOERROR;
}

bool PEffectVariant::ConstructDefaultInstance(void* memory) {
  PClassDescriptor* effectClass = PEffect::GetClassDescriptor();
  PBase* effect = effectClass->getFallbackObject();
  // The fallback object is preferred and the default object is the second choice. With neither,
  // the memory is left unconstructed.
  if (!effect) effect = effectClass->getDefaultObject();
  if (!effect) return false;
  new (memory) PEffectVariant(static_cast<PEffect*>(effect));
  return true;
}

// ---------------------------------------------------------------------------
// Materials

bool PMaterial::ConstructDefaultInstance(void* memory) {
  PBase* variant = PEffectVariant::GetClassDescriptor()->getFallbackObject();
  PBase* buffer = PParameterBuffer::GetClassDescriptor()->getFallbackObject();
  // A material needs both parts, so one missing fallback is enough to fail.
  if (!variant || !buffer) return false;
  new (memory) PMaterial(static_cast<PEffectVariant*>(variant), static_cast<PParameterBuffer*>(buffer));
  return true;
}

// Allocates a buffer whose parameter values follow the class header in the same memory. The
// variant's m_tweakableParameterBufferSize must already be set, since it determines the
// allocation.
PParameterBuffer* PMaterial::CreateParameterBufferInCluster(PEffectVariant* variant, PCluster* cluster) {
  if (!variant || !cluster) return nullptr;
  const uint32_t size = variant->m_tweakableParameterBufferSize;
  const uint32_t classSize = static_cast<uint32_t>(sizeof(PParameterBuffer));
  // Only the part beyond the class itself is extra. For a class of 48 bytes and a size of 112 that
  // is 64; a size no larger than the class gives 0 instead of wrapping round.
  const uint32_t extra = size > classSize ? size - classSize : 0;
  PInstanceList* list = cluster->allocateInstanceList(1, PParameterBuffer::GetClassDescriptor(), extra);
  if (!list || !list->getObject(0)) return nullptr;
  auto* buffer = static_cast<PParameterBuffer*>(list->getObject(0));
  // `size` bytes are zeroed, then every header field is written.
  std::memset(static_cast<void*>(buffer), 0, size);
  buffer->m_parameterBufferSize = size;
  buffer->m_effectVariant = variant;
  // Comes after the memset, which would otherwise wipe what it sets.
  PParameterBuffer::ViewVariantDefinitions(*buffer, *variant);
  return buffer;
}

// Makes the buffer first, because the material's constructor takes it. Null arguments are caught
// by that first call, before the cluster is used here.
PMaterial* PMaterial::CreateInCluster(PEffectVariant* variant, PCluster* cluster) {
  PParameterBuffer* buffer = CreateParameterBufferInCluster(variant, cluster);
  if (!buffer) return nullptr;
  PInstanceList* list = cluster->allocateInstanceList(1, PMaterial::GetClassDescriptor(), 0);
  if (!list || !list->getObject(0)) {
    // Gives the buffer back, so a failed call does not leave it in the cluster without a material.
    cluster->deleteObjectAt(buffer);
    return nullptr;
  }
  return new (list->getObject(0)) PMaterial(variant, buffer);
}

// ---------------------------------------------------------------------------
// Reflection

namespace {
PType* U16() { return PTypeDefault<PUInt16>::GetType(); }
PType* U32() { return PTypeDefault<PUInt32>::GetType(); }
PType* Str() { return PString::GetClassDescriptor(); }
constexpr uint32_t kPointer = PClassMember::FlagPointer;

// Returns its argument so that a bind function can fetch and register its descriptor in one step.
PClassDescriptor* Register(PClassDescriptor* d) {
  PType::registerType(d);
  return d;
}
}  // namespace

void PMaterialSwitch::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The member descriptions are static, here and in the other bind functions: they stay alive for
  // the descriptor and are constructed only once, even if binding runs again.
  static PClassDataMember name(d, Str(), "m_name", KX_OFFSETOF(PMaterialSwitch, m_name), 0);
  static PClassDataMember value(d, Str(), "m_value", KX_OFFSETOF(PMaterialSwitch, m_value), 0);
  d->setBound();
}

void PEffect::BindClassDescriptor() {
  typedef PEffect C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // These three types are registered here because the arrays below have them as element types.
  PType::registerType(PLightType::GetType());
  PType::registerType(PShadowCasterType::GetType());
  PType::registerType(PContextSwitch::GetType());
  static PClassDataMember lightMask(d, U32(), "m_supportedLightMask", KX_OFFSETOF(C, m_supportedLightMask), 0);
  static PClassDataMember shadowMask(d, U32(), "m_supportedShadowCasterMask",
                                     KX_OFFSETOF(C, m_supportedShadowCasterMask), 0);
  static PClassDataMember file(d, Str(), "m_effectFile", KX_OFFSETOF(C, m_effectFile), 0);
  static PClassDataMember source(d, Str(), "m_effectSource", KX_OFFSETOF(C, m_effectSource), 0);
  static PClassDataMemberKavexArray<PEffectVariant*> variants(d, "m_effectVariants", KX_OFFSETOF(C, m_effectVariants),
                                                              0, "PArray<PEffectVariant *>");
  static PClassDataMemberKavexArray<const PLightType*> lightTypes(
      d, "m_supportedLightTypes", KX_OFFSETOF(C, m_supportedLightTypes), 0, "PArray<PLightType *>");
  static PClassDataMemberKavexArray<const PShadowCasterType*> shadowTypes(
      d, "m_supportedShadowCasterTypes", KX_OFFSETOF(C, m_supportedShadowCasterTypes), 0,
      "PArray<PShadowCasterType *>");
  static PClassDataMemberKavexArray<const PContextSwitch*> switches(d, "m_contextSwitches",
                                                                    KX_OFFSETOF(C, m_contextSwitches), 0,
                                                                    "PArray<PContextSwitch *>");
  // findContextVariantIndexForKey searches this table, so data loaded into it must already be in
  // that search's order.
  static PClassDataMemberKavexArray<PNodeContext> table(d, "m_contextVariantSwitches",
                                                        KX_OFFSETOF(C, m_contextVariantSwitches), 0,
                                                        "PArray<PNodeContext>");
  static PClassDataMember maxLights(d, U32(), "m_maxLightCount", KX_OFFSETOF(C, m_maxLightCount), 0);
  static PClassDataMember lodLevels(d, U32(), "m_numSupportedShaderLODLevels",
                                    KX_OFFSETOF(C, m_numSupportedShaderLODLevels), 0);
  d->setBound();
}

void PEffectVariant::BindClassDescriptor() {
  typedef PEffectVariant C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // Marked as a pointer: the field holds the address of an effect, whereas members with flag 0 lie
  // inside the object.
  static PClassDataMember effect(d, PEffect::GetClassDescriptor(), "m_effect", KX_OFFSETOF(C, m_effect), kPointer);
  static PClassDataMemberKavexArray<PMaterialSwitch> switches(d, "m_switches", KX_OFFSETOF(C, m_switches), 0,
                                                              "PArray<PMaterialSwitch>");
  static PClassDataMemberKavexArray<PSceneRenderPass> passes(d, "m_sceneRenderPasses",
                                                             KX_OFFSETOF(C, m_sceneRenderPasses), 0,
                                                             "PArray<PSceneRenderPass>");
  static PClassDataMemberKavexArray<PSceneRenderPass*> lookup(d, "m_sceneRenderPassLookup",
                                                              KX_OFFSETOF(C, m_sceneRenderPassLookup), 0,
                                                              "PArray<PSceneRenderPass *>");
  static PClassDataMember largest(d, U16(), "m_largestShaderPassCount", KX_OFFSETOF(C, m_largestShaderPassCount), 0);
  static PClassDataMemberKavexArray<PShaderParameterDefinition> tweakable(
      d, "m_tweakableShaderParameterDefinitions", KX_OFFSETOF(C, m_tweakableShaderParameterDefinitions), 0,
      "PArray<PShaderParameterDefinition>");
  static PClassDataMemberKavexArray<PShaderParameterDefinition> untweakable(
      d, "m_untweakableShaderParameterDefinitions", KX_OFFSETOF(C, m_untweakableShaderParameterDefinitions), 0,
      "PArray<PShaderParameterDefinition>");
  static PClassDataMember tweakableSize(d, U16(), "m_tweakableParameterBufferSize",
                                        KX_OFFSETOF(C, m_tweakableParameterBufferSize), 0);
  static PClassDataMember untweakableSize(d, U16(), "m_untweakableParameterBufferSize",
                                          KX_OFFSETOF(C, m_untweakableParameterBufferSize), 0);
  // Gives the descriptor the slot size for the current count, so numbering done before binding is
  // taken into account.
  SetLookupOverallocation();
  d->setBound();
}

void PMaterial::BindClassDescriptor() {
  typedef PMaterial C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember variant(d, PEffectVariant::GetClassDescriptor(), "m_effectVariant",
                                  KX_OFFSETOF(C, m_effectVariant), kPointer);
  static PClassDataMember buffer(d, PParameterBuffer::GetClassDescriptor(), "m_parameterBuffer",
                                 KX_OFFSETOF(C, m_parameterBuffer), kPointer);
  static PClassDataMember from(d, PSceneRenderPassType::GetType(), "m_remapFrom", KX_OFFSETOF(C, m_remapFrom),
                               kPointer);
  static PClassDataMember to(d, PSceneRenderPassType::GetType(), "m_remapTo", KX_OFFSETOF(C, m_remapTo), kPointer);
  d->setBound();
}

// Binds the four classes of this group, with the classes that others refer to going first.
void BindEffectClassDescriptors() {
  PMaterialSwitch::BindClassDescriptor();
  PEffect::BindClassDescriptor();
  PEffectVariant::BindClassDescriptor();
  PMaterial::BindClassDescriptor();
}
