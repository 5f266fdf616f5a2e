// Reflection of the geometry classes and the "Geometry" module.
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PDynamicMesh.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Geometry/PShape.h"
#include "Kavex/Rendering/PEffect.h"

// Mesh matrices reflect as PMatrix4.
template <>
struct PReflectedClass<PMeshMatrix4> {
  // Marks PMeshMatrix4 as a reflected element type, which lets PMesh bind its matrix arrays
  // without a descriptor of their own.
  static constexpr bool kReflected = true;
  // Returns the very descriptor of PMatrix4 instead of creating a second one. That is why the two
  // PMeshMatrix4 arrays in PMesh are named "PArray<PMatrix4>". The alias holds only while both
  // types share one memory layout.
  static PClassDescriptor* Get() { return PReflectedClass<PMatrix4>::Get(); }
};

namespace {

// In this file a member carries kReadOnly, kHidden or no access flag at all; the pointer flag is
// added on top with a bitwise or.
constexpr uint32_t kReadOnly = PClassMember::FlagReadOnly;
constexpr uint32_t kHidden = PClassMember::FlagHidden;

// These helpers fetch the type descriptor at the moment a class is bound, not during static
// initialization. They name the storage type of a field, so its width and sign must match the C++
// member found at the given offset.
PType* U8() { return PTypeDefault<PUInt8>::GetType(); }
PType* U16() { return PTypeDefault<PUInt16>::GetType(); }
PType* U32() { return PTypeDefault<PUInt32>::GetType(); }
PType* I32() { return PTypeDefault<PInt32>::GetType(); }
PType* F32() { return PTypeDefault<float>::GetType(); }

// The bind functions do not test whether they have run before, so the test sits here. It matters
// because a class can be reached by two routes: PMesh binds PMeshSegment, and the module's
// initialize asks for it again. A bind function calls setBound as its last step, so two classes
// that bound each other through this helper would recurse without end.
template <class T>
void BindOnce() {
  if (!T::GetClassDescriptor()->isBound()) T::BindClassDescriptor();
}

}  // namespace

// The descriptor is a function-local static, built on the first call. Its constructor argument
// asks for the parent's descriptor, so the parent is always built first and the order of the lines
// below does not matter. A descriptor can therefore exist, and be used as a member type, before
// its class has been bound.
#define KX_GEOMETRY_DESCRIPTOR(T, Kind, name, parent)        \
  PClassDescriptor* T::GetClassDescriptor() {                \
    static Kind<T> descriptor(name, parent::GetClassDescriptor()); \
    return &descriptor;                                      \
  }

// The last argument is the reflected parent, and it must follow the C++ base class. The longest
// chain is PMeshSegment, PMeshSegmentGL, PMeshSegmentBase, PBase. PDynamicMesh is the one entry
// with the abstract kind; the others are concrete.
KX_GEOMETRY_DESCRIPTOR(PVertexStream, PClassDescriptorConcrete, "PVertexStream", PBase)
KX_GEOMETRY_DESCRIPTOR(PDataBlockBase, PClassDescriptorConcrete, "PDataBlockBase", PBase)
KX_GEOMETRY_DESCRIPTOR(PIndexDataBlockBase, PClassDescriptorConcrete, "PIndexDataBlockBase", PBase)
KX_GEOMETRY_DESCRIPTOR(PDataBlockBufferGL, PClassDescriptorConcrete, "PDataBlockBufferGL", PBase)
KX_GEOMETRY_DESCRIPTOR(PIndexDataBlockBufferGL, PClassDescriptorConcrete, "PIndexDataBlockBufferGL", PBase)
KX_GEOMETRY_DESCRIPTOR(PDataBlockGL, PClassDescriptorConcrete, "PDataBlockGL", PDataBlockBase)
KX_GEOMETRY_DESCRIPTOR(PIndexDataBlockGL, PClassDescriptorConcrete, "PIndexDataBlockGL", PIndexDataBlockBase)
KX_GEOMETRY_DESCRIPTOR(PSkinBoneRemap, PClassDescriptorConcrete, "PSkinBoneRemap", PBase)
KX_GEOMETRY_DESCRIPTOR(PMeshSegmentBase, PClassDescriptorConcrete, "PMeshSegmentBase", PBase)
KX_GEOMETRY_DESCRIPTOR(PMeshSegmentGL, PClassDescriptorConcrete, "PMeshSegmentGL", PMeshSegmentBase)
KX_GEOMETRY_DESCRIPTOR(PMeshSegment, PClassDescriptorConcrete, "PMeshSegment", PMeshSegmentGL)
KX_GEOMETRY_DESCRIPTOR(PMaterialSet, PClassDescriptorConcrete, "PMaterialSet", PBase)
KX_GEOMETRY_DESCRIPTOR(PSkeletonJointBounds, PClassDescriptorConcrete, "PSkeletonJointBounds", PBase)
KX_GEOMETRY_DESCRIPTOR(PMesh, PClassDescriptorConcrete, "PMesh", PBase)
KX_GEOMETRY_DESCRIPTOR(PShape, PClassDescriptorConcrete, "PShape", PBase)
KX_GEOMETRY_DESCRIPTOR(PDynamicDataBlock, PClassDescriptorConcrete, "PDynamicDataBlock", PBase)
KX_GEOMETRY_DESCRIPTOR(PDynamicSegmentDesc, PClassDescriptorConcrete, "PDynamicSegmentDesc", PBase)
KX_GEOMETRY_DESCRIPTOR(PDynamicMesh, PClassDescriptorAbstract, "PDynamicMesh", PBase)
#undef KX_GEOMETRY_DESCRIPTOR

void PVertexStream::BindClassDescriptor() {
  // This sequence is the pattern for the bind functions below: fetch the descriptor, register it
  // as a type, construct the members against it, then mark it bound.
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Constructing each entry with the descriptor d is all the array is for; nothing reads it
  // afterwards, hence the cast to void. It is static so that the entries live until the program
  // ends and are built once, even if the function runs again.
  static PClassDataMember members[] = {
      {d, U8(), "m_type", KX_OFFSETOF(PVertexStream, m_type), kReadOnly},
      {d, U32(), "m_offset", KX_OFFSETOF(PVertexStream, m_offset), kReadOnly},
      {d, PRenderDataType::GetDescriptor(), "m_renderDataType", KX_OFFSETOF(PVertexStream, m_renderDataType),
       kReadOnly | PClassMember::FlagPointer},
      {d, U8(), "m_streamSet", KX_OFFSETOF(PVertexStream, m_streamSet), kReadOnly},
  };
  (void)members;
  // Set last, so that isBound is true only when all the members are in place.
  d->setBound();
}

void PDataBlockBase::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember memoryType(d, U8(), "m_memoryType", KX_OFFSETOF(PDataBlockBase, m_memoryType), kReadOnly);
  static PClassDataMember stride(d, U32(), "m_stride", KX_OFFSETOF(PDataBlockBase, m_stride), kReadOnly);
  static PClassDataMember count(d, U32(), "m_elementCount", KX_OFFSETOF(PDataBlockBase, m_elementCount), kReadOnly);
  // The element class PVertexStream is bound separately by the module. Its descriptor is created
  // on demand, so it makes no difference that PDataBlockBase is bound first.
  static PClassDataMemberKavexArray<PVertexStream> streams(d, "m_streams", KX_OFFSETOF(PDataBlockBase, m_streams),
                                                           kReadOnly, "PArray<PVertexStream>");
  d->setBound();
}

void PIndexDataBlockBase::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // A plain array is enough here because all five fields are simple values. Array, enum and
  // fixed-size members have their own member classes and are declared one by one in the other
  // functions.
  static PClassDataMember members[] = {
      {d, U8(), "m_memoryType", KX_OFFSETOF(PIndexDataBlockBase, m_memoryType), kReadOnly},
      {d, U32(), "m_elementCount", KX_OFFSETOF(PIndexDataBlockBase, m_elementCount), kReadOnly},
      {d, U8(), "m_type", KX_OFFSETOF(PIndexDataBlockBase, m_type), kReadOnly},
      {d, U32(), "m_minimumIndex", KX_OFFSETOF(PIndexDataBlockBase, m_minimumIndex), kReadOnly},
      {d, U32(), "m_maximumIndex", KX_OFFSETOF(PIndexDataBlockBase, m_maximumIndex), kReadOnly},
  };
  (void)members;
  d->setBound();
}

void PDataBlockBufferGL::BindClassDescriptor() {
  // The class is registered without members, so it is known by name and can serve as the element
  // type of PDataBlockGL's m_buffers, while its fields stay out of reflection.
  PType::registerType(GetClassDescriptor());
  GetClassDescriptor()->setBound();
}

void PIndexDataBlockBufferGL::BindClassDescriptor() {
  PType::registerType(GetClassDescriptor());
  GetClassDescriptor()->setBound();
}

void PDataBlockGL::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The module's initialize does not list the buffer class, so it is bound here, before the member
  // that uses it as an element type. The index version below does the same.
  BindOnce<PDataBlockBufferGL>();
  // Flags of 0 leave m_buffers and m_dataSize neither read-only nor hidden, unlike the members of
  // the base block.
  static PClassDataMemberKavexSharray<PDataBlockBufferGL> buffers(d, "m_buffers", KX_OFFSETOF(PDataBlockGL, m_buffers),
                                                                  0, "PSharray<PDataBlockBufferGL>");
  static PClassDataMember dataSize(d, U32(), "m_dataSize", KX_OFFSETOF(PDataBlockGL, m_dataSize), 0);
  // The reflected name differs from the C++ field: "m_offsetInVertexBuffer" is stored in
  // m_offsetInBuffer. Anything that looks the member up by name needs the string, so renaming the
  // field must leave the string alone.
  static PClassDataMember offset(d, U32(), "m_offsetInVertexBuffer", KX_OFFSETOF(PDataBlockGL, m_offsetInBuffer),
                                 kHidden);
  d->setBound();
}

void PIndexDataBlockGL::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  BindOnce<PIndexDataBlockBufferGL>();
  static PClassDataMemberKavexSharray<PIndexDataBlockBufferGL> buffers(
      d, "m_buffers", KX_OFFSETOF(PIndexDataBlockGL, m_buffers), 0, "PSharray<PIndexDataBlockBufferGL>");
  static PClassDataMember dataSize(d, U32(), "m_dataSize", KX_OFFSETOF(PIndexDataBlockGL, m_dataSize), 0);
  // The same C++ field name as in the vertex block, here reflected as "m_offsetInIndexBuffer". The
  // two strings must stay distinct from the field name and from each other.
  static PClassDataMember offset(d, U32(), "m_offsetInIndexBuffer", KX_OFFSETOF(PIndexDataBlockGL, m_offsetInBuffer),
                                 kHidden);
  d->setBound();
}

void PSkinBoneRemap::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember members[] = {
      {d, U16(), "m_hierarchyMatrixIndex", KX_OFFSETOF(PSkinBoneRemap, m_hierarchyMatrixIndex), kReadOnly},
      {d, U16(), "m_skeletonMatrixIndex", KX_OFFSETOF(PSkinBoneRemap, m_skeletonMatrixIndex), kReadOnly},
  };
  (void)members;
  d->setBound();
}

void PMeshSegmentBase::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember material(d, U32(), "m_materialIndex", KX_OFFSETOF(PMeshSegmentBase, m_materialIndex),
                                   kReadOnly);
  // Bound as a signed integer, unlike the material index above, so a negative matrix index reads
  // back as negative and not as a huge positive number.
  static PClassDataMember matrix(d, I32(), "m_matrixIndex", KX_OFFSETOF(PMeshSegmentBase, m_matrixIndex), kReadOnly);
  static PClassDataMemberKavexArray<PSkinBoneRemap, 2> bones(d, "m_skinBones", KX_OFFSETOF(PMeshSegmentBase, m_skinBones),
                                                             kReadOnly, "PArray<PSkinBoneRemap>");
  // The enum is reflected through 32-bit integer storage and has its own member class, which also
  // takes PPRIMITIVE_UNSET as an extra argument.
  static PClassDataMemberEnum primitive(d, I32(), "m_primitiveType", KX_OFFSETOF(PMeshSegmentBase, m_primitiveType),
                                        kReadOnly, PPRIMITIVE_UNSET);
  d->setBound();
}

void PMeshSegmentGL::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<PDataBlockGL> vertices(d, "m_vertexData", KX_OFFSETOF(PMeshSegmentGL, m_vertexData),
                                                           kReadOnly, "PArray<PDataBlockGL>");
  // The index block is a value inside the segment, so no pointer flag is given. Compare
  // m_renderDataType in PVertexStream, which holds an address and carries FlagPointer; a wrong
  // flag would make a reader take the bytes at this offset for the other kind.
  static PClassDataMember indices(d, PIndexDataBlockGL::GetClassDescriptor(), "m_indexData",
                                  KX_OFFSETOF(PMeshSegmentGL, m_indexData), kReadOnly);
  d->setBound();
}

void PMeshSegment::BindClassDescriptor() {
  PType::registerType(GetClassDescriptor());
  // Declares the array type under the same name that PMesh uses for m_meshSegments. PMesh binds
  // this class before it creates that member, so the declaration comes first.
  PArray<PMeshSegment>::DeclareClassDescriptor("PArray<PMeshSegment>");
  GetClassDescriptor()->setBound();
}

// The materials are pointers into their clusters; scripts do not see them.
void PMaterialSet::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The element type is a pointer, and the type name has to show it: "PSharray<PMaterial *>".
  static PClassDataMemberKavexSharray<PMaterial*> materials(d, "m_materials", KX_OFFSETOF(PMaterialSet, m_materials),
                                                            kHidden, "PSharray<PMaterial *>");
  d->setBound();
}

void PSkeletonJointBounds::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The final argument is the element count: three floats, one for each axis.
  static PClassDataMemberArrayFixedSize minimum(d, F32(), "m_min", KX_OFFSETOF(PSkeletonJointBounds, m_min), kHidden, 3);
  static PClassDataMemberArrayFixedSize size(d, F32(), "m_size", KX_OFFSETOF(PSkeletonJointBounds, m_size), kHidden, 3);
  // Even the padding field is bound, so the members cover 12 bytes of minimum, 12 of size, 4 of
  // index and 4 of padding, 32 bytes in all.
  static PClassDataMember members[] = {
      {d, U32(), "m_hierarchyMatrixIndex", KX_OFFSETOF(PSkeletonJointBounds, m_hierarchyMatrixIndex), kHidden},
      {d, U32(), "m_pad", KX_OFFSETOF(PSkeletonJointBounds, m_pad), kHidden},
  };
  (void)members;
  d->setBound();
}

void PMesh::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Must come before the segments member, since binding PMeshSegment declares the array type that
  // the member refers to.
  BindOnce<PMeshSegment>();
  static PClassDataMemberKavexArray<PMeshSegment> segments(d, "m_meshSegments", KX_OFFSETOF(PMesh, m_meshSegments),
                                                           kHidden, "PArray<PMeshSegment>");
  // The template argument is PMeshMatrix4 but the type name says PMatrix4; the specialization at
  // the top of the file makes both resolve to one descriptor. m_defaultPose works the same way.
  static PClassDataMemberKavexArray<PMeshMatrix4> skeleton(d, "m_skeletonMatrices",
                                                           KX_OFFSETOF(PMesh, m_skeletonMatrices), kHidden,
                                                           "PArray<PMatrix4>");
  static PClassDataMemberKavexArray<PSkeletonJointBounds, 16> bounds(
      d, "m_skeletonBounds", KX_OFFSETOF(PMesh, m_skeletonBounds), kHidden, "PArray<PSkeletonJointBounds>");
  static PClassDataMemberKavexArray<PMeshMatrix4> pose(d, "m_defaultPose", KX_OFFSETOF(PMesh, m_defaultPose), kHidden,
                                                       "PArray<PMatrix4>");
  static PClassDataMemberKavexArray<PString> names(d, "m_matrixNames", KX_OFFSETOF(PMesh, m_matrixNames), kHidden,
                                                   "PArray<PString>");
  static PClassDataMemberKavexArray<int32_t> parents(d, "m_matrixParents", KX_OFFSETOF(PMesh, m_matrixParents),
                                                     kHidden, "PArray<PInt32>");
  // The default material set is embedded in the mesh, hence no pointer flag.
  static PClassDataMember materials(d, PMaterialSet::GetClassDescriptor(), "m_defaultMaterials",
                                    KX_OFFSETOF(PMesh, m_defaultMaterials), kHidden);
  d->setBound();
}

void PShape::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Indices and vertices are reflected as raw bytes. A reader needs the format byte and the count
  // bound beside them to make sense of the data, because the length of a byte array is not the
  // number of elements: 36 indices of two bytes each would take 72 bytes.
  static PClassDataMemberKavexArray<uint8_t, 8> indices(d, "m_indices", KX_OFFSETOF(PShape, m_indices), kHidden,
                                                     "PArray<PUInt8,4>");
  static PClassDataMember indexFormat(d, U8(), "m_indexFormat", KX_OFFSETOF(PShape, m_indexFormat), kHidden);
  static PClassDataMember indexCount(d, U32(), "m_indexCount", KX_OFFSETOF(PShape, m_indexCount), kHidden);
  static PClassDataMemberKavexArray<uint8_t, 8> vertices(d, "m_vertexData", KX_OFFSETOF(PShape, m_vertexData), kHidden,
                                                      "PArray<PUInt8,4>");
  static PClassDataMember vertexFormat(d, U8(), "m_vertexFormat", KX_OFFSETOF(PShape, m_vertexFormat), kHidden);
  static PClassDataMember vertexCount(d, U32(), "m_vertexCount", KX_OFFSETOF(PShape, m_vertexCount), kHidden);
  d->setBound();
}

void PDynamicDataBlock::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember stride(d, U32(), "m_stride", KX_OFFSETOF(PDynamicDataBlock, m_stride), kReadOnly);
  static PClassDataMember count(d, U32(), "m_elementCount", KX_OFFSETOF(PDynamicDataBlock, m_elementCount),
                                kReadOnly);
  static PClassDataMemberKavexArray<PVertexStream> streams(d, "m_streams", KX_OFFSETOF(PDynamicDataBlock, m_streams),
                                                           kReadOnly, "PArray<PVertexStream>");
  // The contents are untyped bytes; m_stride, m_elementCount and m_streams above describe how they
  // are divided.
  static PClassDataMemberKavexArray<uint8_t> data(d, "m_data", KX_OFFSETOF(PDynamicDataBlock, m_data), kReadOnly,
                                                  "PArray<PUInt8>");
  d->setBound();
}

void PDynamicSegmentDesc::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // m_indexCount is the only signed field of the four, so it is bound with I32 and must not be
  // folded into the unsigned ones.
  static PClassDataMember members[] = {
      {d, U32(), "m_startStreamIndex", KX_OFFSETOF(PDynamicSegmentDesc, m_startStreamIndex), kHidden},
      {d, U32(), "m_streamCount", KX_OFFSETOF(PDynamicSegmentDesc, m_streamCount), kHidden},
      {d, U32(), "m_elementCount", KX_OFFSETOF(PDynamicSegmentDesc, m_elementCount), kHidden},
      {d, I32(), "m_indexCount", KX_OFFSETOF(PDynamicSegmentDesc, m_indexCount), kHidden},
  };
  (void)members;
  d->setBound();
}

void PDynamicMesh::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<PVertexStream> streams(d, "m_dynamicStreams",
                                                           KX_OFFSETOF(PDynamicMesh, m_dynamicStreams), kHidden,
                                                           "PArray<PVertexStream>");
  static PClassDataMemberKavexArray<PDynamicSegmentDesc> segments(
      d, "m_segments", KX_OFFSETOF(PDynamicMesh, m_segments), kHidden, "PArray<PDynamicSegmentDesc>");
  // The dynamic mesh holds the address of a PMesh, so the pointer flag is combined with kHidden.
  // Only the descriptor of PMesh is needed here, not a bound class.
  static PClassDataMember mesh(d, PMesh::GetClassDescriptor(), "m_mesh", KX_OFFSETOF(PDynamicMesh, m_mesh),
                               kHidden | PClassMember::FlagPointer);
  d->setBound();
}

// The module's initialize leaves these three to this function. Binding PMeshSegment does not bind
// its parent PMeshSegmentGL either, so m_vertexData and m_indexData are reflected only once
// PMeshSegmentGL has been bound. Calling this again has no effect.
void BindGeometryGLClasses() {
  BindOnce<PDataBlockGL>();
  BindOnce<PIndexDataBlockGL>();
  BindOnce<PMeshSegmentGL>();
}

namespace PGeometry {

// The module is a function-local static, so the registration at the end of the file and later
// callers get the same object.
PUtilityGeometry& PUtilityGeometry::GetModule() {
  static PUtilityGeometry s_module;
  return s_module;
}

// The order of the BindOnce calls is free, because descriptors are created on demand and a bind
// function pulls in the classes it needs first. PMesh already binds PMeshSegment, for example, so
// the later call for that class does nothing.
PResult PUtilityGeometry::initialize() {
  BindOnce<PDataBlockBase>();
  BindOnce<PIndexDataBlockBase>();
  BindOnce<PDynamicDataBlock>();
  BindOnce<PMaterialSet>();
  BindOnce<PShape>();
  BindOnce<PSkeletonJointBounds>();
  BindOnce<PMesh>();
  BindOnce<PSkinBoneRemap>();
  BindOnce<PMeshSegmentBase>();
  BindOnce<PMeshSegment>();
  BindOnce<PVertexStream>();
  // PRenderDataType has no bind step here; its descriptor is registered directly, before its
  // values are registered in the loop below.
  PType::registerType(PRenderDataType::GetDescriptor());
  BindOnce<PDynamicSegmentDesc>();
  BindOnce<PDynamicMesh>();
  PRenderDataType* const* values = PRenderDataType::All();
  for (uint32_t i = 0; i < PRenderDataType::kRegisteredCount; ++i) PRenderDataType::Register(values[i]);
  return PE_NOERROR;
}

// Takes back only the render data type values. The class descriptors stay bound, so a later
// initialize skips the bind functions and registers the values anew.
PResult PUtilityGeometry::terminate() {
  PRenderDataType* const* values = PRenderDataType::All();
  for (uint32_t i = 0; i < PRenderDataType::kRegisteredCount; ++i) PRenderDataType::Unregister(values[i]);
  return PE_NOERROR;
}

}  // namespace PGeometry

KX_REGISTER_ENGINE_MODULE(Geometry, PGeometry::PUtilityGeometry::GetModule())
