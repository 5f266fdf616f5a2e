#pragma once
// The engine module "DynamicGeometry": enters the modifier type into the type
// table and registers the fourteen built-in modifiers when the engine
// initialises its modules; terminate removes them again. Its unit's static
// initialiser makes the module object, so linking the library registers it
// (see docs/core-startup.md); GetModule returns it.
#include "Kavex/Core/PEngine.h"

namespace PDynamicGeometry {

class PUtilityDynamicGeometry : public PUtility {
 public:
  static PUtilityDynamicGeometry& GetModule();
  PResult initialize() override;
  PResult terminate() override;

 private:
  PUtilityDynamicGeometry() : PUtility("DynamicGeometry", 255) {}
};

}  // namespace PDynamicGeometry
