/*
 * Calls each GetModule for its side effect and drops the answers; the order of the calls decides
 * the modules' order in the list.
 */
#include "EngineModules.h"

#include "Kavex/DynamicGeometry/PUtilityDynamicGeometry.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

void MakeEngineModules() {
  PDynamicGeometry::PUtilityDynamicGeometry::GetModule();
  Kavex::PSerialization::PUtilitySerialization::GetModule();
  PGeometry::PUtilityGeometry::GetModule();
  PSprite::PUtilitySprite::GetModule();
}
