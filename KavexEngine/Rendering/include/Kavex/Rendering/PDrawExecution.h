#pragma once
// The render thread's draw path: binding a draw's pass and parameter sets
// (only what changed since the previous draw of the list), issuing the draw,
// releasing the busy counts the recording raised, and generating dynamic
// geometry into two alternating mapped buffer pairs.
//
// The shader side (programs, parameter uploads, textures, streams of a pass)
// and the geometry side (dynamic meshes, render data types) are reached
// through two operation tables that their modules install. Without a pass
// table, passes bind nothing and draws still run; without a mesh table,
// dynamic meshes generate nothing.
#include <cstdint>

#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PRenderCommand.h"
#include "Kavex/Rendering/PShaderPassStateGL.h"

class PRenderInterface;

// What a draw needs of its shader pass. `sets` are the record's four
// parameter-set pointers.
struct PDrawPassOperations {
  // Compiles on first use, binds both programs and stores them (and the
  // pass) in the state.
  void (*bindPrograms)(const PShaderPassGL* pass, PShaderPassBindingState& state);
  void (*unbindPrograms)(const PShaderPassGL* pass, PShaderPassBindingState& state);
  // Sends the pass's fixed-function state (see bindPassState).
  void (*applyState)(const PShaderPassGL* pass, PShaderPassBindingState& state);
  void (*setParameters)(const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets, uint32_t set);
  void (*setTextures)(const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets, uint32_t set);
  void (*disableTextures)(const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets,
                          uint32_t set);
  void (*enableStreams)(const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets);
  void (*disableStreams)(const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets);
  // Lowers the texture and stream busy counts that recording raised for the
  // shader's material (set 1) and segment (set 3) parameters.
  void (*releaseReferences)(const PShader* shader, void* const* sets);
};
void SetDrawPassOperations(const PDrawPassOperations* operations);
// Installs the table over the GL shader passes (PShaderPassUpload.h).
void InstallShaderDrawOperations();
// Installs the effects' context-switch writer and the level-of-detail
// code's mesh-instance hooks (PDrawHooks.cpp).
void InstallDrawHooks();
const PDrawPassOperations* GetDrawPassOperations();

// What the render thread asks of a dynamic mesh.
struct PDynamicMeshOperations {
  // Dynamic streams of the segment that have no source.
  uint32_t (*countUnboundSegmentStreams)(const PDynamicMesh& mesh, uint32_t segment);
  // Whether the segment generates its indices.
  bool (*segmentGeneratesIndices)(const PDynamicMesh& mesh, uint32_t segment);
  // Whether a dynamic vertex block of the segment carries a per-instance stream.
  bool (*isPerInstanceBlock)(const PDynamicMesh& mesh, uint32_t segment, const PDataBlockGL& block);
  // Writes the segment's geometry through the blocks' CPU pointers (null
  // entries: nothing to write); answers a handle for generationFinished, or null.
  void* (*generate)(PDynamicMesh& mesh, uint32_t segment, PPreprocessRingBufferBlock* data, PDataBlockGL** blocks,
                    PIndexDataBlockGL* indexBlock);
  void (*generationFinished)(PDynamicMesh& mesh, void* handle);
  // The segment's per-draw data given up without a generation (null: none).
  void (*discard)(PDynamicMesh& mesh, uint32_t segment, PPreprocessRingBufferBlock* data);
};
void SetDynamicMeshOperations(const PDynamicMeshOperations* operations);
// Installs the table over the geometry module's PDynamicMesh and the
// per-instance test of its render data types.
void InstallGeometryDrawOperations();
const PDynamicMeshOperations* GetDynamicMeshOperations();

// Dynamic geometry of one executed list: two buffers, each covering a range
// of the list, generated while the other buffer's range is drawn.
class PRenderThreadDynamicGeometryState {
 public:
  static constexpr uint32_t kMaxMeshes = 32;
  class PBuffer {
   public:
    // Generates the dynamic meshes of [first, last) until one does not fit;
    // answers (and keeps as the pending end) the first record not covered.
    PRenderCommand* generateDynamicGeometry(PRenderInterface& ri, uint32_t index, PRenderCommand* first,
                                            PRenderCommand* last);
    // 0, or 13 when the mesh does not fit this buffer now.
    PResult processDynamicMesh(PDynamicMesh& mesh, PRenderCommand& record, PRenderInterface& ri, uint32_t index);
    // Finishes the generations, unmaps; answers and clears the pending end.
    PRenderCommand* closeBufferIfOpen(PRenderInterface& ri, uint32_t index);

    bool m_open = false;
    PRenderCommand* m_pendingEnd = nullptr;
    struct Entry {
      PDynamicMesh* m_mesh;
      void* m_handle;
    } m_entries[kMaxMeshes];
    uint32_t m_entryCount = 0;
  };
  explicit PRenderThreadDynamicGeometryState(PRenderInterface& ri) : m_renderInterface(&ri) {}
  PRenderInterface* m_renderInterface;
  PBuffer m_buffers[2];
};

// The previous draw of a list (null at the start and after a callback).
struct PDrawExecutionState {
  PShaderPassBindingState m_binding;
  const PRenderCommandLayout::Draw* m_previous = nullptr;
};

void bindDrawState(PDrawExecutionState& state, const PRenderCommandLayout::Draw& current);
// The busy counts a draw holds are lowered right after it.
bool issueDraw(PRenderInterface& ri, PRenderCommandLayout::Draw& record, bool instanced);
void releaseDrawReferences(void* const* sets, const PShader* shader);
// Ends the pass of the previous draw (textures of sets 0, 1, 3, streams,
// programs) and forgets it.
void endPreviousPass(PDrawExecutionState& state);
void executeDispatch(PDrawExecutionState& state, const PRenderCommandLayout::Dispatch& record);
// Busy count of a scene-wide parameter buffer (its second word).
int32_t* SceneBufferBusyCount(void* set0);
