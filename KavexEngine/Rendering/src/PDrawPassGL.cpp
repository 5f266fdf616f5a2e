// The draw path's pass operations over the GL shader passes: program
// binding and parameter and texture upload of the shader passes, vertex
// streams through the render interface (instancing records included).
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderPassUpload.h"

namespace {
// Copies four set pointers but not the data behind them, so the array needs four entries and the
// data must outlive the draw. The cast only removes const to suit the field type.
PShaderPassDraw MakeDraw(const PShaderPassGL* pass, void* const* sets) {
  PShaderPassDraw draw;
  draw.m_pass = const_cast<PShaderPassGL*>(pass);
  for (uint32_t s = 0; s < 4; ++s) draw.m_sets[s] = static_cast<const unsigned char*>(sets[s]);
  return draw;
}

// Yields null when no vertex binding is set or it has no program, which turns both stream
// operations below into no-ops.
PCgBindingGL* CompiledVertexBinding(PShaderPassBindingState& state) {
  auto* binding = static_cast<PCgBindingGL*>(state.m_vertexBinding);
  return binding && binding->m_program ? binding : nullptr;
}

// The entries are matched to the members of PDrawPassOperations by position alone. Several share a
// signature, such as setting and disabling textures, so swapping them would still compile and run
// the wrong step.
const PDrawPassOperations kShaderPasses = {
    [](const PShaderPassGL* pass, PShaderPassBindingState& state) {
      if (pass) bindPassPrograms(*const_cast<PShaderPassGL*>(pass), state);
    },
    [](const PShaderPassGL*, PShaderPassBindingState& state) { unbindPassPrograms(state); },
    [](const PShaderPassGL* pass, PShaderPassBindingState& state) {
      if (pass) bindPassState(state, pass->m_state);
    },
    [](const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets, uint32_t set) {
      setPassParameters(state, MakeDraw(pass, sets), set);
    },
    [](const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets, uint32_t set) {
      setPassTextures(state, MakeDraw(pass, sets), set);
    },
    [](const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets, uint32_t set) {
      disablePassTextures(state, MakeDraw(pass, sets), set);
    },
    [](const PShaderPassGL* pass, PShaderPassBindingState& state, void* const* sets) {
      PCgBindingGL* binding = CompiledVertexBinding(state);
      if (!pass || !binding) return;
      // Stream data comes from set 3, which is why bindDrawState renews the streams only when that
      // set changes.
      binding->enableStreams(*state.m_renderInterface, pass->m_streamLocations.begin(),
                             pass->m_streamLocations.getCount(), sets[3]);
    },
    [](const PShaderPassGL* pass, PShaderPassBindingState& state, void* const*) {
      PCgBindingGL* binding = CompiledVertexBinding(state);
      if (!pass || !binding) return;
      binding->disableStreams(*state.m_renderInterface, pass->m_streamLocations.getCount());
    },
    nullptr,
};
}  // namespace

// The table has static storage, so the stored pointer stays valid while the program runs.
void InstallShaderDrawOperations() { SetDrawPassOperations(&kShaderPasses); }
