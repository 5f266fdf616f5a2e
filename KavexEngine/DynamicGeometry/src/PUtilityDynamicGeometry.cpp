#include "Kavex/DynamicGeometry/PUtilityDynamicGeometry.h"

#include "Kavex/DynamicGeometry/PModifier.h"

namespace PDynamicGeometry {

PUtilityDynamicGeometry& PUtilityDynamicGeometry::GetModule() {
  static PUtilityDynamicGeometry module;
  return module;
}

PResult PUtilityDynamicGeometry::initialize() {
  PType::registerType(PModifier::GetType());
  return RegisterBuiltInModifiers();
}

PResult PUtilityDynamicGeometry::terminate() {
  UnregisterBuiltInModifiers();
  PType::unregisterType(PModifier::GetType());
  return PE_NOERROR;
}

}  // namespace PDynamicGeometry
