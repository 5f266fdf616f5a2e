// Reflected cluster header classes and the serialization module object.
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Serialization/PClusterFormat.h"
#include "Kavex/Serialization/PClassLayoutForPlatform.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

namespace Kavex::PSerialization {

namespace PBinary {

namespace {
// Passed for the members of PClusterHeaderBase and PInstanceListHeader; the GL members pass 0
// instead.
constexpr uint32_t kHeaderMemberFlags = 8;
PType* u32() { return PTypeDefault<PUInt32>::GetType(); }
}  // namespace

// Expects a local descriptor pointer named d. The member object is a function-local static named
// after the field, so it outlives the call and is built only once, and its reflected name follows
// any renaming of the field. The type is fixed to PUInt32, so a field of another width cannot use
// this macro.
#define KX_HEADER_MEMBER(cls, field, flags) \
    static PClassDataMember field(d, u32(), #field, KX_OFFSETOF(cls, field), flags)

// The descriptor is a function-local static, built on first use. Its parent is fetched as a
// constructor argument, so parents exist before their children whatever the call order.
PClassDescriptor* PClusterHeaderBase::GetClassDescriptor() {
    static PClassDescriptorConcrete<PClusterHeaderBase> d("PClusterHeaderBase", PBase::GetClassDescriptor());
    return &d;
}

// Registers the descriptor, builds the members, and marks it bound last, when the member list is
// complete. The other bind methods here keep the same order.
void PClusterHeaderBase::BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    // Declaration order, not offset order: scripts, swaps and name matching
    // meet the members in this order.
    KX_HEADER_MEMBER(PClusterHeaderBase, m_kavexMarker, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_size, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_instanceListCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_packedNamespaceSize, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_arrayFixupSize, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_arrayFixupCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_pointerFixupSize, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_pointerFixupCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_pointerArrayFixupSize, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_pointerArrayFixupCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_pointersInArraysCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_userFixupCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_userFixupDataSize, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_totalDataSize, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_headerClassInstanceCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_headerClassChildCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_platformID, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PClusterHeaderBase, m_physicsEngineID, kHeaderMemberFlags);
    d->setBound();
}

// Extends the base header, so the GL sizes below add to the inherited members and are not a
// separate record.
PClassDescriptor* PClusterHeaderGL::GetClassDescriptor() {
    static PClassDescriptorConcrete<PClusterHeaderGL> d("PClusterHeaderGL", PClusterHeaderBase::GetClassDescriptor());
    return &d;
}

void PClusterHeaderGL::BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    KX_HEADER_MEMBER(PClusterHeaderGL, m_indexBufferSize, 0);
    KX_HEADER_MEMBER(PClusterHeaderGL, m_vertexBufferSize, 0);
    KX_HEADER_MEMBER(PClusterHeaderGL, m_maxTextureBufferSize, 0);
    d->setBound();
}

PClassDescriptor* PClusterHeader::GetClassDescriptor() {
    static PClassDescriptorConcrete<PClusterHeader> d("PClusterHeader", PClusterHeaderGL::GetClassDescriptor());
    return &d;
}

// Adds no members: the reflected fields all come from PClusterHeaderGL and PClusterHeaderBase.
void PClusterHeader::BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    d->setBound();
}

namespace PInternal {
// Derives from PBase directly, because a list header is a record of its own and shares no fields
// with the cluster header.
PClassDescriptor* PInstanceListHeader::GetClassDescriptor() {
    static PClassDescriptorConcrete<PInstanceListHeader> d("PInstanceListHeader", PBase::GetClassDescriptor());
    return &d;
}

void PInstanceListHeader::BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    // These fields are reflected as 32-bit words, which matches SwapInstanceListHeader swapping
    // the struct word by word.
    KX_HEADER_MEMBER(PInstanceListHeader, m_classID, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PInstanceListHeader, m_count, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PInstanceListHeader, m_size, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PInstanceListHeader, m_objectsSize, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PInstanceListHeader, m_arraysSize, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PInstanceListHeader, m_pointersInArraysCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PInstanceListHeader, m_arrayFixupCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PInstanceListHeader, m_pointerFixupCount, kHeaderMemberFlags);
    KX_HEADER_MEMBER(PInstanceListHeader, m_pointerArrayFixupCount, kHeaderMemberFlags);
    d->setBound();
}
}  // namespace PInternal

#undef KX_HEADER_MEMBER

}  // namespace PBinary

namespace {
// Gate for loading: loadClusterFromStream returns kResultNotInitialised while this is false.
bool g_initialised = false;
}

PUtilitySerialization& PUtilitySerialization::GetModule() {
    static PUtilitySerialization module;
    return module;
}

// Binds the header classes from base to most derived, then the list header, which stands outside
// that chain.
PResult PUtilitySerialization::initialize() {
    PBinary::PClusterHeaderBase::GetClassDescriptor()->bind();
    PBinary::PClusterHeaderGL::GetClassDescriptor()->bind();
    PBinary::PClusterHeader::GetClassDescriptor()->bind();
    PBinary::PInternal::PInstanceListHeader::GetClassDescriptor()->bind();
    // Hands PCluster the open, load and close functions for files, so it can load from a path
    // through this module.
    PCluster::SetFileLoader(PBinary::GetClusterFileLoader());
    // Set last, so that IsInitialized reports true only once the classes are bound and the loader
    // is installed.
    g_initialised = true;
    return kResultOk;
}

// Drops the registered platform layouts and closes the gate. The bound descriptors and the file
// loader stay in place, so a load through that loader can still open a file but then gets
// kResultNotInitialised. Calling initialize again opens the gate.
PResult PUtilitySerialization::terminate() {
    PBinary::PInternal::UnregisterAllPlatformLayouts();
    g_initialised = false;
    return kResultOk;
}

bool PUtilitySerialization::IsInitialized() { return g_initialised; }

}  // namespace Kavex::PSerialization

// Stands outside the namespaces, hence the fully qualified name. GetModule returns a
// function-local static, so the module object exists by the time its reference is used here.
KX_REGISTER_ENGINE_MODULE(Serialization, Kavex::PSerialization::PUtilitySerialization::GetModule())
