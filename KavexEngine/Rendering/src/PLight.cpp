// Lights, light types and their reflection.
#include "Kavex/Rendering/PLight.h"

#include "Kavex/Core/PTypes.h"
#include "Kavex/Rendering/PShadowCaster.h"
#include "Kavex/Rendering/PWorldMatrix.h"

// Defines the four light types, the cone angle conversion and the reflection data of a light. The
// types are single objects whose address is their identity: drawing code compares a light's type
// pointer with them, so a copy of a type would not match. Animation reaches the cone angles
// through a vector wrapper around the same conversion.
PLightType PLightType::s_pointLight("PointLight", 0);
PLightType PLightType::s_directionalLight("DirectionalLight", 1);
PLightType PLightType::s_ambientLight("AmbientLight", 2);
PLightType PLightType::s_spotLight("SpotLight", 3);

// Takes full angles and stores half angles. Falloff 1.0 with penumbra 0.2 gives inner 0.5 and
// outer 0.6; penumbra -0.2 gives inner 0.4 and outer 0.5. The sign decides which side of the
// falloff the soft edge lies on, so inner does not exceed outer for ordinary numbers.
void PLight::setConeAnglesFromFalloffAndPenumbra(float falloff, float penumbra) {
  const float h = 0.5f * penumbra;
  const float f = 0.5f * falloff;
  if (h > 0.0f) {
    m_innerConeAngle = f;
    m_outerConeAngle = f + h;
  } else {  // also for a penumbra that is not a number
    m_innerConeAngle = f + h;
    m_outerConeAngle = f;
  }
}

// Element 0 is the falloff and element 1 the penumbra; the other two are ignored. Null leaves the
// angles unchanged.
void PLight::setConeAnglesFromFalloffAndPenumbraFromAnimation(const Vector4* falloffAndPenumbra) {
  if (falloffAndPenumbra)
    setConeAnglesFromFalloffAndPenumbra(falloffAndPenumbra->m_elements[0], falloffAndPenumbra->m_elements[1]);
}

PClassDescriptor* PLight::GetClassDescriptor() {
  static PClassDescriptorConcrete<PLight> descriptor("PLight", PBase::GetClassDescriptor());
  return &descriptor;
}

// The members in the order of the cluster layout (the world matrix and the
// shadow caster are other objects, not owned), then the script methods.
void PLight::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  PType* f = PTypeDefault<float>::GetType();
  // Static because the descriptor goes on referring to the members after this function has
  // returned.
  static PClassDataMember members[] = {
      {d, PReflectedClass<Vector4>::Get(), "m_color", KX_OFFSETOF(PLight, m_color), 0},
      {d, PWorldMatrix::GetClassDescriptor(), "m_localToWorldMatrix", KX_OFFSETOF(PLight, m_localToWorldMatrix),
       PClassMember::FlagPointer},
      {d, PShadowCaster::GetClassDescriptor(), "m_shadowCaster", KX_OFFSETOF(PLight, m_shadowCaster),
       PClassMember::FlagPointer},
      {d, PLightType::GetType(), "m_lightType", KX_OFFSETOF(PLight, m_lightType), PClassMember::FlagPointer},
      {d, f, "m_innerConeAngle", KX_OFFSETOF(PLight, m_innerConeAngle), 0},
      {d, f, "m_outerConeAngle", KX_OFFSETOF(PLight, m_outerConeAngle), 0},
      {d, f, "m_intensity", KX_OFFSETOF(PLight, m_intensity), 0},
      {d, f, "m_innerRange", KX_OFFSETOF(PLight, m_innerRange), 0},
      {d, f, "m_outerRange", KX_OFFSETOF(PLight, m_outerRange), 0},
  };
  (void)members;
  KX_BIND_METHOD(d, PLight, "getLocalToWorldMatrix", getLocalToWorldMatrix);
  KX_BIND_METHOD(d, PLight, "setColorRGBA", setColorRGBA);
  KX_BIND_METHOD(d, PLight, "setInnerConeAngle", setInnerConeAngle);
  KX_BIND_METHOD(d, PLight, "setOuterConeAngle", setOuterConeAngle);
  KX_BIND_METHOD(d, PLight, "setConeAnglesFromFalloffAndPenumbra", setConeAnglesFromFalloffAndPenumbra);
  KX_BIND_METHOD(d, PLight, "setIntensity", setIntensity);
  KX_BIND_METHOD(d, PLight, "setRange", setRange);
  KX_BIND_METHOD(d, PLight, "setConeAnglesFromFalloffAndPenumbraFromAnimation",
                 setConeAnglesFromFalloffAndPenumbraFromAnimation);
  // Set last, once the members and methods are in place.
  d->setBound();
}
