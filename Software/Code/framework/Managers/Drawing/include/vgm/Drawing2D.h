#pragma once
// Steps every 2D drawer takes the same way: objects found in clusters,
// material parameters looked up by name and written inside their buffer,
// textures bound with a sampler state, data blocks filled by mapped writes,
// mesh instances set up and drawn one segment at a time.
#include <cstdint>
#include <new>
#include <utility>

#include "Kavex/Core/PCluster.h"

class PDataBlockGL;
class PIndexDataBlockGL;
class PMaterial;
class PMaterialSet;
class PMesh;
class PMeshInstance;
class PMeshSegment;
class PSamplerState;
class PShaderParameterDefinition;
class PTexture2D;

namespace vgm {

class ClusterManager;
class DrawingServices;
class RenderPort;

// The first object of the first instance list (in list order) whose class
// is `cls` or derives from it and that holds an object; null when none.
PBase* FindFirstInstance(const PCluster* cluster, const PClassDescriptor* cls);
template <class T>
T* FindFirstInstance(const PCluster* cluster) {
    return PFromBase<T>(FindFirstInstance(cluster, PReflectedClass<T>::Get()));
}

// The first material of an effect cluster a drawer cannot draw without
// ("Shaders/Sprite.cgfx" ...), loaded when not loaded yet. When the cluster is
// missing or damaged or holds no material, its file is reported to the host
// as data the game needs (the program says so and ends) and null is given.
PMaterial* NeededEffect(ClusterManager& clusters, const char* name);

// The material's parameter definition named exactly `name`: the tweakable
// definitions of its effect variant first, then the untweakable ones.
const PShaderParameterDefinition* FindParameter(const PMaterial* material, const char* name);
// Copies the definition's size in bytes (at most `valueSize`, the rest
// untouched) to its place in the material's parameter buffer, but only when
// the place lies inside the buffer (offset 4 or more, end within its total
// size). False when nothing was written.
bool WriteParameter(PMaterial* material, const PShaderParameterDefinition* definition, const void* value,
                    uint32_t valueSize);
// Looks the name up and writes.
bool SetParameter(PMaterial* material, const char* name, const void* value, uint32_t valueSize);
// Writes the texture binding {66, 0, sampler, texture} when the definition
// is of a texture kind (17, 66, 217-220) and the texture suits the sampler.
bool BindTexture(PMaterial* material, const PShaderParameterDefinition* definition, PSamplerState* sampler,
                 PTexture2D* texture);
// Gives a sampler state its filters, wraps and maximum level (unless it was
// created already) and creates it. The result of the creation.
PResult SetUpSampler(PSamplerState& sampler, uint32_t minFilter, uint32_t magFilter, uint32_t wrap,
                     uint32_t maxLevel);

// A mapped write of one block: Begin sizes the block (releasing buffers of
// another size, creating missing ones), waits while the next ring entry is
// busy (1 ms sleeps) and maps it. A failed mapping is logged once per block
// and the draw that needed it is skipped. Then either Commit (unmap, the
// entry becomes current) or Queue (the application commits at frame end).
class VertexWrite {
public:
    explicit VertexWrite(PDataBlockGL& block);
    ~VertexWrite();  // commits a write neither committed nor queued
    void* Begin();   // null: nothing may be written
    void Commit();
    void Queue(DrawingServices& services);

private:
    PDataBlockGL& m_block;
    uint32_t m_entry = 0;
    bool m_open = false;
};
class IndexWrite {
public:
    explicit IndexWrite(PIndexDataBlockGL& block);
    ~IndexWrite();
    void* Begin();
    void Commit();
    void Queue(DrawingServices& services);

private:
    PIndexDataBlockGL& m_block;
    uint32_t m_entry = 0;
    bool m_open = false;
};
// Writes `data` (the block's whole size) and commits at once; false when
// the mapping failed.
bool WriteVertexBlock(PDataBlockGL& block, const void* data);
bool WriteIndexBlock(PIndexDataBlockGL& block, const void* data);

// One object of a reflected class made in a cluster (an instance list of one
// object, constructed with the arguments given): the cluster destroys it
// with its contents, or deleteObject before. Null when the list cannot be
// had.
template <class T, class... Args>
T* CreateObjectInCluster(PCluster& cluster, Args&&... args) {
    PInstanceList* list = cluster.allocateInstanceList(1, T::GetClassDescriptor());
    if (!list || !list->getStorage()) return nullptr;
    return new (list->getStorage()) T(std::forward<Args>(args)...);
}

// A mesh instance of the mesh with no world matrix and the given material
// set, made in the drawer's cluster; null when the cluster cannot hold it.
PMeshInstance* CreateMeshInstance(PCluster& cluster, PMesh* mesh, PMaterialSet* materials);
// Deletes it from that cluster (null: nothing).
void DestroyMeshInstance(PCluster& cluster, PMeshInstance* instance);
// Points the mesh's segment list at one segment it does not own (an owned
// list held before is destroyed and freed) and records the instance's draw.
void DrawSegment(RenderPort& port, PMeshInstance& instance, PMesh& mesh, PMeshSegment& segment);

// The textured unit quad: a strip of four vertices {x, y, s, t} (-0.5, 0.5;
// 0, 1), (-0.5, -0.5; 0, 0), (0.5, 0.5; 1, 1), (0.5, -0.5; 1, 0), streams
// "Vertex" and "ST", two ring buffers, indices 0-3, written at once. False
// when memory or a mapping failed.
bool BuildTexturedUnitQuad(PMeshSegment& segment);
void ReleaseSegmentBuffers(PMeshSegment& segment);

}  // namespace vgm
