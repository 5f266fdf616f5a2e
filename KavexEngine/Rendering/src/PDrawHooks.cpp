// What other parts of the engine ask of the drawing side: the words of an
// effect's context switches for a draw, and the level-of-detail code's view
// of mesh instances (bounds, placement).
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PWorldMatrix.h"

namespace {

// The type lists are borrowed from the effect and not copied, so the view must not outlive it.
// WriteSwitch builds it as a temporary that lasts just for the packValue call.
PContextSwitchEffect EffectView(const PEffect& effect) {
  PContextSwitchEffect view;
  view.m_supportedLightMask = effect.m_supportedLightMask;
  view.m_supportedShadowCasterMask = effect.m_supportedShadowCasterMask;
  view.m_supportedLightTypes = effect.m_supportedLightTypes.begin();
  view.m_supportedLightTypeCount = effect.m_supportedLightTypes.getCount();
  view.m_supportedShadowCasterTypes = effect.m_supportedShadowCasterTypes.begin();
  view.m_supportedShadowCasterTypeCount = effect.m_supportedShadowCasterTypes.getCount();
  view.m_maxLightCount = effect.m_maxLightCount;
  view.m_numSupportedShaderLODLevels = effect.m_numSupportedShaderLODLevels;
  return view;
}

// meshInstance: a PMeshInstance; renderContext: a PApplicationRenderContext;
// meshInstanceRenderContext: a PMeshInstanceRenderContext; lightOutput: a
// PContextSwitchLightOutput. Any of them may be null.
PResult WriteSwitch(const PEffect& effect, const PContextSwitch* contextSwitch, const void* meshInstance,
                    const void* renderContext, uint32_t*& cursor, void* lightOutput,
                    const void* meshInstanceRenderContext) {
  // These casts from void are unchecked, so callers must pass exactly the types named above.
  const auto* instance = static_cast<const PMeshInstance*>(meshInstance);
  const auto* context = static_cast<const PApplicationRenderContext*>(renderContext);
  const auto* drawContext = static_cast<const PMeshInstanceRenderContext*>(meshInstanceRenderContext);
  PContextSwitchDraw draw;
  draw.m_renderContext = context;
  draw.m_hasMeshInstanceContext = drawContext != nullptr;
  if (drawContext) {
    draw.m_camera = drawContext->m_camera;
    draw.m_instanceSegment = drawContext->m_instanceSegment;
  }
  // Detail-level values are filled in only for an instance that has a level. A level without a
  // group gives shader level 0, and a missing render context means the blend is read for view 0.
  if (instance && instance->m_lodLevel) {
    const PLODLevel& level = *instance->m_lodLevel;
    draw.m_hasLODLevel = true;
    draw.m_shaderLODLevel = level.m_lodGroup ? level.m_lodGroup->m_shaderLODLevel : 0;
    draw.m_lodBlendFactor = level.getBlend(context ? context->m_currentViewIndex : 0);
  }
  // Unlike the optional pointers, contextSwitch must not be null. The cursor is handed on by
  // reference, so any advance made by packValue reaches the caller.
  return contextSwitch->packValue(EffectView(effect), draw, cursor,
                                  static_cast<PContextSwitchLightOutput*>(lightOutput));
}

// Sets the pointer from the bounds back to their instance when shown and clears it when hidden.
// Instances without bounds are ignored.
void Link(PMeshInstance* instance, bool shown) {
  if (instance && instance->m_bounds) instance->m_bounds->m_meshInstance = shown ? instance : nullptr;
}

// Returns false without touching the outputs when there is no instance or no bounds, so callers
// must check the result before using the box.
bool WorldBox(PMeshInstance* instance, Vector3& minimum, Vector3& maximum) {
  if (!instance || !instance->m_bounds) return false;
  float low[3], high[3];
  instance->m_bounds->getWorldBounds(low, high);
  minimum = Vector3(low[0], low[1], low[2]);
  maximum = Vector3(high[0], high[1], high[2]);
  return true;
}

PWorldMatrix* LocalToWorld(PMeshInstance* instance) { return instance ? instance->m_localToWorldMatrix : nullptr; }

}  // namespace

void InstallDrawHooks() {
  // The writer is registered together with the packed word total, so the two have to stay in step
  // when context switches change.
  PEffect::SetContextSwitchWriter(&WriteSwitch, PContextSwitch::GetPackedWordTotal());
  PLODMeshInstanceHooks hooks;
  hooks.link = &Link;
  hooks.worldBox = &WorldBox;
  hooks.localToWorld = &LocalToWorld;
  PLODGroup::SetMeshInstanceHooks(hooks);
}
