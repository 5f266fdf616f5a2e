#pragma once
// The "Geometry" engine module: binds the geometry classes and registers the
// 32 render data types when the engine starts; unregisters the types when it
// stops (the classes stay bound). Its unit's static initialiser makes the
// module object, so linking the library registers it; GetModule returns it.
#include "Kavex/Core/PEngine.h"

namespace PGeometry {

class PUtilityGeometry : public PUtility {
 public:
  static PUtilityGeometry& GetModule();
  PResult initialize() override;  // always 0
  PResult terminate() override;   // always 0

 private:
  PUtilityGeometry() : PUtility("Geometry", 255) {}
};

}  // namespace PGeometry
