#pragma once
// Dynamic mesh instances: what a mesh instance whose geometry is produced at
// draw time carries. The draw recording asks one for the bytes of per-draw
// dynamic-geometry data a segment needs, takes a ring-buffer block of that
// size and lets it fill the block; the render thread turns the block into
// vertices. The base class needs no data; the modifier-network kind hands
// both questions to its mesh's network for the segment.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Geometry/PDynamicMesh.h"

class PCamera;
class PMeshInstance;
class PEffectVariant;
class PShader;
// Network instances belong to the dynamic-geometry module.
namespace PDynamicGeometry {
class PModifierNetworkInstance;
}
using PDynamicGeometry::PModifierNetworkInstance;
class PDynamicMeshInstance;

// The draw context of one mesh instance, one segment at a time.
struct PMeshInstanceRenderContext {
  const PCamera* m_camera = nullptr;
  const PMatrix4* m_cameraMatrix = nullptr;
  const PMatrix4* m_viewMatrix = nullptr;
  uint32_t m_lodIndex = 0;
  const PMeshInstance* m_meshInstance = nullptr;
  const PMatrix4* m_matrixHierarchy = nullptr;
  const void* m_instanceSegment = nullptr;
  const PMeshSegmentGL* m_segment = nullptr;
  uint32_t m_segmentIndex = 0;
  const PMatrix4* m_worldMatrix = nullptr;
  PMatrix4 m_worldMatrixInverse;
  PEffectVariant* m_effectVariant = nullptr;
  const PShader* m_shader = nullptr;
};

// {segment draw context, instance, the segment's network instance, 0}.
struct PModifierNetworkCall {
  const PMeshInstanceRenderContext* m_context;
  const PDynamicMeshInstance* m_instance;
  PModifierNetworkInstance* m_networkInstance;
  uint32_t m_zero;
};

// A dynamic mesh with an optional modifier network per segment, as the draw
// path sees it; the dynamic-geometry module's PModifierNetworkDynamicMesh
// (PDynamicGeometry) is the class itself.
class PModifierNetworkDynamicMeshBase : public PDynamicMesh {
 public:
  // Bytes of per-draw data for the segment; 0 without a network.
  virtual uint32_t getNetworkWorkSize(uint32_t segment, const PModifierNetworkCall& call) const = 0;
  // Fills a block of that size; 0 without a network.
  virtual PResult fillNetworkData(uint32_t segment, const PModifierNetworkCall& call, void* block) const = 0;
};

class PDynamicMeshInstance : public PBase {
 public:
  explicit PDynamicMeshInstance(PDynamicMesh* mesh) : m_dynamicMesh(mesh) {}
  PDynamicMeshInstance(const PDynamicMeshInstance&) = delete;
  PDynamicMeshInstance& operator=(const PDynamicMeshInstance&) = delete;
  virtual ~PDynamicMeshInstance() = default;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The default object instantiates the fallback object of the modifier-
  // network mesh class ("PModifierNetworkDynamicMesh"), as the derived
  // class's does; false when that class is not registered or has none.
  static bool ConstructDefaultInstance(void* memory);
  static class PDynamicMesh* GetFallbackNetworkMesh();
  virtual uint32_t getDynamicDataSize(const PMeshInstanceRenderContext& context) const;
  virtual PResult writeDynamicData(void* block, const PMeshInstanceRenderContext& context) const;

  PDynamicMesh* m_dynamicMesh;
};

class PModifierNetworkDynamicMeshInstance : public PDynamicMeshInstance {
 public:
  explicit PModifierNetworkDynamicMeshInstance(PModifierNetworkDynamicMeshBase* mesh) : PDynamicMeshInstance(mesh) {}
  // The descriptor and its bind operation live with the network classes
  // ("PArray<PModifierNetworkInstance *>" needs their descriptor), in the
  // dynamic-geometry library that builds on this one: that library hands the
  // bind operation over when its module object is made (SetBindOperation),
  // and the rendering module's start-up runs it (RunBindOperation) right
  // after PDynamicMeshInstance's bind.
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static void SetBindOperation(void (*bind)());
  static void RunBindOperation();
  // Over the network mesh class's fallback object; false when it has none.
  static bool ConstructDefaultInstance(void* memory);
  // A segment without a network instance entry needs no data (0) and writes nothing.
  uint32_t getDynamicDataSize(const PMeshInstanceRenderContext& context) const override;
  PResult writeDynamicData(void* block, const PMeshInstanceRenderContext& context) const override;
  PArray<PModifierNetworkInstance*>& getModifierNetworkInstances() { return m_modifierNetworkInstances; }
  const PArray<PModifierNetworkInstance*>& getModifierNetworkInstances() const { return m_modifierNetworkInstances; }

  PArray<PModifierNetworkInstance*> m_modifierNetworkInstances;

 private:
  bool makeCall(const PMeshInstanceRenderContext& context, PModifierNetworkCall& call) const;
};
