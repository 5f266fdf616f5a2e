#pragma once
// What the render thread does to make the GPU see a draw's shader pass: bind
// its programs (compiling them on first use), upload the uniform values and
// textures of its four parameter sets, enable its vertex streams, and undo
// all of it when the pass changes or the list ends.
//
// A draw is seen through PShaderPassDraw: the pass and the four parameter
// sets (0 scene-wide, 1 material, 2 instance, 3 segment with the stream
// records); the command-list executor fills one from each draw record.
// Ranges that loaded location tables give are checked against the tables
// and the program's slots: a range that does not fit is skipped whole.
#include <cstdint>

#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderPassStateGL.h"

struct PShaderPassDraw {
  PShaderPassGL* m_pass = nullptr;
  const unsigned char* m_sets[4] = {nullptr, nullptr, nullptr, nullptr};
};

void bindPassPrograms(PShaderPassGL& pass, PShaderPassBindingState& state);
void unbindPassPrograms(PShaderPassBindingState& state);
void setPassParameters(PShaderPassBindingState& state, const PShaderPassDraw& draw, uint32_t set);
void setPassTextures(PShaderPassBindingState& state, const PShaderPassDraw& draw, uint32_t set);
void disablePassTextures(PShaderPassBindingState& state, const PShaderPassDraw& draw, uint32_t set);
void enablePassStreams(PShaderPassBindingState& state, const PShaderPassDraw& draw);
void disablePassStreams(PShaderPassBindingState& state, const PShaderPassDraw& draw);

// The calls before draw `next`; `previous` is the draw executed before it in
// the list since the last callback command, or null.
void bindPassForDraw(PShaderPassBindingState& state, const PShaderPassDraw& next, const PShaderPassDraw* previous);
// After the last draw of a list and before a callback command: sets 0, 1
// and 3 textures off, streams off, programs unbound.
void endPassAfterDraw(PShaderPassBindingState& state, const PShaderPassDraw& last);

// The stream slots of the vertex binding (render thread).
bool enableCgStreams(PCgBindingGL& binding, const PShaderPassDraw& draw);
bool disableCgStreams(PCgBindingGL& binding, const PShaderPassDraw& draw);
