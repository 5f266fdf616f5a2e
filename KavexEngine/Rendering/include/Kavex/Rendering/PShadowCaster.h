#pragma once
// Shadow casters: one light's shadow kind, light view, splits (one shadow
// map each) and the sampler that reads the maps. Directional lights fit one
// orthographic projection per slice of the camera's view; spot lights use one
// perspective projection from their cone.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PWorldMatrix.h"

class PCamera;

class PShadowCasterType : public PIdNamedSemantic<PShadowCasterType> {
 public:
  static constexpr const char* kTypeName = "PShadowCasterType";
  PShadowCasterType(const char* name, uint32_t id) : PIdNamedSemantic(name) { registerValue(this, id); }
  static PShadowCasterType s_noShadow;                   // "NoShadow", 0
  static PShadowCasterType s_pcfShadowMap;               // "PCFShadowMap", 1
  static PShadowCasterType s_cascadedShadowMap;          // "CascadedShadowMap", 2
  static PShadowCasterType s_combinedCascadedShadowMap;  // "CombinedCascadedShadowMap", 3
  // Spot lights take PCF maps, directional lights the cascaded kinds.
  static bool IsCompatibleWithLightType(const PLightType* lightType, const PShadowCasterType* shadowType);
};

class PShadowSplit : public PBase {
 public:
  // New splits start with identity matrices, so a split that no update has
  // reached yet reads as a defined transform.
  PShadowSplit();
  PShadowSplit(const PShadowSplit& other) { *this = other; }
  PShadowSplit& operator=(const PShadowSplit& other);
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PMatrix4 m_projection;
  PMatrix4 m_viewProjection;
  PMatrix4 m_shadowTransform;
  PBase* m_shadowMap = nullptr;  // set by the application, not owned
  float m_farPlane = 10.0f;
};

class PShadowCaster : public PBase {
 public:
  PShadowCaster();
  // A copy takes the light, type, its own splits, light view, bias and the
  // sampler settings, but not the GL sampler object: two owners would
  // release one object twice. The copy creates its own at its next update.
  PShadowCaster(const PShadowCaster& other) : PBase(other) { *this = other; }
  PShadowCaster& operator=(const PShadowCaster& other);
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  // 5 when bound to another light or for a refused pairing (nothing
  // changes); a null type changes nothing; null light detaches.
  PResult setLight(PLight* light, PShadowCasterType* type, uint32_t splitCount);
  // A new array (far planes 50, 100, ...) unless the count is unchanged; the
  // old splits stay when the new array cannot be had.
  void setSplitCount(uint32_t count);
  // 21 without light or splits, or several splits on a non-directional
  // light; the sampler's create result otherwise when it fails.
  PResult update(const PCamera& camera);
  void updateSplitTransforms(uint32_t splitIndex);

  PLight* m_light = nullptr;
  PShadowCasterType* m_shadowCasterType = &PShadowCasterType::s_noShadow;
  PArray<PShadowSplit> m_splits;
  PMatrix4x3 m_lightView;
  float m_zbias = 0.00001f;
  PSamplerState m_shadowSampler;
};
