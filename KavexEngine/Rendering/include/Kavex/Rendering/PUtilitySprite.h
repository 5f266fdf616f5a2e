#pragma once
// The sprite module ("Sprite", order 255): binds the five sprite classes at
// engine start-up and owns the unit quad, a 1 x 1 square centred on the
// origin drawn as a strip of four vertices (-0.5, 0.5), (-0.5, -0.5),
// (0.5, 0.5), (0.5, -0.5) with 16-bit indices 0, 1, 2, 3.
#include "Kavex/Core/PEngine.h"
#include "Kavex/Geometry/PMesh.h"

namespace PSprite {

class PUtilitySprite : public PUtility {
 public:
  // The module object, made and linked into the module list on the first
  // call; the unit's static initialiser makes that call, so linking the
  // library registers the module.
  static PUtilitySprite& GetModule();

  // Binds PSpriteCollection, PSpriteAttributes, PSubTextureInfo,
  // PTextureAtlasInfo and PSpriteAnimationInfo (each once). 0.
  PResult initialize() override;
  PResult terminate() override { return PE_NOERROR; }

  // Writes the quad into the next ring entries of its blocks (creating them
  // on the first call) and answers the module's mesh in every case. A block
  // that cannot be mapped is logged and nothing is written through it.
  PMesh* BuildUnitQuadMesh();
  // Releases the quad's GL buffers, then empties the mesh.
  void ClearUnitQuadMesh();
  PMesh& getUnitQuadMesh() { return m_unitQuadMesh; }

 private:
  PUtilitySprite() : PUtility("Sprite", 255) {}
  PMesh m_unitQuadMesh;
};

}  // namespace PSprite
