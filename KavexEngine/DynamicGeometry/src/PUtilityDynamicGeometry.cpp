#include "Kavex/DynamicGeometry/PUtilityDynamicGeometry.h"

#include "Kavex/DynamicGeometry/PModifier.h"
#include "Kavex/DynamicGeometry/PModifierNetworkDynamicMesh.h"

namespace PDynamicGeometry {

PUtilityDynamicGeometry& PUtilityDynamicGeometry::GetModule() {
  static PUtilityDynamicGeometry module;
  // The rendering module's start-up binds the network dynamic mesh instance
  // class with its other mesh-instance classes.
  PModifierNetworkDynamicMeshInstance::SetBindOperation(&PModifierNetworkDynamicMeshInstance::BindClassDescriptor);
  return module;
}

void BindDynamicGeometryClasses();

PResult PUtilityDynamicGeometry::initialize() {
  PType::registerType(PModifier::GetType());
  BindDynamicGeometryClasses();
  InstallDrawSources();
  return RegisterBuiltInModifiers();
}

// Withdraws the modifiers only: the type stays in the type table, as the
// bound classes whose members name it do, until reflection shuts down.
PResult PUtilityDynamicGeometry::terminate() {
  UnregisterBuiltInModifiers();
  return PE_NOERROR;
}

}  // namespace PDynamicGeometry

KX_REGISTER_ENGINE_MODULE(DynamicGeometry, PDynamicGeometry::PUtilityDynamicGeometry::GetModule())
