#pragma once
// Start-up of the rendering module, in two steps: the module object
// "Rendering" (GetModule, made on first call; call it before
// PEngine::Initialize) registers the texture formats and initialises the
// render interface's critical section from the module loop; then
// PRendering::Initialize (installed with PEngine::SetRenderingInitializer by
// PRendering::Install) adds the one shader compiler option the system uses.
#include <cstdint>

#include "Kavex/Core/PEngine.h"

class PUtilityRendering : public PUtility {
 public:
  static constexpr uint32_t kPriority = 255;
  static PUtilityRendering& GetModule();
  PResult initialize() override;
  PResult terminate() override;

 private:
  PUtilityRendering() : PUtility("Rendering", kPriority) {}
};

namespace PRendering {
// 0 always; a second call adds nothing.
PResult Initialize();
// Makes the module object and installs Initialize as the engine's
// rendering initializer (explicit, never through static initialisation).
void Install();
}  // namespace PRendering

// The platform tag every cluster file must carry: "PCGL".
inline uint32_t GetPlatformID() { return 0x5043474Cu; }
