// Mesh instances, their segment contexts and stream bindings.
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"

#include <cstring>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Rendering/PWorldMatrix.h"

// Mesh matrices reflect as PMatrix4 (as in the geometry classes).
template <>
struct PReflectedClass<PMeshMatrix4> {
  // The specialisation has to come before the first use that would instantiate the general
  // template, which is why it stands ahead of the remaining headers.
  static constexpr bool kReflected = true;
  static PClassDescriptor* Get() { return PReflectedClass<PMatrix4>::Get(); }
};

#include "Kavex/Geometry/PDynamicMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderParameter.h"

// Product a * b of column-major matrices whose fourth row is taken as 0, 0, 0, 1; whatever the
// inputs hold there is ignored, so a projection must not go through here. The result is built in a
// local array, so `out` may be `a` or `b`; the attach point's walk up the parents relies on that.
void MultiplyAffine(const PMatrix4& a, const PMatrix4& b, PMatrix4& out) {
  const float* x = a.m_elements;
  const float* y = b.m_elements;
  float r[16];
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 3; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += x[k * 4 + row] * y[column * 4 + k];
      // The translation column of b has an implied fourth element of 1, so a's translation is
      // added once. With a moving by 5 in x and b by 2, the product moves by 7.
      if (column == 3) sum += x[12 + row];
      r[column * 4 + row] = sum;
    }
    r[column * 4 + 3] = column == 3 ? 1.0f : 0.0f;
  }
  std::memcpy(out.m_elements, r, sizeof r);
}

// ---- stream bindings

PMeshInstanceSegmentStreamBinding& PMeshInstanceSegmentStreamBinding::operator=(
    const PMeshInstanceSegmentStreamBinding& other) {
  m_renderDataType = other.m_renderDataType;
  // The name is left out on self-assignment because it owns storage; the plain fields can be
  // copied onto themselves without harm.
  if (this != &other) m_name = other.m_name;
  m_nameHash = other.m_nameHash;
  m_index = other.m_index;
  m_inputSet = other.m_inputSet;
  return *this;
}

// The name is copied into a temporary first, so running out of memory there leaves the binding
// unchanged. The assignment can fail as well and is checked again before the other fields change.
// A null name is accepted and is not taken for a failed copy.
PResult PMeshInstanceSegmentStreamBinding::set(const char* name, const PRenderDataType* type, uint8_t index,
                                               uint8_t inputSet) {
  PString copy(name);
  if (name && !copy.c_str()) return PE_OUT_OF_MEMORY;
  m_name = copy;
  if (name && !m_name.c_str()) return PE_OUT_OF_MEMORY;
  // Hashed with the same function as the shader's stream definitions, because the draw path
  // compares the two hashes before it compares the names.
  m_nameHash = PShaderStreamDefinition::NameHash(name);
  m_renderDataType = type;
  m_inputSet = inputSet;
  m_index = index;
  return PE_NOERROR;
}

// ---- segment contexts

PMeshInstanceSegmentContext& PMeshInstanceSegmentContext::operator=(const PMeshInstanceSegmentContext& other) {
  // Resizing or refilling the array from itself is avoided. The copy shares the bindings with the
  // source: pointers are copied, not what they point to.
  if (this == &other) return *this;
  std::copy(other.m_cachedLights, other.m_cachedLights + 4, m_cachedLights);
  m_cachedLightCount = other.m_cachedLightCount;
  m_cachedShaderIndex = other.m_cachedShaderIndex;
  m_cachedVariant = other.m_cachedVariant;
  // The pointers in new storage; no bindings when no block can be had.
  m_streamBindings = other.m_streamBindings;
  return *this;
}

// Stores the pointer, not a copy, so the binding has to stay alive as long as this context or a
// copy of it refers to it. On failure the pointer is not added. Order matters to the draw path,
// where an earlier binding takes a matching stream definition before a later one.
PResult PMeshInstanceSegmentContext::addStreamBinding(const PMeshInstanceSegmentStreamBinding* binding) {
  const uint32_t n = m_streamBindings.getCount();
  if (m_streamBindings.resizeWithPreserve(n + 1) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  m_streamBindings[n] = binding;
  return PE_NOERROR;
}

// ---- mesh instances

PMeshInstance::PMeshInstance(PMesh* mesh) : m_mesh(mesh), m_materialSet(mesh ? &mesh->m_defaultMaterials : nullptr) {
  setMesh(mesh);
}

// Checks that a parent comes before its child, so one forward pass can build the hierarchy.
// Parents -1, 0, 0, 2 pass; -1, 2, 0 fails because entry 1 names a later matrix. A mesh without a
// pose passes whatever its parent list holds.
bool PMeshInstance::HasOrderedParents(const PMesh& mesh) {
  const uint32_t poseCount = mesh.m_defaultPose.getCount();
  if (poseCount && mesh.m_matrixParents.getCount() < poseCount) return false;
  for (uint32_t i = 0; i < poseCount; ++i) {
    const int32_t parent = mesh.m_matrixParents[i];
    // -1 marks a root. Other negative values, the matrix itself and later matrices are refused;
    // the negative test has to come before the cast to unsigned.
    if (parent != -1 && (parent < 0 || static_cast<uint32_t>(parent) >= i)) return false;
  }
  return true;
}

// Checks and allocations come before the mesh pointer changes, so on failure the instance still
// points at its earlier mesh. On success the pose restarts from the mesh's default pose and the
// material set goes back to the mesh's default materials, so a material set chosen earlier has to
// be set again.
PResult PMeshInstance::setMesh(PMesh* mesh) {
  if (!mesh) return PE_NULL_POINTER;
  // The hierarchy walk and the draw path trust the parents: check them once here.
  if (!HasOrderedParents(*mesh)) return PE_INVALID_ARGUMENT;
  const uint32_t segments = mesh->m_meshSegments.getCount();
  // A failed resize leaves its array as it was.
  if (m_segmentContext.getCount() != segments && m_segmentContext.resize(segments) != PE_NOERROR)
    return PE_OUT_OF_MEMORY;
  const uint32_t poses = mesh->m_defaultPose.getCount();
  if (m_currentPose.getCount() != poses && m_currentPose.resize(poses) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < poses; ++i) m_currentPose[i] = mesh->m_defaultPose[i];
  m_mesh = mesh;
  m_materialSet = &mesh->m_defaultMaterials;
  return PE_NOERROR;
}

// Visibility travels through the bounds object: its instance pointer is cleared to hide and
// restored to show, while the instance itself is unchanged. Only element 0 counts, and it must be
// above zero; 0, negative values and NaN hide. Without bounds the call has no effect.
void PMeshInstance::setVisibilityFromAnimation(const qmt::Vectormath::Scalar::Aos::Vector4* visibility) {
  if (!visibility || !m_bounds) return;
  m_bounds->m_meshInstance = visibility->m_elements[0] > 0.0f ? this : nullptr;
}

// Turns the local pose into matrices relative to whatever lies in out[-1]. The caller must
// therefore pass a pointer one past a matrix it has already filled: the world matrix when drawing,
// the identity when bounds are computed. A root's parent of -1 then picks that matrix without a
// special case.
void PMeshInstance::buildMeshInstanceMatrixHierarchy(PMatrix4* out) const {
  if (!m_mesh) return;
  // A pose shorter than the mesh's default pose limits the walk, and the matrices past it are not
  // written.
  const uint32_t n = std::min(m_mesh->m_defaultPose.getCount(), m_currentPose.getCount());
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t parent = m_mesh->m_matrixParents[i];
    // out[parent] is already complete here because setMesh accepts only meshes whose parents
    // precede their children.
    MultiplyAffine(out[parent], m_currentPose[i], out[i]);
  }
}

// Makes this instance use the other's pose array instead of one of its own. The other mesh may
// have more matrices than this one, but its first parents must be identical, since the same local
// matrices would otherwise build a different skeleton. The other pose's storage has to outlive the
// sharing.
PResult PMeshInstance::sharePose(const PMeshInstance& other) {
  const uint32_t mine = m_mesh ? m_mesh->m_defaultPose.getCount() : 0;
  if (!other.m_mesh || other.m_mesh->m_defaultPose.getCount() < mine) return PE_INSUFFICIENT_DATA;
  // The parents are 4-byte integers compared as raw bytes: for 30 matrices, 120 bytes. The count
  // check in front keeps the comparison inside the other list.
  if (mine && (other.m_mesh->m_matrixParents.getCount() < mine ||
               std::memcmp(m_mesh->m_matrixParents.begin(), other.m_mesh->m_matrixParents.begin(), 4 * mine) != 0))
    return PE_NOT_INITIALIZED;
  // The instance's own array is emptied before the pointer is replaced. When both already start at
  // the same address this is left out, because resizing would act on the shared pose.
  if (m_currentPose.begin() != other.m_currentPose.begin()) m_currentPose.resize(0);
  m_currentPose.setToExternalArrayWrapper(other.m_currentPose.begin(), other.m_currentPose.getCount());
  return PE_NOERROR;
}

// Reports whether the streams the materials' shaders ask for can be found, before drawing tries to
// bind them. It looks at all shaders of all passes, not just the one a draw would select, so a
// missing stream in an unused shader variant is reported too. Segments without a material or an
// effect variant are passed over.
PResult PMeshInstance::validateVertexStreams(const PMaterialSet* materials) const {
  if (!m_mesh) return PE_NOERROR;
  if (!materials) materials = m_materialSet;
  PResult result = PE_NOERROR;
  for (uint32_t s = 0; s < m_mesh->m_meshSegments.getCount(); ++s) {
    const PMeshSegment& segment = m_mesh->m_meshSegments[s];
    PMaterial* material =
        materials && segment.m_materialIndex < materials->getCount() ? materials->get(segment.m_materialIndex) : nullptr;
    if (!material || !material->m_effectVariant) continue;
    const PVertexStream* dynamicStreams = nullptr;
    uint32_t dynamicCount = 0;
    if (m_dynamicMeshInstance && m_dynamicMeshInstance->m_dynamicMesh) {
      const PDynamicMesh& dynamic = *m_dynamicMeshInstance->m_dynamicMesh;
      if (s < dynamic.m_segments.getCount()) {
        const PDynamicSegmentDesc& desc = dynamic.m_segments[s];
        if (desc.m_startStreamIndex < dynamic.m_dynamicStreams.getCount()) {
          dynamicStreams = dynamic.m_dynamicStreams.begin() + desc.m_startStreamIndex;
          // The stream count is cut to what the table holds after the start: a segment asking for
          // 4 streams from index 6 of a table of 8 gets 2.
          dynamicCount = std::min(desc.m_streamCount, dynamic.m_dynamicStreams.getCount() - desc.m_startStreamIndex);
        }
      }
    }
    for (const PSceneRenderPass& pass : material->m_effectVariant->m_sceneRenderPasses) {
      bool missing = false;
      for (const PShader& shader : pass.m_shaders) {
        for (const PShaderStreamDefinition& definition : shader.m_streamDefinitionsForPasses) {
          const PRenderDataType* type = definition.m_renderType;
          // Without an instance segment on this object, per-instance streams are not checked; a
          // caller can still pass such a segment when it renders.
          if (!m_instanceSegment && type && type->m_perInstance) continue;
          bool found = false;
          for (uint32_t d = 0; d < dynamicCount && !found; ++d) found = dynamicStreams[d].m_renderDataType == type;
          for (const PDataBlockGL& block : segment.m_vertexData)
            for (const PVertexStream& stream : block.m_streams) found = found || stream.m_renderDataType == type;
          missing = missing || !found;
        }
      }
      // The loop goes on after a miss, but one miss is enough to fix the result.
      if (missing) result = PE_INSUFFICIENT_INFORMATION;
    }
  }
  return result;
}

// ---- reflection

PClassDescriptor* PMeshInstanceSegmentStreamBinding::GetClassDescriptor() {
  static PClassDescriptorConcrete<PMeshInstanceSegmentStreamBinding> descriptor("PMeshInstanceSegmentStreamBinding",
                                                                                PBase::GetClassDescriptor());
  return &descriptor;
}

void PMeshInstanceSegmentStreamBinding::BindClassDescriptor() {
  typedef PMeshInstanceSegmentStreamBinding C;
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The render data type is registered here as well because the first member below refers to its
  // descriptor.
  PType::registerType(PRenderDataType::GetDescriptor());
  constexpr uint32_t hidden = PClassMember::FlagHidden;
  static PClassDataMember members[] = {
      {d, PRenderDataType::GetDescriptor(), "m_renderDataType", KX_OFFSETOF(C, m_renderDataType),
       hidden | PClassMember::FlagPointer},
      {d, PString::GetClassDescriptor(), "m_name", KX_OFFSETOF(C, m_name), hidden},
      {d, PTypeDefault<PUInt16>::GetType(), "m_nameHash", KX_OFFSETOF(C, m_nameHash), hidden},
      {d, PTypeDefault<PUInt8>::GetType(), "m_index", KX_OFFSETOF(C, m_index), hidden},
      {d, PTypeDefault<PUInt8>::GetType(), "m_inputSet", KX_OFFSETOF(C, m_inputSet), hidden},
  };
  (void)members;
  d->setBound();
}

PClassDescriptor* PMeshSegmentContext::GetClassDescriptor() {
  static PClassDescriptorConcrete<PMeshSegmentContext> descriptor("PMeshSegmentContext", PBase::GetClassDescriptor());
  return &descriptor;
}

void PMeshSegmentContext::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  d->setBound();
}

PClassDescriptor* PMeshInstanceSegmentContext::GetClassDescriptor() {
  static PClassDescriptorConcrete<PMeshInstanceSegmentContext> descriptor("PMeshInstanceSegmentContext",
                                                                          PMeshSegmentContext::GetClassDescriptor());
  return &descriptor;
}

void PMeshInstanceSegmentContext::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The elements are pointers to bindings, so this needs the array form of a data member with the
  // element type spelled out as text.
  static PClassDataMemberKavexSharray<const PMeshInstanceSegmentStreamBinding*> bindings(
      d, "m_streamBindings", KX_OFFSETOF(PMeshInstanceSegmentContext, m_streamBindings), PClassMember::FlagHidden,
      "PSharray<PMeshInstanceSegmentStreamBinding *>");
  d->setBound();
}

PClassDescriptor* PMeshInstance::GetClassDescriptor() {
  // The constructor needs a mesh, so reflection cannot build an instance by itself;
  // ConstructDefaultInstance does it with a stand-by mesh.
  static PClassDescriptorWithoutDefaultConstructor<PMeshInstance> descriptor("PMeshInstance",
                                                                             PBase::GetClassDescriptor());
  return &descriptor;
}

// Builds in memory supplied by the caller, using the mesh class's fallback object as the mesh. It
// returns false, with nothing constructed, when there is no memory or no such object.
bool PMeshInstance::ConstructDefaultInstance(void* memory) {
  PBase* fallback = PMesh::GetClassDescriptor()->getFallbackObject();
  if (!memory || !fallback) return false;
  new (memory) PMeshInstance(static_cast<PMesh*>(fallback));
  return true;
}

void PMeshInstance::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t hidden = PClassMember::FlagHidden;
  constexpr uint32_t hiddenPointer = PClassMember::FlagHidden | PClassMember::FlagPointer;
  // Each member is a static of its own rather than an entry in one table, because the two array
  // members have other types than the plain ones.
  static PClassDataMember mesh(d, PMesh::GetClassDescriptor(), "m_mesh", KX_OFFSETOF(PMeshInstance, m_mesh),
                               hiddenPointer);
  static PClassDataMember world(d, PWorldMatrix::GetClassDescriptor(), "m_localToWorldMatrix",
                                KX_OFFSETOF(PMeshInstance, m_localToWorldMatrix), hiddenPointer);
  static PClassDataMemberKavexArray<PMeshMatrix4> pose(d, "m_currentPose", KX_OFFSETOF(PMeshInstance, m_currentPose),
                                                       hidden, "PArray<PMatrix4>");
  static PClassDataMember materials(d, PMaterialSet::GetClassDescriptor(), "m_materialSet",
                                    KX_OFFSETOF(PMeshInstance, m_materialSet), hiddenPointer);
  static PClassDataMember segment(d, PMeshSegment::GetClassDescriptor(), "m_instanceSegment",
                                  KX_OFFSETOF(PMeshInstance, m_instanceSegment), hiddenPointer);
  static PClassDataMember dynamic(d, PDynamicMeshInstance::GetClassDescriptor(), "m_dynamicMeshInstance",
                                  KX_OFFSETOF(PMeshInstance, m_dynamicMeshInstance), hiddenPointer);
  static PClassDataMember bounds(d, PMeshInstanceBounds::GetClassDescriptor(), "m_bounds",
                                 KX_OFFSETOF(PMeshInstance, m_bounds), hiddenPointer);
  static PClassDataMember lod(d, PLODLevel::GetClassDescriptor(), "m_lodLevel", KX_OFFSETOF(PMeshInstance, m_lodLevel),
                              hiddenPointer);
  static PClassDataMemberKavexArray<PMeshInstanceSegmentContext> contexts(
      d, "m_segmentContext", KX_OFFSETOF(PMeshInstance, m_segmentContext), hidden, "PArray<PMeshInstanceSegmentContext>");
  KX_BIND_METHOD(d, PMeshInstance, "setVisibilityFromAnimation", setVisibilityFromAnimation);
  KX_BIND_METHOD(d, PMeshInstance, "getLocalToWorldMatrix", getLocalToWorldMatrix);
  KX_BIND_METHOD(d, PMeshInstance, "getBounds", getBounds);
  KX_BIND_METHOD(d, PMeshInstance, "getMesh", getMesh);
  d->setBound();
}
