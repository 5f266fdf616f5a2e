#pragma once
// Lights and light types. A light type is a named value with an id (0-31)
// and a mask 1 << id, found by name when clusters load; effects keep the
// types they support as ORs of the masks.
#include <cstdint>

#include "Kavex/Core/PNamedSemantic.h"
#include "Kavex/Core/PVectorMath.h"

using Vector4 = qmt::Vectormath::Scalar::Aos::Vector4;

class PWorldMatrix;
class PShadowCaster;

// Registry shared by the id-numbered named values (light types, shadow
// caster types): a table of 32 values by id and a list, newest first.
template <class T>
class PIdNamedSemantic {
 public:
  static constexpr uint32_t kMaxIds = 32;
  explicit PIdNamedSemantic(const char* name) : m_name(name) {}
  virtual ~PIdNamedSemantic() {
    if (m_mask == 0) return;
    for (T** link = &s_first; *link; link = &(*link)->m_next) {
      if (*link == this) {
        *link = m_next;
        break;
      }
    }
    Table()[m_id] = nullptr;
  }
  PIdNamedSemantic(const PIdNamedSemantic&) = delete;
  PIdNamedSemantic& operator=(const PIdNamedSemantic&) = delete;

  bool isRegistered() const { return m_mask != 0; }
  // Registers the value unless the id is 32 or more, the id or the name is
  // taken, or the name is null; an unregistered value keeps mask 0. Called
  // by the value type's constructor, once the value is a whole T.
  void registerValue(T* self, uint32_t id) {
    if (id >= kMaxIds || Table()[id] || !m_name) return;
    for (T* v = s_first; v; v = v->m_next)
      if (v->m_name && std::strcmp(v->m_name, m_name) == 0) return;
    m_next = s_first;
    s_first = self;
    m_mask = 1u << id;
    m_id = id;
    Table()[id] = self;
  }
  static T* GetFirstRegistered() { return s_first; }
  static T* GetSemanticFromID(uint32_t id) { return id < kMaxIds ? Table()[id] : nullptr; }
  static PNamedSemanticDescriptorForType<T>* GetType() { return PNamedSemanticDescriptorForType<T>::GetDescriptor(); }

  const char* m_name;
  T* m_next = nullptr;
  uint32_t m_mask = 0;
  uint32_t m_id = 0;

 private:
  static T** Table() {
    static T* table[kMaxIds] = {};
    return table;
  }
  static inline T* s_first = nullptr;
};

class PLightType : public PIdNamedSemantic<PLightType> {
 public:
  static constexpr const char* kTypeName = "PLightType";
  PLightType(const char* name, uint32_t id) : PIdNamedSemantic(name) { registerValue(this, id); }
  static PLightType s_pointLight;        // "PointLight", 0
  static PLightType s_directionalLight;  // "DirectionalLight", 1
  static PLightType s_ambientLight;      // "AmbientLight", 2
  static PLightType s_spotLight;         // "SpotLight", 3
};

class PLight : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }
  void setColorRGBA(float r, float g, float b, float a) { m_color = Vector4(r, g, b, a); }
  void setInnerConeAngle(float angle) { m_innerConeAngle = angle; }
  void setOuterConeAngle(float angle) { m_outerConeAngle = angle; }
  // Half the falloff and half the penumbra; the inner angle never ends up
  // larger than the outer one.
  void setConeAnglesFromFalloffAndPenumbra(float falloff, float penumbra);
  void setIntensity(float intensity) { m_intensity = intensity; }
  void setRange(float inner, float outer) {
    m_innerRange = inner;
    m_outerRange = outer;
  }
  // Falloff in x, penumbra in y; nothing for null.
  void setConeAnglesFromFalloffAndPenumbraFromAnimation(const Vector4* falloffAndPenumbra);

  Vector4 m_color{0.5f, 0.5f, 0.5f, 1.0f};
  PWorldMatrix* m_localToWorldMatrix = nullptr;
  PShadowCaster* m_shadowCaster = nullptr;
  PLightType* m_lightType = &PLightType::s_pointLight;
  float m_innerConeAngle = 0.0f;
  float m_outerConeAngle = 0.39269909f;
  float m_intensity = 1.0f;
  float m_innerRange = 0.0f;
  float m_outerRange = 3.4028235e38f;
};
