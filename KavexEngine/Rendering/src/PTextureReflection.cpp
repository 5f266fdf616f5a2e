// Reflection of the texture classes: the neutral bases, the GL parts with
// their ring of GL objects, and the concrete classes.
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Rendering/PTexture.h"

// Gives the texture classes their reflection descriptors and publishes their data members.
// GetClassDescriptor builds a descriptor on first use and asks the parent for its own first, so
// the chain up to PBase exists whatever the call order. The BindClassDescriptor methods then
// register the type, attach any member records and call setBound last. The functions at the end
// run these methods in groups, the neutral and concrete classes before the GL parts.
#define KX_DESCRIPTOR(Class, Parent)                                                     \
  PClassDescriptor* Class::GetClassDescriptor() {                                        \
    static PClassDescriptorConcrete<Class> descriptor(#Class, Parent::GetClassDescriptor()); \
    return &descriptor;                                                                  \
  }

// The second argument must be the direct parent: PTexture2D leads through PTexture2DGL and
// PTexture2DBase to PTextureCommonBase. The class name is published as spelled here.
KX_DESCRIPTOR(PTextureCommonBase, PBase)
KX_DESCRIPTOR(PTexture2DBase, PTextureCommonBase)
KX_DESCRIPTOR(PTexture3DBase, PTextureCommonBase)
KX_DESCRIPTOR(PTextureCubeMapBase, PTextureCommonBase)
KX_DESCRIPTOR(PTextureBufferGL, PBase)
KX_DESCRIPTOR(PTexture2DGL, PTexture2DBase)
KX_DESCRIPTOR(PTexture3DGL, PTexture3DBase)
KX_DESCRIPTOR(PTextureCubeMapGL, PTextureCubeMapBase)
KX_DESCRIPTOR(PTexture2D, PTexture2DGL)
KX_DESCRIPTOR(PTexture3D, PTexture3DGL)
KX_DESCRIPTOR(PTextureCubeMap, PTextureCubeMapGL)

#undef KX_DESCRIPTOR

namespace {
PType* U8() { return PTypeDefault<PUInt8>::GetType(); }
PType* U32() { return PTypeDefault<PUInt32>::GetType(); }
PType* I32() { return PTypeDefault<PInt32>::GetType(); }
// Returns its argument so that a class without members can register and set itself bound in one
// expression.
PClassDescriptor* Register(PClassDescriptor* d) {
  PType::registerType(d);
  return d;
}
template <class T>
void BindRing(PClassDescriptor* d) {
  Register(d);
  // The static belongs to the template instance, so the 2D, volume and cube classes each get a
  // record with their own offset. In a plain function, the first caller's record would serve for
  // all three.
  static PClassDataMemberKavexSharray<PTextureBufferGL> buffers(d, "m_buffers", KX_OFFSETOF(T, m_buffers), 0,
                                                                "PSharray<PTextureBufferGL>");
  d->setBound();
}
}  // namespace

void PTextureCommonBase::BindClassDescriptor() {
  typedef PTextureCommonBase C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The format type is registered before the member that refers to it is described.
  PType::registerType(PTextureFormatBase::GetSemanticDescriptor());
  // The constructors receive the descriptor and do the work, and nothing reads the array
  // afterwards. Being static, it is built once and lives until the program ends, even if binding
  // is repeated.
  static PClassDataMember members[] = {
      {d, PTextureFormatBase::GetSemanticDescriptor(), "m_format", KX_OFFSETOF(C, m_format), PClassMember::FlagPointer},
      {d, U8(), "m_memoryType", KX_OFFSETOF(C, m_memoryType), 0},
      {d, U32(), "m_mipmapCount", KX_OFFSETOF(C, m_mipmapCount), 0},
      {d, U32(), "m_maxMipLevel", KX_OFFSETOF(C, m_maxMipLevel), 0},
      {d, I32(), "m_textureFlags", KX_OFFSETOF(C, m_textureFlags), 0},
  };
  (void)members;
  KX_BIND_METHOD(d, PTextureCommonBase, "getFormatName", getFormatName);
  d->setBound();
}

void PTexture2DBase::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember width(d, U32(), "m_width", KX_OFFSETOF(PTexture2DBase, m_width), 0);
  static PClassDataMember height(d, U32(), "m_height", KX_OFFSETOF(PTexture2DBase, m_height), 0);
  d->setBound();
}

void PTexture3DBase::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember width(d, U32(), "m_width", KX_OFFSETOF(PTexture3DBase, m_width), 0);
  static PClassDataMember height(d, U32(), "m_height", KX_OFFSETOF(PTexture3DBase, m_height), 0);
  static PClassDataMember depth(d, U32(), "m_depth", KX_OFFSETOF(PTexture3DBase, m_depth), 0);
  d->setBound();
}

void PTextureCubeMapBase::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember size(d, U32(), "m_size", KX_OFFSETOF(PTextureCubeMapBase, m_size), 0);
  d->setBound();
}

// No data members are published for this class, though it is the element type of the m_buffers
// rings.
void PTextureBufferGL::BindClassDescriptor() { Register(GetClassDescriptor())->setBound(); }
void PTexture2DGL::BindClassDescriptor() { BindRing<PTexture2DGL>(GetClassDescriptor()); }
void PTexture3DGL::BindClassDescriptor() { BindRing<PTexture3DGL>(GetClassDescriptor()); }
void PTextureCubeMapGL::BindClassDescriptor() { BindRing<PTextureCubeMapGL>(GetClassDescriptor()); }
// The concrete classes add no members of their own; size and ring come from their parents.
void PTexture2D::BindClassDescriptor() { Register(GetClassDescriptor())->setBound(); }
void PTexture3D::BindClassDescriptor() { Register(GetClassDescriptor())->setBound(); }
void PTextureCubeMap::BindClassDescriptor() { Register(GetClassDescriptor())->setBound(); }

// PTexture2D is bound here before its parent PTexture2DGL. That works because descriptors are
// linked when they are created, not when they are bound.
void BindTextureBaseClassDescriptors() {
  PTextureCommonBase::BindClassDescriptor();
  PTexture2DBase::BindClassDescriptor();
  PTexture2D::BindClassDescriptor();
  PTexture3DBase::BindClassDescriptor();
  PTexture3D::BindClassDescriptor();
  PTextureCubeMapBase::BindClassDescriptor();
  PTextureCubeMap::BindClassDescriptor();
}

void BindTextureGLClassDescriptors() {
  PTextureBufferGL::BindClassDescriptor();
  PTexture2DGL::BindClassDescriptor();
  PTexture3DGL::BindClassDescriptor();
  PTextureCubeMapGL::BindClassDescriptor();
}

void BindTextureClassDescriptors() {
  BindTextureBaseClassDescriptors();
  BindTextureGLClassDescriptors();
}
