#pragma once
// Start-up of the rendering module, in two steps: the module object
// "Rendering" (made by its unit's static initialiser, so linking the library
// registers it) registers the texture formats and initialises the render
// interface's critical section from the module loop; then
// PRendering::Initialize (installed with PEngine::SetRenderingInitializer by
// PRendering::Install) adds the one shader compiler option the system uses.
#include <cstdint>

#include "Kavex/Core/PEngine.h"

class PUtilityRendering : public PUtility {
 public:
  static constexpr uint32_t kPriority = 255;
  // Registers the engine's built-in pass types (after the host's) and
  // returns the module object.
  static PUtilityRendering& GetModule();
  // The module object alone, made and linked into the module list on the
  // first call (the unit's static initialiser makes that call).
  static PUtilityRendering& Instance();
  PResult initialize() override;
  PResult terminate() override;

 private:
  PUtilityRendering() : PUtility("Rendering", kPriority) {}
};

namespace PRendering {
// 0 always; a second call adds nothing.
PResult Initialize();
// Registers the built-in pass types (GetModule), then the text module's
// (PUtilityText::GetModule), hands the engine the scene's class binders
// (PUtilityScene::GetModule) and installs Initialize as the engine's
// rendering initializer (explicit, never through static initialisation).
void Install();
}  // namespace PRendering

// The platform tag every cluster file must carry: "PCGL".
inline uint32_t GetPlatformID() { return 0x5043474Cu; }
