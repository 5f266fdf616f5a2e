#pragma once
// Render data types: the named meanings of vertex streams ("Vertex", "ST",
// "Color", ...). Values are static records compared by identity; clusters
// store a pointer to one as its name. The geometry module registers the 32
// values of All() at start-up (list newest first) and unregisters them when
// the engine stops. Names match case.
#include <cstdint>

#include "Kavex/Core/PNamedSemantic.h"

class PRenderDataType {
 public:
  constexpr PRenderDataType(const char* name, bool perInstance) : m_name(name), m_perInstance(perInstance) {}
  PRenderDataType(const PRenderDataType&) = delete;
  PRenderDataType& operator=(const PRenderDataType&) = delete;

  const char* m_name;
  PRenderDataType* m_next = nullptr;
  bool m_perInstance;

  static constexpr const char* kTypeName = "PRenderDataType";
  static PRenderDataType* s_list;
  static PRenderDataType* GetFirstRegistered() { return s_list; }
  // 17 without a name, 18 when a registered value has the same name.
  static PResult Register(PRenderDataType* value);
  // Unlinks the value when listed; 0 either way.
  static PResult Unregister(PRenderDataType* value);
  static PRenderDataType* Find(const char* name);
  static PNamedSemanticDescriptorForType<PRenderDataType>* GetDescriptor() {
    return PNamedSemanticDescriptorForType<PRenderDataType>::GetDescriptor();
  }

  // The 32 registered values in registration order.
  static constexpr uint32_t kRegisteredCount = 32;
  static PRenderDataType* const* All();

  static PRenderDataType s_screenVertex, s_worldVertex, s_worldNormal, s_skinnableVertex, s_skinnableNormal,
      s_skinnableTangent, s_skinnableBinormal, s_skinWeights, s_skinIndices, s_vertex, s_normal, s_lightMapST, s_ST,
      s_color, s_tangent, s_binormal, s_triangleVertexIndex, s_triangleEdgeIndex, s_edgeVertexIndex,
      s_edgeFaceIndex, s_boundaryTriangleVertexIndex, s_vertexIndex, s_instanceTransform0, s_instanceTransform1,
      s_instanceTransform2, s_null, s_colorMask, s_instancePivot, s_instanceColor0, s_instanceColor1,
      s_instanceColor2, s_instanceColor3;
  // Defined, never registered.
  static PRenderDataType s_vertexIndexWithRestart;
};
