/*
 * Gives the 2D drawers their common plumbing over the engine: finding objects in clusters, writing
 * material parameters, filling vertex and index blocks, and drawing one mesh segment at a time. A
 * parameter write goes from a name lookup in the effect variant to a bounds-checked place in the
 * material's buffer, so a parameter that is absent or lies out of range gives false and nothing is
 * written. Block writes run as Begin, fill, then Commit or Queue, and the destructor commits a
 * write that is still open.
 */
#include "vgm/Drawing2D.h"

#include <cstring>
#include <string>
#include <mutex>
#include <new>
#include <unordered_set>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTypeID.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataFiles.h"
#include "vgm/ManagerHost.h"
#include "vgm/RenderPort.h"

namespace vgm {

namespace {

// A failed mapping is logged the first time for each block.
void LogMappingFailure(const void* block, const char* kind) {
    // Vertex and index writes share this set, and the mutex lets them report from different
    // threads. Blocks are known by address alone, so a new block at an address already logged
    // stays silent.
    static std::mutex mutex;
    static std::unordered_set<const void*> logged;
    std::lock_guard<std::mutex> hold(mutex);
    if (logged.insert(block).second)
        PTTYCallback::Printf(PLOG_ERROR, "2D drawing: a %s block cannot be mapped; its draws are skipped\n", kind);
}

const PShaderParameterDefinition* FindIn(const PArray<PShaderParameterDefinition>& definitions, const char* name) {
    for (const PShaderParameterDefinition& definition : definitions) {
        const char* held = definition.m_name.c_str();
        if (held && std::strcmp(held, name) == 0) return &definition;
    }
    return nullptr;
}

// BindTexture constructs a texture binding in the buffer, so a parameter of another type must be
// turned away before its bytes are overwritten.
bool IsTextureKind(uint8_t parameterType) {
    return parameterType == 17 || parameterType == PSPT_TEXTURE || (parameterType >= 217 && parameterType <= 220);
}

// The place of a definition's value inside the material's buffer, or null.
unsigned char* ParameterPlace(PMaterial* material, const PShaderParameterDefinition* definition, uint32_t bytes) {
    if (!material || !definition || !material->m_parameterBuffer) return nullptr;
    // The offset counts from the start of the buffer object itself, not from a separate data area,
    // hence the refusal of offsets under 4.
    const uint32_t offset = definition->m_bufferLoc.m_offset;
    // The sum is made in 64 bits so that a huge offset cannot wrap round and pass the check. With
    // a buffer size of 64, 16 bytes at offset 48 end at 64 and fit; at offset 52 they end at 68
    // and are refused.
    const uint64_t end = uint64_t(offset) + bytes;
    if (offset < 4 || end > material->m_parameterBuffer->m_parameterBufferSize) return nullptr;
    return reinterpret_cast<unsigned char*>(material->m_parameterBuffer) + offset;
}

}  // namespace

// Takes the first object the iterator yields, so the result is unambiguous just for clusters
// holding one object of the class. Null for a null cluster or class, or when there is no such
// object.
PBase* FindFirstInstance(const PCluster* cluster, const PClassDescriptor* cls) {
    if (!cluster || !cls) return nullptr;
    PClusterObjectIterator it(*cluster, cls);
    return it.isDone() ? nullptr : it.getObject();
}

// Reports a data fault when the effect is absent but still returns null, so callers must handle a
// null material.
PMaterial* NeededEffect(ClusterManager& clusters, const char* name) {
    PMaterial* material = FindFirstInstance<PMaterial>(clusters.GetCluster(name, true));
    if (material == nullptr)
        GetManagerHost().ReportDataFault(std::string(kDataFolderName) + "/" + name + ".kavex", true);
    return material;
}

// Tweakable definitions are searched first, so they win over an untweakable one of the same name.
// The pointer belongs to the effect variant and can be kept for WriteParameter, which saves the
// search on each draw.
const PShaderParameterDefinition* FindParameter(const PMaterial* material, const char* name) {
    if (!material || !material->m_effectVariant || !name) return nullptr;
    const PEffectVariant& variant = *material->m_effectVariant;
    if (const PShaderParameterDefinition* found = FindIn(variant.m_tweakableShaderParameterDefinitions, name))
        return found;
    return FindIn(variant.m_untweakableShaderParameterDefinitions, name);
}

bool WriteParameter(PMaterial* material, const PShaderParameterDefinition* definition, const void* value,
                    uint32_t valueSize) {
    if (!definition || !value) return false;
    const uint32_t size = definition->size();
    unsigned char* place = ParameterPlace(material, definition, size);
    if (!place) return false;
    // The smaller of the two sizes is copied: 16 bytes given to a 12-byte parameter lose the last
    // 4, while 4 bytes given to it leave the other 8 as they were.
    std::memcpy(place, value, valueSize < size ? valueSize : size);
    return true;
}

bool SetParameter(PMaterial* material, const char* name, const void* value, uint32_t valueSize) {
    return WriteParameter(material, FindParameter(material, name), value, valueSize);
}

bool BindTexture(PMaterial* material, const PShaderParameterDefinition* definition, PSamplerState* sampler,
                 PTexture2D* texture) {
    if (!definition || !IsTextureKind(definition->m_parameterType)) return false;
    // A null texture skips the check and is bound as null; one that the render interface refuses
    // leaves the earlier binding in place.
    if (texture && PRenderInterface::GetInstance().checkTexture(texture) != PE_NOERROR) return false;
    unsigned char* place = ParameterPlace(material, definition, sizeof(PShaderParameterCaptureBufferTexture2D));
    if (!place) return false;
    // The binding is built in place inside the parameter buffer and holds bare pointers, so
    // sampler and texture must outlive their use by the material.
    auto* binding = new (place) PShaderParameterCaptureBufferTexture2D();
    binding->m_samplerState = sampler;
    binding->m_texture = texture;
    return true;
}

PResult SetUpSampler(PSamplerState& sampler, uint32_t minFilter, uint32_t magFilter, uint32_t wrap,
                     uint32_t maxLevel) {
    // Settings are applied just before the first creation; a later call with other values does not
    // change a sampler that already exists.
    if (!sampler.isCreated()) {
        typedef PSamplerStateBase S;
        sampler.setMinFilter(static_cast<S::PSamplerStateFilterFormatType>(minFilter));
        sampler.setMagFilter(static_cast<S::PSamplerStateFilterFormatType>(magFilter));
        sampler.setWrapS(static_cast<S::PSamplerStateWrapFormatType>(wrap));
        sampler.setWrapT(static_cast<S::PSamplerStateWrapFormatType>(wrap));
        sampler.setWrapR(static_cast<S::PSamplerStateWrapFormatType>(wrap));
        sampler.setMaxLevel(maxLevel);
    }
    return sampler.create();
}

VertexWrite::VertexWrite(PDataBlockGL& block) : m_block(block) {}
VertexWrite::~VertexWrite() { Commit(); }
void* VertexWrite::Begin() {
    PDataBlockMapping mapping;
    if (m_block.beginWrite(mapping, m_entry) != PE_NOERROR || !mapping.m_address) {
        LogMappingFailure(&m_block, "vertex");
        return nullptr;
    }
    // Set once an address is in hand, so that after a failed Begin both Commit and Queue do
    // nothing.
    m_open = true;
    return mapping.m_address;
}
void VertexWrite::Commit() {
    if (m_open) m_block.endWrite(m_entry);
    m_open = false;
}
// Passes the end of the write to the drawing services. Clearing m_open afterwards keeps the
// destructor from committing the same entry again.
void VertexWrite::Queue(DrawingServices& services) {
    if (m_open) services.QueueVertexDataCommit(m_block, m_entry);
    m_open = false;
}

IndexWrite::IndexWrite(PIndexDataBlockGL& block) : m_block(block) {}
IndexWrite::~IndexWrite() { Commit(); }
void* IndexWrite::Begin() {
    PDataBlockMapping mapping;
    if (m_block.beginWrite(mapping, m_entry) != PE_NOERROR || !mapping.m_address) {
        LogMappingFailure(&m_block, "index");
        return nullptr;
    }
    m_open = true;
    return mapping.m_address;
}
void IndexWrite::Commit() {
    if (m_open) m_block.endWrite(m_entry);
    m_open = false;
}
void IndexWrite::Queue(DrawingServices& services) {
    if (m_open) services.QueueIndexDataCommit(m_block, m_entry);
    m_open = false;
}

// The byte count comes from the block, so its layout must be set first and data must hold at least
// m_dataSize bytes. The write is committed when the local writer goes out of scope.
bool WriteVertexBlock(PDataBlockGL& block, const void* data) {
    VertexWrite write(block);
    void* at = write.Begin();
    if (!at) return false;
    std::memcpy(at, data, block.m_dataSize);
    return true;
}

bool WriteIndexBlock(PIndexDataBlockGL& block, const void* data) {
    IndexWrite write(block);
    void* at = write.Begin();
    if (!at) return false;
    std::memcpy(at, data, block.m_dataSize);
    return true;
}

PMeshInstance* CreateMeshInstance(PCluster& cluster, PMesh* mesh, PMaterialSet* materials) {
    PMeshInstance* instance = CreateObjectInCluster<PMeshInstance>(cluster, mesh);
    if (!instance) {
        PTTYCallback::Printf(PLOG_ERROR, "2D drawing: no mesh instance could be made in the drawer's cluster\n");
        return nullptr;
    }
    // The instance keeps this pointer, so the material set must live as long as the instance does.
    instance->m_materialSet = materials;
    return instance;
}

void DestroyMeshInstance(PCluster& cluster, PMeshInstance* instance) {
    if (instance) cluster.deleteObject(PToBase(instance));
}

void DrawSegment(RenderPort& port, PMeshInstance& instance, PMesh& mesh, PMeshSegment& segment) {
    // The mesh borrows the caller's segment as an array of one. It is wrapped again when another
    // segment was drawn last or when the mesh still owns an array; the segment stays the caller's
    // to free.
    if (mesh.m_meshSegments.m_els != &segment || mesh.m_meshSegments.isOwned())
        mesh.m_meshSegments.setToExternalArrayWrapper(&segment, 1);
    port.RenderMeshInstance(instance, instance.m_materialSet);
}

bool BuildTexturedUnitQuad(PMeshSegment& segment) {
    // Each corner is x, y, u, v: 4 floats, hence the stride of 16 and the second stream at offset
    // 8. The order top-left, bottom-left, top-right, bottom-right lets indices 0 to 3 form the
    // quad as a two-triangle strip.
    static const float kVertices[16] = {-0.5f, 0.5f, 0.0f, 1.0f, -0.5f, -0.5f, 0.0f, 0.0f,
                                        0.5f,  0.5f, 1.0f, 1.0f, 0.5f,  -0.5f, 1.0f, 0.0f};
    static const uint16_t kIndices[4] = {0, 1, 2, 3};
    segment.m_primitiveType = PPRIMITIVE_TRIANGLE_STRIP;
    if (segment.m_vertexData.getCount() != 1 && segment.m_vertexData.resize(1) != PE_NOERROR) return false;
    PDataBlockGL& vertices = segment.m_vertexData[0];
    if (vertices.setLayout(16, 4, 2) != PE_NOERROR || vertices.setBufferCount(2) != PE_NOERROR) return false;
    vertices.m_streams[0].m_offset = 0;
    vertices.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
    vertices.m_streams[0].m_type = PTYPEID_FLOAT32X2;
    vertices.m_streams[1].m_offset = 8;
    vertices.m_streams[1].m_renderDataType = &PRenderDataType::s_ST;
    vertices.m_streams[1].m_type = PTYPEID_FLOAT32X2;
    PIndexDataBlockGL& indices = segment.m_indexData;
    indices.m_minimumIndex = 0;
    indices.m_maximumIndex = 3;
    indices.m_elementCount = 4;
    indices.m_type = PTYPEID_UNORM16;
    return WriteVertexBlock(vertices, kVertices) && WriteIndexBlock(indices, kIndices);
}

// Frees the buffers but not the segment, which the caller deletes afterwards if it owns it.
void ReleaseSegmentBuffers(PMeshSegment& segment) {
    for (PDataBlockGL& block : segment.m_vertexData)
        if (block.isCreated()) block.releaseBuffers();
    if (segment.m_indexData.isCreated()) segment.m_indexData.releaseBuffers();
}

}  // namespace vgm
