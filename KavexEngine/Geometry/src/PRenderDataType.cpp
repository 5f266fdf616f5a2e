// Render data type values and their registry.
#include "Kavex/Geometry/PRenderDataType.h"

// Defines the render data type values as static objects and keeps a registry of them as a linked
// list threaded through the values themselves. Registering links a value in at the head after
// checking that neither it nor its name is present, and unregistering takes it out again. A
// separate fixed table gives access to the built-in values whether or not they are registered.
// Lookup by name goes through the type's descriptor.
PRenderDataType* PRenderDataType::s_list = nullptr;

// Other code, such as the vertex stream search, compares these by address, so a copy of a value
// would not match it. The text is what stored data refers to and it is case-sensitive: "st" does
// not find "ST". Changing a string therefore breaks data that names it.
PRenderDataType PRenderDataType::s_screenVertex("ScreenVertex", false);
PRenderDataType PRenderDataType::s_worldVertex("WorldVertex", false);
PRenderDataType PRenderDataType::s_worldNormal("WorldNormal", false);
PRenderDataType PRenderDataType::s_skinnableVertex("SkinnableVertex", false);
PRenderDataType PRenderDataType::s_skinnableNormal("SkinnableNormal", false);
PRenderDataType PRenderDataType::s_skinnableTangent("SkinnableTangent", false);
PRenderDataType PRenderDataType::s_skinnableBinormal("SkinnableBinormal", false);
PRenderDataType PRenderDataType::s_skinWeights("SkinWeights", false);
PRenderDataType PRenderDataType::s_skinIndices("SkinIndices", false);
PRenderDataType PRenderDataType::s_vertex("Vertex", false);
PRenderDataType PRenderDataType::s_normal("Normal", false);
PRenderDataType PRenderDataType::s_lightMapST("LightMapST", false);
PRenderDataType PRenderDataType::s_ST("ST", false);
PRenderDataType PRenderDataType::s_color("Color", false);
PRenderDataType PRenderDataType::s_tangent("Tangent", false);
PRenderDataType PRenderDataType::s_binormal("Binormal", false);
PRenderDataType PRenderDataType::s_triangleVertexIndex("TriangleVertexIndex", false);
PRenderDataType PRenderDataType::s_triangleEdgeIndex("TriangleEdgeIndex", false);
PRenderDataType PRenderDataType::s_edgeVertexIndex("EdgeVertexIndex", false);
PRenderDataType PRenderDataType::s_edgeFaceIndex("EdgeFaceIndex", false);
PRenderDataType PRenderDataType::s_boundaryTriangleVertexIndex("BoundaryTriangleVertexIndex", false);
PRenderDataType PRenderDataType::s_vertexIndex("VertexIndex", false);
PRenderDataType PRenderDataType::s_instanceTransform0("InstanceTransform0", true);
PRenderDataType PRenderDataType::s_instanceTransform1("InstanceTransform1", true);
PRenderDataType PRenderDataType::s_instanceTransform2("InstanceTransform2", true);
PRenderDataType PRenderDataType::s_null("NULL", false);
// The prefix is part of the registered name and has to be given in a lookup.
PRenderDataType PRenderDataType::s_colorMask("KV_ColorMask", false);
PRenderDataType PRenderDataType::s_instancePivot("KV_InstancePivot", true);
PRenderDataType PRenderDataType::s_instanceColor0("KV_InstanceColor0", true);
PRenderDataType PRenderDataType::s_instanceColor1("KV_InstanceColor1", true);
PRenderDataType PRenderDataType::s_instanceColor2("KV_InstanceColor2", true);
PRenderDataType PRenderDataType::s_instanceColor3("KV_InstanceColor3", true);
PRenderDataType PRenderDataType::s_vertexIndexWithRestart("VertexIndexWithRestart", false);

PRenderDataType* const* PRenderDataType::All() {
  // Holds addresses only, which are fixed before any constructor runs. An entry missing from the
  // list would leave a null at the end. s_vertexIndexWithRestart is not in the table, so walking
  // it does not reach that value.
  static PRenderDataType* const values[kRegisteredCount] = {
      &s_screenVertex,       &s_worldVertex,       &s_worldNormal,      &s_skinnableVertex,
      &s_skinnableNormal,    &s_skinnableTangent,  &s_skinnableBinormal, &s_skinWeights,
      &s_skinIndices,        &s_vertex,            &s_normal,           &s_lightMapST,
      &s_ST,                 &s_color,             &s_tangent,          &s_binormal,
      &s_triangleVertexIndex, &s_triangleEdgeIndex, &s_edgeVertexIndex, &s_edgeFaceIndex,
      &s_boundaryTriangleVertexIndex, &s_vertexIndex, &s_instanceTransform0, &s_instanceTransform1,
      &s_instanceTransform2, &s_null,              &s_colorMask,        &s_instancePivot,
      &s_instanceColor0,     &s_instanceColor1,    &s_instanceColor2,   &s_instanceColor3,
  };
  return values;
}

// The value is linked, not copied, so it must stay alive while it is registered.
PResult PRenderDataType::Register(PRenderDataType* value) {
  if (!value || !value->m_name) return PE_INSUFFICIENT_DATA;
  for (PRenderDataType* v = s_list; v; v = v->m_next)
    if (v == value || (v->m_name && strcmp(v->m_name, value->m_name) == 0)) return PE_NAME_EXISTS;
  // New values go in front: registering A and then B gives B, A.
  value->m_next = s_list;
  s_list = value;
  return PE_NOERROR;
}

PResult PRenderDataType::Unregister(PRenderDataType* value) {
  // Walks the links rather than the values, so removing the head needs no special case. A value
  // that is not in the list, null included, changes nothing and still returns PE_NOERROR.
  for (PRenderDataType** link = &s_list; *link; link = &(*link)->m_next) {
    if (*link == value) {
      *link = value->m_next;
      value->m_next = nullptr;
      break;
    }
  }
  return PE_NOERROR;
}

PRenderDataType* PRenderDataType::Find(const char* name) { return GetDescriptor()->getSemanticForString(name); }
