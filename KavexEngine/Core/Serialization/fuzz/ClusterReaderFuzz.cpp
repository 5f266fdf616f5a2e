// Fuzz target: cluster file bytes through the structural reader, the
// analysis reports and the cluster loader.
#include <cstddef>
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Serialization/PClusterAnalysis.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

namespace {
// Run-time classes the corpus files (fuzz/descriptions) use, so that loads
// reach object conversion and the fixup steps.
struct FPlain : PBase {
    PInt32 m_a = 1;
    float m_b = 2.0f;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<FPlain> d("FPlain", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember a(d, PTypeDefault<PInt32>::GetType(), "m_a", KX_OFFSETOF(FPlain, m_a), 0);
        static PClassDataMember b(d, PTypeDefault<float>::GetType(), "m_b", KX_OFFSETOF(FPlain, m_b), 0);
        d->setBound();
    }
};

struct FNode : PBase {
    PInt32 m_id = -1;
    FNode* m_next = nullptr;
    FPlain m_inline[2];
    PArray<float> m_weights;
    PArray<FPlain*> m_refs;
    PType* m_type = nullptr;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<FNode> d("FNode", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember id(d, PTypeDefault<PInt32>::GetType(), "m_id", KX_OFFSETOF(FNode, m_id), 0);
        static PClassDataMember next(d, GetClassDescriptor(), "m_next", KX_OFFSETOF(FNode, m_next),
                                     PClassMember::FlagPointer);
        static PClassDataMemberArrayFixedSize inl(d, FPlain::GetClassDescriptor(), "m_inline",
                                                  KX_OFFSETOF(FNode, m_inline), 0, 2);
        static PClassDataMemberKavexArray<float> weights(d, "m_weights", KX_OFFSETOF(FNode, m_weights), 0,
                                                         "PArray<float>");
        static PClassDataMemberKavexArray<FPlain*> refs(d, "m_refs", KX_OFFSETOF(FNode, m_refs), 0, "PArray<FPlain*>");
        static PClassDataMember type(d, PType::GetTypeOfTypes(), "m_type", KX_OFFSETOF(FNode, m_type),
                                     PClassMember::FlagPointer);
        d->setBound();
    }
};

struct FHeader : PBase {
    PUInt32 m_kind = 0;
    PUInt32 m_childCount = 0;
    static void VisitChildren(FHeader* h, PIChildClassVisitor& visitor) {
        // Children stay inside the object the file gave (count from the file).
        visitor.visitChildArray(h + 1, h->m_childCount > 4 ? 4 : h->m_childCount, FPlain::GetClassDescriptor(), 0);
    }
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorHeader<FHeader> d("FHeader", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        PType::registerType(d);
        static PClassDataMember kind(d, PTypeDefault<PUInt32>::GetType(), "m_kind", KX_OFFSETOF(FHeader, m_kind), 0);
        static PClassDataMember count(d, PTypeDefault<PUInt32>::GetType(), "m_childCount",
                                      KX_OFFSETOF(FHeader, m_childCount), 0);
        d->setBound();
    }
};
}  // namespace

using namespace Kavex::PSerialization;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        SetLogSink([](int, const char*, void*) {}, nullptr);
        PType::RegisterBasicTypes();
        PUtilitySerialization::GetModule().initialize();
        PAssetReferenceImport::GetClassDescriptor()->bind();
        FPlain::GetClassDescriptor()->bind();
        FNode::GetClassDescriptor()->bind();
        FHeader::GetClassDescriptor()->bind();
        return true;
    }();
    (void)ready;
    if (size > 0xFFFFFFFFu) return 0;
    {
        PStreamReaderMemory stream(data, uint32_t(size));
        PBinary::PClusterFileSections file;
        PBinary::readClusterFile(stream, file, true);
    }
    {
        PStreamReaderMemory stream(data, uint32_t(size));
        PBinary::analyzeClusterFile(stream, nullptr);
    }
    {
        PStreamReaderMemory stream(data, uint32_t(size));
        PBinary::analyzeCluster(stream);
    }
    {
        PStreamReaderMemory stream(data, uint32_t(size));
        PCluster cluster;
        PBinary::loadClusterFromStream(stream, cluster);
    }
    return 0;
}
