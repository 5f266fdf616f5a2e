#pragma once
// Engine start and stop, engine modules, random numbers, cluster dependency
// lists and the typed-object list of the instances component.
//
// Start-up order (PEngine::Initialize): allocator hook, asset registry lock,
// core class bindings ("PBase", "PNamespace", "PClassMember",
// "PClassDataMemberDynamic", "PClassDescriptor", "PClassDescriptorDynamic",
// "PCluster", the scene classes registered with RegisterClassBinder,
// "PString", "PAssetReference", "PAssetReferenceImport", "PTypedObject",
// "PClusterDependencyList", "PInstancesComponent" (registered), 
// "PRandomGenerator", "PTimer"), the vector-maths types, every module's
// initialize (module list order), rendering (SetRenderingInitializer), the
// clock, the thread pool, the basic types, PNamespace::initializeClasses.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PResult.h"

// An engine module. Its constructor links it into the module list in front
// of the first module whose order is above its own, or equal to it and not
// later in the engine's construction order (kConstructionOrder), so that the
// list of the engine's modules does not depend on the order in which the
// static initialisers of their units run: it is always Text, Sprite,
// Serialization, Scripting, Scene, Rendering, LOD, Geometry, DynamicGeometry.
// A module of another name counts as constructed after all of them (equal
// orders: the newest first). Each engine module's unit constructs its module
// object from a static initialiser (KX_REGISTER_ENGINE_MODULE), and its
// library's link options keep that unit in every program that links the
// library (docs/core-startup.md).
class PUtility {
 public:
  PUtility(const char* name, uint32_t order = 255);
  virtual ~PUtility();
  PUtility(const PUtility&) = delete;
  PUtility& operator=(const PUtility&) = delete;
  virtual PResult initialize() { return PE_NOERROR; }
  virtual PResult terminate() { return PE_NOERROR; }

  PUtility* m_next = nullptr;
  const char* m_name;
  uint32_t m_order;
  static PUtility* s_utilityList;
  // Read by module initialize functions; while clear, a module initialises
  // the modules it depends on first. Its value is 1 and nothing writes it.
  static const uint8_t s_moduleFlag;

  static constexpr uint32_t kEngineModuleCount = 9;
  // The engine's modules by name, in their construction order.
  static const char* const kConstructionOrder[kEngineModuleCount];
  // Position of `name` in kConstructionOrder; kEngineModuleCount for any
  // other name (and for null).
  static uint32_t ConstructionRank(const char* name);

 private:
  uint32_t m_rank;
};

// In an engine module's unit, at global scope: defines the symbol
// kx_engine_module_<tag> (named in the library's link options, so the linker
// keeps the unit) and constructs the module with the unit's static objects
// by evaluating `module` (an expression giving the module object).
#define KX_REGISTER_ENGINE_MODULE(tag, module)                      \
  extern "C" const char kx_engine_module_##tag;                     \
  extern "C" const char kx_engine_module_##tag = 0;                 \
  namespace {                                                       \
  [[maybe_unused]] PUtility& kx_registered_engine_module_##tag = (module); \
  }

class PEngine {
 public:
  typedef void (*ClassBinder)();
  typedef PResult (*RenderingInitializer)();

  static void SetWorkerThreadCount(uint32_t count);
  // 0 when started (or already started), else the first failure.
  static PResult Initialize();
  // Only after a successful start-up; answers the asset registry lock's
  // termination result.
  static PResult Terminate();
  static bool IsStarted();
  static const char* GetVersionString();
  static double GetStartTime();

  // Registration points for classes of later subsystems that the start-up
  // binds in its fixed order: "PEntity", "PComponent", "PWorldMatrix",
  // "PCamera", "PCameraPerspective", "PCameraOrthographic",
  // "PInstancesComponent". 19 for another name.
  static PResult RegisterClassBinder(const char* className, ClassBinder binder);
  // PRendering::Initialize of the rendering subsystem (none: nothing runs).
  static void SetRenderingInitializer(RenderingInitializer initializer);
};

namespace PRandom {
// Carries the script function "GenerateRandomFloat01" (no instances).
class PRandomGenerator : public PBase {
 public:
  // Counter-based: the n-th call of the process hashes n into [0, 1].
  static float GenerateRandomFloat01();
  static float HashToFloat01(uint32_t n) { return ToUnitFloat(Hash(n)); }
  static uint32_t Hash(uint32_t n);
  // r exactly to double, rounded to single precision, times 2^-32 (so every
  // r of 0xFFFFFF80 or more gives exactly 1.0).
  static float ToUnitFloat(uint32_t r) { return static_cast<float>(static_cast<double>(r)) * 2.3283064e-10f; }
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }
};
}  // namespace PRandom

// Names of other clusters a cluster depends on.
class PClusterDependencyList : public PBase {
 public:
  // 0, or 13 when memory runs out.
  PResult addDependency(const char* name);
  PSharray<PString>& getDependencyList() { return m_dependencyList; }
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PSharray<PString> m_dependencyList;
};

// The typed-object list of the scene's instances component (entries are
// unordered: removal moves the last entry into the gap).
class PTypedObjectList : public PArray<PTypedObject, 4> {
 public:
  // 13 and no change when memory runs out.
  PResult addInstance(const PTypedObject& object);
  // First entry whose class is `cls` or derives from it; {null, "PBase"}
  // when none (or for a null class).
  PTypedObject getInstanceOfType(const PClassDescriptor* cls) const;
  // 19 when the object is in no entry.
  PResult removeInstance(const PBase* object);
  // 3 for an index outside the list.
  PResult removeInstanceAt(uint32_t index);
};
