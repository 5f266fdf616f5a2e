// Shared by the cluster fuzz targets: the run-time classes their corpus
// files use (fuzz/descriptions), so that loads reach object conversion and
// the fixup steps, and the streams the input goes through.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

namespace {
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

namespace {

// Silences the log and binds the serialization module and the classes above.
inline void FuzzSetUp() {
    static bool ready = [] {
        using namespace Kavex::PSerialization;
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
}

// The input as a file on disk (one per process, rewritten for every input),
// so that readers go through a real file stream.
inline const std::string& FuzzWriteFile(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/kx-cluster-fuzz-" + std::to_string(getpid()) + ".kavex";
    }();
    static const bool removeAtExit = [] { return std::atexit([] { std::remove(path.c_str()); }) == 0; }();
    (void)removeAtExit;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// A memory reader that does not tell its size, like a pipe: readers must
// bound what they allocate by the bytes that actually arrive.
class FuzzBlindStream : public Kavex::PSerialization::PStreamReader {
public:
    FuzzBlindStream(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
    bool close() override { return true; }
    bool isOpen() const override { return true; }
    bool open(const char*) override { return false; }
    bool reopen() override { return false; }
    uint32_t readBytes(void* buffer, uint32_t length) override {
        const uint32_t n = length < m_left ? length : uint32_t(m_left);
        if (n) std::memcpy(buffer, m_data, n);
        m_data += n;
        m_left -= n;
        return n;
    }
    uint32_t seekBytes(int32_t) override { return 0; }

private:
    const uint8_t* m_data;
    size_t m_left;
};

}  // namespace
