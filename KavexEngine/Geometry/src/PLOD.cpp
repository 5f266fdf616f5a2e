// Level-of-detail types, groups and levels, the "LOD" module and the noise
// texture.
#include "Kavex/Geometry/PLOD.h"

#include <cmath>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PWorldMatrix.h"

// ---- metric and blend types (one translation unit: constructed in order)

PLODMetricType* PLODMetricType::s_list = nullptr;
PLODBlendType* PLODBlendType::s_list = nullptr;
// evaluate tells metric and blend types apart by address, not by name, so a group has to point at
// these very objects. Another metric object would be treated as distance to the node, and another
// blend object as a hard switch without blending.
PLODMetricType PLODMetricType::s_distanceToNode("DistanceToNode");
PLODMetricType PLODMetricType::s_distanceToBoundBox("DistanceToBoundBox");
PLODMetricType PLODMetricType::s_screenSize("ScreenSize");
PLODBlendType PLODBlendType::s_distance("Distance");
PLODBlendType PLODBlendType::s_time("Time");

namespace {

// The largest finite float. An empty box starts with its minimum at +kFloatMax and its maximum at
// -kFloatMax, so the first real box replaces both.
constexpr float kFloatMax = 3.4028235e38f;
// Shared by groups and levels: it fixes how many extra bytes each object gets, so it must not
// change while objects sized by it exist.
uint32_t s_viewCount = 1;
// Locks the view count. Create and the group's FixObjectsAfterLoading set it, and only
// ResetForTesting clears it.
bool s_groupExists = false;
// Limits the warning in evaluate to one for all groups together, as evaluate would otherwise
// repeat it on each call.
bool s_reportedView = false;
// Each function in these hooks is optional; callers test the pointer before they use it.
PLODMeshInstanceHooks s_hooks;

// The extra bytes of an instance list: where the loader put them, else right
// after the objects; null when the list has fewer than `needed`.
unsigned char* ExtraBytes(PInstanceList* list, uint64_t needed) {
  if (list->m_overallocation) return list->m_overallocation;
  // Without a block from the loader, the extra bytes must lie behind the objects. With two objects
  // of 64 bytes, for example, they begin at byte 128 of the storage.
  if (list->m_extraBytes < needed || !list->m_storage) return nullptr;
  return list->m_storage + static_cast<size_t>(list->m_objectCount) * list->m_class->m_size;
}

// Steps by the class size from the descriptor and then adds the offset of the base part, since the
// object may not begin at the first byte of its slot.
template <class T>
T* ObjectAt(PInstanceList* list, uint32_t i) {
  return reinterpret_cast<T*>(list->m_storage + static_cast<size_t>(i) * list->m_class->m_size +
                              list->m_class->m_offsetToBaseInAllocatedBlock);
}

void CameraPosition(const PCamera& camera, float p[3]) {
  p[0] = p[1] = p[2] = 0.0f;
  // A camera without a matrix counts as standing at the origin.
  if (!camera.m_localToWorldMatrix) return;
  const float* m = camera.m_localToWorldMatrix->getMatrix().m_elements;
  p[0] = m[8];
  p[1] = m[9];
  p[2] = m[10];
}

}  // namespace

// ---- levels

void PLODLevel::link(bool shown) const {
  // Without the hook the level still keeps its blend state; only showing and hiding are skipped.
  // Empty instance slots are passed over.
  if (!s_hooks.link) return;
  const uint32_t n = m_meshInstances.getCount();
  for (uint32_t i = 0; i < n; ++i)
    if (PMeshInstance* instance = m_meshInstances[i]) s_hooks.link(instance, shown);
}

// Gives each level of a list its own run of view states from the extra bytes. With one view there
// is nothing to do. For 3 levels and 2 views it needs 3 * 2 * 12 = 72 bytes, and the second
// level's states start at byte 24. The 12 has to agree with SetViewCount and with the size of
// PLODLevelViewState.
PResult PLODLevel::FixObjectsAfterLoading(PInstanceList* list) {
  const uint32_t views = s_viewCount;
  if (views <= 1 || !list) return PE_NOERROR;
  unsigned char* extra = ExtraBytes(list, static_cast<uint64_t>(list->m_objectCount) * views * 12);
  // Fails before any level has been touched, so a list is either rebound whole or left as it was.
  if (!extra) return PE_INSUFFICIENT_INFORMATION;
  for (uint32_t i = 0; i < list->m_objectCount; ++i) {
    auto* states = reinterpret_cast<PLODLevelViewState*>(extra + static_cast<size_t>(i) * views * 12);
    // The extra bytes are raw memory, so each state is constructed in place before it is used.
    for (uint32_t v = 0; v < views; ++v) new (&states[v]) PLODLevelViewState();
    ObjectAt<PLODLevel>(list, i)->m_viewStates.setToExternalArray(states, views);
  }
  return PE_NOERROR;
}

// ---- groups

PLODGroup::PLODGroup()
    : m_minBounds(kFloatMax, kFloatMax, kFloatMax),
      m_maxBounds(-kFloatMax, -kFloatMax, -kFloatMax),
      m_lodMetricType(&PLODMetricType::s_distanceToBoundBox),
      m_lodBlendType(&PLODBlendType::s_time) {
  // A new group has room for one view, which starts at level 0.
  m_viewLevels.resizeWithPreserve(1);
  m_viewLevels[0] = 0;
}

// Refused once a group exists, because lists already laid out for the old count would no longer
// match. For 4 views a group gets 16 extra bytes and a level 48; for one view both get none. Call
// it before the first group is created or loaded.
PResult PLODGroup::SetViewCount(uint32_t count) {
  if (s_groupExists) return PE_NAME_EXISTS;
  s_viewCount = count;
  GetClassDescriptor()->setOverallocation(count > 1 ? count * 4 : 0, 4);
  PLODLevel::GetClassDescriptor()->setOverallocation(count > 1 ? count * 12 : 0, 4);
  return PE_NOERROR;
}

uint32_t PLODGroup::GetViewCount() { return s_viewCount; }

void PLODGroup::SetMeshInstanceHooks(const PLODMeshInstanceHooks& hooks) { s_hooks = hooks; }

void PLODGroup::ResetForTesting() {
  // The flag must be cleared first, or SetViewCount would return PE_NAME_EXISTS and keep the old
  // count.
  s_groupExists = false;
  s_reportedView = false;
  SetViewCount(1);
}

PResult PLODGroup::FixObjectsAfterLoading(PInstanceList* list) {
  // Set before the early returns, so even a null list or a single view locks the view count.
  s_groupExists = true;
  const uint32_t views = s_viewCount;
  if (views <= 1 || !list) return PE_NOERROR;
  unsigned char* extra = ExtraBytes(list, static_cast<uint64_t>(list->m_objectCount) * views * 4);
  if (!extra) return PE_INSUFFICIENT_INFORMATION;
  for (uint32_t i = 0; i < list->m_objectCount; ++i) {
    auto* levels = reinterpret_cast<uint32_t*>(extra + static_cast<size_t>(i) * views * 4);
    // Starts each view at level 0, as the constructor does for a single view.
    for (uint32_t v = 0; v < views; ++v) levels[v] = 0;
    ObjectAt<PLODGroup>(list, i)->m_viewLevels.setToExternalArray(levels, views);
  }
  return PE_NOERROR;
}

// Builds one group and its levels as two instance lists in the cluster. With levelCount 0 the
// group has no levels and evaluate ignores it. Null means that an allocation failed.
PLODGroup* PLODGroup::Create(PCluster& cluster, uint32_t levelCount) {
  PClassDescriptor* groupClass = GetClassDescriptor();
  PClassDescriptor* levelClass = PLODLevel::GetClassDescriptor();
  PInstanceList* groups = cluster.allocateInstanceList(1, groupClass, groupClass->m_overallocationSize);
  if (!groups) return nullptr;
  auto* group = ObjectAt<PLODGroup>(groups, 0);
  groupClass->initializeInstance(group);
  if (levelCount) {
    // The product is formed in 64 bits because the allocator is given a 32-bit size. At 48 bytes
    // per level, 89,478,486 levels come to 4,294,967,328 bytes, just past the limit; that counts
    // as a failed allocation instead of wrapping to a small size.
    const uint64_t extra = static_cast<uint64_t>(levelCount) * levelClass->m_overallocationSize;
    PInstanceList* levels =
        extra > 0xFFFFFFFFu ? nullptr : cluster.allocateInstanceList(levelCount, levelClass, static_cast<uint32_t>(extra));
    if (!levels) {
      // Takes the group's list back out of the cluster, so a failed call leaves no group without
      // its levels behind.
      cluster.deleteInstanceList(groups);
      return nullptr;
    }
    PLODLevel* first = ObjectAt<PLODLevel>(levels, 0);
    for (uint32_t i = 0; i < levelCount; ++i) {
      PLODLevel* level = ObjectAt<PLODLevel>(levels, i);
      // The level has to be initialized before its back pointer is set, and before
      // FixObjectsAfterLoading below gives it view states.
      levelClass->initializeInstance(level);
      level->m_lodGroup = group;
    }
    group->m_levels.setToExternalArrayWrapper(first, levelCount);
    PLODLevel::FixObjectsAfterLoading(levels);
  }
  FixObjectsAfterLoading(groups);
  s_groupExists = true;
  return group;
}

// Disabling hides the instances at once, since evaluate returns early for a disabled group and
// would never do so. Enabling puts each view state at 4, which makes time blending jump straight
// to shown or hidden at the next evaluate and not resume an old fade. Setting the current value
// again changes nothing.
void PLODGroup::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  const uint32_t n = m_levels.getCount();
  for (uint32_t i = 0; i < n; ++i) {
    PLODLevel& level = m_levels[i];
    if (enabled) {
      for (uint32_t v = 0; v < level.m_viewStates.getCount(); ++v) level.m_viewStates[v].m_blendState = 4;
    } else {
      level.link(false);
    }
  }
  m_enabled = enabled;
}

void PLODGroup::calculateBounds() {
  // Starts from an empty box each time, so the bounds can shrink as well as grow. Without the
  // hook, or without an instance that yields a box, they stay inverted.
  m_minBounds = Vector3(kFloatMax, kFloatMax, kFloatMax);
  m_maxBounds = Vector3(-kFloatMax, -kFloatMax, -kFloatMax);
  if (!s_hooks.worldBox) return;
  for (uint32_t i = 0; i < m_levels.getCount(); ++i) {
    const PLODLevel& level = m_levels[i];
    for (uint32_t k = 0; k < level.m_meshInstances.getCount(); ++k) {
      PMeshInstance* instance = level.m_meshInstances[k];
      Vector3 lo, hi;
      if (!instance || !s_hooks.worldBox(instance, lo, hi)) continue;
      for (int a = 0; a < 3; ++a) {
        m_minBounds.m_elements[a] = std::fmin(m_minBounds.m_elements[a], lo.m_elements[a]);
        m_maxBounds.m_elements[a] = std::fmax(m_maxBounds.m_elements[a], hi.m_elements[a]);
      }
    }
  }
}

// Uses the first instance found in level order to stand for the whole group. If the hook is not
// set, the result is null and the search does not go on.
PWorldMatrix* PLODGroup::getLocalToWorldMatrix() const {
  for (uint32_t i = 0; i < m_levels.getCount(); ++i) {
    const PLODLevel& level = m_levels[i];
    for (uint32_t k = 0; k < level.m_meshInstances.getCount(); ++k)
      if (PMeshInstance* instance = level.m_meshInstances[k])
        return s_hooks.localToWorld ? s_hooks.localToWorld(instance) : nullptr;
  }
  return nullptr;
}

// Picks a level for one view and updates the blend of all levels. It reads the stored bounds and
// does not refresh them, so calculateBounds has to run after instances have moved.
void PLODGroup::evaluate(const PCamera& camera, float elapsed, uint32_t view) {
  const uint32_t n = m_levels.getCount();
  if (!m_enabled || !m_lodMetricType || n == 0) return;
  // The view indexes the group's array and one array in each level. All of them are checked up
  // front, so nothing is changed for a view that does not fit.
  bool viewFits = view < m_viewLevels.getCount();
  for (uint32_t i = 0; i < n && viewFits; ++i) viewFits = view < m_levels[i].m_viewStates.getCount();
  if (!viewFits) {
    if (!s_reportedView) {
      s_reportedView = true;
      PTTYCallback::Printf(PLOG_WARNING, "PLODGroup::evaluate: view %u has no per-view state in this group\n", view);
    }
    return;
  }
  float p[3];
  CameraPosition(camera, p);
  const float* lo3 = m_minBounds.m_elements;
  const float* hi3 = m_maxBounds.m_elements;
  float v;
  if (m_lodMetricType == &PLODMetricType::s_distanceToBoundBox) {
    // Takes the largest gap along a single axis, not the straight-line distance. For a box from 0
    // to 10 on each axis and a camera at (13, 14, 5), the gaps are 3, 4 and -5, so v is 4. Inside
    // the box all gaps are negative and v becomes 0.
    v = -kFloatMax;
    for (int a = 0; a < 3; ++a) v = std::fmax(v, std::fmax(lo3[a] - p[a], p[a] - hi3[a]));
    if (v < 0.0f) v = 0.0f;
  } else if (m_lodMetricType == &PLODMetricType::s_screenSize) {
    // The bounds come from the worldBox hook and are used as they stand, so both matrices passed
    // on are identity.
    PMatrix4 identity;
    SetMatrix4Identity(identity);
    v = PLODCalculation::CalculateLODValue(m_minBounds, m_maxBounds, camera, identity, identity);
  } else {
    // Measures to the centre of the bounds. An inverted, empty box sums to zero on each axis, so
    // its centre is the origin.
    float d2 = 0.0f;
    for (int a = 0; a < 3; ++a) {
      const float d = p[a] - (lo3[a] + hi3[a]) * 0.5f;
      d2 += d * d;
    }
    v = std::sqrt(d2);
  }

  // The first level whose range contains v wins, and both ends belong to the range: with ranges 0
  // to 50 and 50 to 100, v = 50 picks the first. A minimum of zero or less sets no lower limit. If
  // c stays n, no level fits.
  uint32_t c = n;
  for (uint32_t i = 0; i < n && c == n; ++i) {
    const PLODLevel& level = m_levels[i];
    if (!((level.m_minimumThreshold > v && level.m_minimumThreshold > 0.0f) || v > level.m_maximumThreshold)) c = i;
  }
  // The level chosen by the last evaluate for this view; it can equal n if none fitted then, hence
  // the test before it is used as an index.
  const uint32_t prev = m_viewLevels[view];
  // e is the time still left of a running fade. A switch in mid-fade then starts from the matching
  // point: with a range of 1 and 0.6 left, the new fade gets 0.4, so the level at -0.6 goes on at
  // 0.4 and its partner moves from 0.6 to -0.4.
  float e = c < n ? std::fmax(m_levels[c].m_viewStates[view].m_blendTime, 0.0f) : 0.0f;
  if (prev < n) e = std::fmax(m_levels[prev].m_viewStates[view].m_blendTime, e);

  const float range = m_blendRange;
  auto share = [range](float t) { return 1.0f - (1.0f - t / range); };
  for (uint32_t i = 0; i < n; ++i) {
    PLODLevel& level = m_levels[i];
    PLODLevelViewState& s = level.m_viewStates[view];
    const float lo = level.m_minimumThreshold;
    const float hi = level.m_maximumThreshold;
    float b;
    if (m_lodBlendType == &PLODBlendType::s_distance) {
      // Distance blending depends on v alone, not on earlier states. Take a range of 10 and two
      // levels that meet at 100: at v = 103 the farther one gets 3 / 10 = 0.3 and the nearer one
      // -0.3. The pair has equal size and opposite sign. With a range of 0 neither division is
      // reached.
      if ((lo > v && lo > 0.0f) || v > hi + range) {
        s.m_blendState = 0;
        b = 0.0f;
      } else if (v < lo + range && lo > 0.0f) {
        s.m_blendState = 3;
        b = (v - lo) / range;
      } else if (v > hi) {
        s.m_blendState = 2;
        b = -(1.0f - (hi + range - v) / range);
      } else {
        s.m_blendState = 1;
        b = 1.0f;
      }
    } else if (m_lodBlendType == &PLODBlendType::s_time) {
      const uint32_t state = s.m_blendState;
      // State 4 comes from setEnabled and is settled without a fade.
      if (state == 4) {
        s.m_blendState = i == c ? 1 : 0;
        b = i == c ? 1.0f : 0.0f;
      } else if (c != prev && i == c && (state == 0 || state == 3)) {
        const float t = std::fmax(range - e, 0.01f);
        s.m_blendTime = t;
        s.m_blendState = 2;
        b = -share(t);
      } else if (c != prev && i != c && (state == 1 || state == 2)) {
        const float t = std::fmax(range - e, 0.01f);
        s.m_blendTime = t;
        s.m_blendState = 3;
        b = share(t);
      } else if (state == 2 || state == 3) {
        // Carries a running fade on. At zero, state 2 ends as fully shown (state 1) and state 3 as
        // hidden (state 0), and the stored zero keeps e from counting a finished fade.
        const float t = std::fmax(s.m_blendTime - elapsed, 0.0f);
        s.m_blendTime = t;
        if (t <= 0.0f) {
          s.m_blendState = state == 2 ? 1 : 0;
          b = state == 2 ? 1.0f : 0.0f;
        } else {
          b = state == 2 ? -share(t) : share(t);
        }
      } else {
        b = state == 0 ? 0.0f : 1.0f;
      }
    } else {
      b = ((lo > v && lo > 0.0f) || v > hi) ? 0.0f : 1.0f;
      s.m_blendState = b > 0.5f ? 1 : 0;
    }
    s.m_blend = b;
    // Negative blends belong to levels still taking part in a fade, so only a blend of exactly
    // zero hides the instances.
    level.link(!(b == 0.0f));
  }
  const float shaderLevel = v / m_shaderLODLevelDistance;
  // Converting a float outside the integer's range is undefined, so it is clamped first. The
  // negated test also sends NaN to 0, as when v and the level distance are both zero. For example,
  // v = 250 with a distance of 100 gives 2.5 and so level 2.
  m_shaderLODLevel = !(shaderLevel >= 0.0f) ? 0u
                     : shaderLevel >= 4294967295.0f ? 0xFFFFFFFFu
                                                    : static_cast<uint32_t>(shaderLevel);
  // Stored so that the next call for this view sees the switch as done and carries the fades on
  // instead of starting them again.
  m_viewLevels[view] = c;
}

// ---- reflection and module

PClassDescriptor* PLODLevel::GetClassDescriptor() {
  static PClassDescriptorConcrete<PLODLevel> descriptor("PLODLevel", PBase::GetClassDescriptor());
  return &descriptor;
}

PClassDescriptor* PLODGroup::GetClassDescriptor() {
  static PClassDescriptorConcrete<PLODGroup> descriptor("PLODGroup", PBase::GetClassDescriptor());
  return &descriptor;
}

// The view states are left out of reflection; they are run-time data that FixObjectsAfterLoading
// sets up again when there are several views.
void PLODLevel::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember group(d, PLODGroup::GetClassDescriptor(), "m_lodGroup", KX_OFFSETOF(PLODLevel, m_lodGroup),
                                PClassMember::FlagPointer);
  static PClassDataMemberKavexSharray<PMeshInstance*> instances(
      d, "m_meshInstances", KX_OFFSETOF(PLODLevel, m_meshInstances), 0, "PSharray<PMeshInstance *>");
  static PClassDataMember minimum(d, PTypeDefault<float>::GetType(), "m_minimumThreshold",
                                  KX_OFFSETOF(PLODLevel, m_minimumThreshold), 0);
  static PClassDataMember maximum(d, PTypeDefault<float>::GetType(), "m_maximumThreshold",
                                  KX_OFFSETOF(PLODLevel, m_maximumThreshold), 0);
  d->setBound();
}

void PLODGroup::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<PLODLevel> levels(d, "m_levels", KX_OFFSETOF(PLODGroup, m_levels), 0,
                                                      "PArray<PLODLevel>");
  static PClassDataMember members[] = {
      {d, PReflectedClass<Vector3>::Get(), "m_minBounds", KX_OFFSETOF(PLODGroup, m_minBounds), 0},
      {d, PReflectedClass<Vector3>::Get(), "m_maxBounds", KX_OFFSETOF(PLODGroup, m_maxBounds), 0},
      {d, PTypeDefault<float>::GetType(), "m_blendRange", KX_OFFSETOF(PLODGroup, m_blendRange), 0},
      {d, PTypeDefault<float>::GetType(), "m_shaderLODLevelDistance", KX_OFFSETOF(PLODGroup, m_shaderLODLevelDistance),
       0},
      {d, PLODMetricType::GetDescriptor(), "m_lodMetricType", KX_OFFSETOF(PLODGroup, m_lodMetricType),
       PClassMember::FlagPointer},
      {d, PLODBlendType::GetDescriptor(), "m_lodBlendType", KX_OFFSETOF(PLODGroup, m_lodBlendType),
       PClassMember::FlagPointer},
  };
  (void)members;
  // The check keeps the method from being added twice if the function runs again; the static
  // members need no check, as they are built once.
  if (!d->findMethod("getLocalToWorldMatrix")) KX_BIND_METHOD(d, PLODGroup, "getLocalToWorldMatrix", getLocalToWorldMatrix);
  d->setBound();
}

PUtilityLOD& PUtilityLOD::GetModule() {
  static PUtilityLOD s_module;
  return s_module;
}

// The metric and blend types are registered first because members of PLODGroup refer to them. The
// isBound tests allow repeated calls.
PResult PUtilityLOD::initialize() {
  PType::registerType(PLODMetricType::GetDescriptor());
  PType::registerType(PLODBlendType::GetDescriptor());
  if (!PLODLevel::GetClassDescriptor()->isBound()) PLODLevel::BindClassDescriptor();
  if (!PLODGroup::GetClassDescriptor()->isBound()) PLODGroup::BindClassDescriptor();
  return PE_NOERROR;
}

// ---- noise texture

uint8_t PLOD::NoiseByte(uint32_t k) {
  // A fixed integer hash: it depends on k alone, so the noise is the same on each run. The
  // unsigned products are meant to wrap at 32 bits.
  const uint32_t x = k ^ 0xBC602Fu;
  const uint32_t h = x * 0x9E3779B9u;
  const uint32_t b = h ^ ((h << 6) | (h >> 26));
  const uint32_t g = b * 0x9E3779B9u;
  const uint32_t r = g + ((g << 5) ^ (g >> 12));
  // Keeps the lowest 8 bits, which gives a value from 0 to 255.
  return static_cast<uint8_t>(r);
}

// Sizes the texture, creates its GL side if needed, and writes noise into the next buffer of its
// ring. An error from any step is returned at once, and the later steps are not run.
PResult PLOD::InitializeNoiseTexture(PTexture2D& texture, uint32_t size) {
  const PTextureFormatBase* format = PTextureFormatBase::GetById(12);
  if (!format) return PE_NOT_FOUND;
  // Automatic mips are switched off before the size is set, as the loop below fills level 0 only.
  texture.m_textureFlags &= ~kTextureAutoMip;
  texture.updateMaxMipLevel();
  PResult result = texture.setDimensions(size, size, format, 0);
  if (result != PE_NOERROR) return result;
  const char* name = texture.getFormatName();
  if (!name || strcmp(name, "UNKNOWN") == 0) return PE_INSUFFICIENT_INFORMATION;
  if (!texture.hasGLTexture()) {
    result = texture.createGLTextures();
    if (result != PE_NOERROR) return result;
  }
  const uint32_t ring = texture.m_buffers.getCount() ? texture.m_buffers.getCount() : 1;
  // Picks the entry after the current one and wraps at the end: with 3 buffers, 1 leads to 2 and 2
  // leads to 0. A texture without buffers counts as a ring of one.
  const uint32_t entry = texture.m_currentBuffer + 1 >= ring ? 0 : texture.m_currentBuffer + 1;
  if (entry < texture.m_buffers.getCount())
    while (texture.m_buffers[entry].busyCount() > 0) PThread::Sleep(1);
  PTextureMapInfo info;
  result = texture.map(entry, info);
  if (result != PE_NOERROR) return result;
  texture.m_mapState = 2;
  auto* row = static_cast<unsigned char*>(info.m_levels[0].m_address);
  if (row && texture.m_height) {
    // Four bytes per pixel, so a width of 64 gives 256 bytes. Rows advance by the pitch, which may
    // be larger. k runs on from row to row, so the second row starts at k = 257, and padding uses
    // up no values: the pattern does not depend on the pitch.
    const uint32_t rowBytes = texture.m_width * 4;
    uint32_t k = 1;
    for (uint32_t y = 0; y < texture.m_height; ++y, row += info.m_levels[0].m_rowPitch)
      for (uint32_t x = 0; x < rowBytes; ++x) row[x] = NoiseByte(k++);
  }
  result = texture.unmap(entry, info);
  if (result == PE_NOERROR) {
    // The new buffer becomes current only after a successful unmap; on failure the texture keeps
    // pointing at the old one.
    texture.m_currentBuffer = entry;
    texture.m_mapState = 0;
  }
  return result;
}

KX_REGISTER_ENGINE_MODULE(LOD, PUtilityLOD::GetModule())
