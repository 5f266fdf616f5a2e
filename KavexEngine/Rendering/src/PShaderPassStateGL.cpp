// Fixed-function state groups and their GL encodings.
#include "Kavex/Rendering/PShaderPassStateGL.h"

#include <algorithm>
#include <iterator>

#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"

// Turns pass state into GL calls, one group of state for each bit of a mask. `s_currentStateGL`
// supplies the values used outside any override, while a pass supplies those for the groups named
// in its m_importantState. The binding's m_overrideMask remembers which groups hold a pass's
// values, so bindPassState can put back just what the next pass leaves alone, and restorePassState
// can put back the rest once passes are done. The tables serve a separate job: they translate
// engine indices to GL enums, while apply() works from values already stored in GL's own form.
PShaderPassStateGL s_currentStateGL;
PDepthBoundsStateGL s_depthBoundsGL;

namespace {
const uint32_t kBlendFactors[] = {GL_ZERO,
                                  GL_ONE,
                                  GL_SRC_COLOR,
                                  GL_ONE_MINUS_SRC_COLOR,
                                  GL_DST_COLOR,
                                  GL_ONE_MINUS_DST_COLOR,
                                  GL_SRC_ALPHA,
                                  GL_ONE_MINUS_SRC_ALPHA,
                                  GL_DST_ALPHA,
                                  GL_ONE_MINUS_DST_ALPHA,
                                  GL_CONSTANT_COLOR,
                                  GL_ONE_MINUS_CONSTANT_COLOR,
                                  GL_CONSTANT_ALPHA,
                                  GL_ONE_MINUS_CONSTANT_ALPHA,
                                  GL_SRC_ALPHA_SATURATE};
// The engine's order: less-or-equal comes before equal.
const uint32_t kComparisons[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const uint32_t kBlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
const uint32_t kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INCR_WRAP, GL_DECR_WRAP, GL_INVERT};
const uint32_t kFillModes[] = {GL_POINT, GL_LINE, GL_FILL};

// The array size is deduced, so the bound follows the table when entries are added. Comparison(2)
// gives GL_LEQUAL; Comparison(8) is past the end and gives GL_INVALID_ENUM.
template <size_t N>
uint32_t Lookup(const uint32_t (&table)[N], uint32_t index) {
  return index < N ? table[index] : GL_INVALID_ENUM;
}

// range[0] is the low end and range[1] the high end. The argument order matters for a NaN: both
// comparisons are false, and the result is range[0].
float Clamp(float value, const float range[2]) { return std::max(range[0], std::min(value, range[1])); }

// Writes to the face last chosen with ActiveStencilFaceEXT. m_stencilFunc is an offset from
// GL_NEVER in GL's order, not an index into kComparisons: 2 means GL_EQUAL here, but GL_LEQUAL in
// the table.
void SendSide(const PStencilSideStateGL& side) {
  const PGLDispatch& gl = PGL::Get();
  gl.StencilOp(side.m_stencilOpFail, side.m_stencilOpZFail, side.m_stencilOpZPass);
  gl.StencilMask(side.m_stencilMask);
  gl.StencilFunc(GL_NEVER + side.m_stencilFunc, static_cast<GLint>(side.m_stencilFuncRef), side.m_stencilFuncMask);
}

void EnableIf(bool on, GLenum capability) {
  if (on)
    PGL::Get().Enable(capability);
  else
    PGL::Get().Disable(capability);
}
}  // namespace

namespace PGLStateTables {
uint32_t BlendFactor(uint32_t index) { return Lookup(kBlendFactors, index); }
uint32_t Comparison(uint32_t index) { return Lookup(kComparisons, index); }
uint32_t BlendEquation(uint32_t index) { return Lookup(kBlendEquations, index); }
uint32_t StencilOp(uint32_t index) { return Lookup(kStencilOps, index); }
uint32_t FillMode(uint32_t index) { return Lookup(kFillModes, index); }
}  // namespace PGLStateTables

// Mode 1 gives both faces the front values, mode 2 gives back faces their own, and other modes
// turn the test off. The front face is sent last, so it stays the active one for later stencil
// calls.
void PShaderPassStateGL::applyStencil() const {
  const PGLDispatch& gl = PGL::Get();
  if (m_stencilMode == 1 || m_stencilMode == 2) {
    const PStencilSideStateGL& side = m_stencilMode == 2 ? m_stencilStateBack : m_stencilStateFront;
    gl.Enable(GL_STENCIL_TEST);
    gl.Enable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    gl.ActiveStencilFaceEXT(GL_BACK);
    SendSide(side);
    gl.ActiveStencilFaceEXT(GL_FRONT);
    SendSide(m_stencilStateFront);
  } else {
    gl.Disable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    gl.Disable(GL_STENCIL_TEST);
    // Sent even with the test off, because the stencil write mask also limits what glClear writes.
    gl.StencilMask(m_stencilStateFront.m_stencilMask);
  }
}

void PShaderPassStateGL::apply(uint32_t groups) const {
  const PGLDispatch& gl = PGL::Get();
  if (groups & kStateBlend) {
    if (!(m_flags & kFlagBlend)) {
      gl.Disable(GL_BLEND);
    } else {
      gl.Enable(GL_BLEND);
      if (m_blendSourceColor == m_blendSourceAlpha && m_blendDestinationColor == m_blendDestinationAlpha)
        gl.BlendFunc(m_blendSourceColor, m_blendDestinationColor);
      else
        gl.BlendFuncSeparate(m_blendSourceColor, m_blendDestinationColor, m_blendSourceAlpha,
                             m_blendDestinationAlpha);
    }
  }
  if (groups & kStateBlendColor) gl.BlendColor(m_blendColor.m_elements[0], m_blendColor.m_elements[1], m_blendColor.m_elements[2],
                                                 m_blendColor.m_elements[3]);
  // The fields are offsets from GL_FUNC_ADD, not kBlendEquations indices: 1 is GL_MIN and 4 is
  // GL_FUNC_SUBTRACT.
  if (groups & kStateBlendEquation)
    gl.BlendEquationSeparate(GL_FUNC_ADD + m_blendEquationColor, GL_FUNC_ADD + m_blendEquationAlpha);
  if (groups & kStateAlphaTest) {
    EnableIf(m_flags & kFlagAlphaTest, GL_ALPHA_TEST);
    if (m_flags & kFlagAlphaTest) gl.AlphaFunc(GL_NEVER + m_alphaFunc, m_alphaFuncRefValue);
  }
  if (groups & kStateAlphaToCoverage) EnableIf(m_flags & kFlagAlphaToCoverage, GL_SAMPLE_ALPHA_TO_COVERAGE);
  if (groups & kStateDepthTest) {
    EnableIf(m_flags & kFlagDepthTest, GL_DEPTH_TEST);
    if (m_flags & kFlagDepthTest) gl.DepthFunc(GL_NEVER + m_depthTestFunc);
  }
  if (groups & kStateDepthWrite) gl.DepthMask((m_flags & kFlagDepthWrite) ? GL_TRUE : GL_FALSE);
  if (groups & kStateCull) {
    EnableIf(m_flags & kFlagCull, GL_CULL_FACE);
    // An offset from GL_FRONT: 0 culls front faces, 1 back faces, and 4 both.
    if (m_flags & kFlagCull) gl.CullFace(GL_FRONT + m_cullFaceMode);
  }
  if (groups & kStateStencil) applyStencil();
  if (groups & kStatePolygonOffset) {
    EnableIf(m_flags & kFlagPolygonOffset, GL_POLYGON_OFFSET_FILL);
    if (m_flags & kFlagPolygonOffset) gl.PolygonOffset(m_polygonOffsetFactor, m_polygonOffsetUnits);
  }
  if (groups & kStateColorMask)
    gl.ColorMask(m_flags & kFlagColorRed ? 1 : 0, m_flags & kFlagColorGreen ? 1 : 0, m_flags & kFlagColorBlue ? 1 : 0,
                 m_flags & kFlagColorAlpha ? 1 : 0);
  if (groups & kStateNormalize) EnableIf(m_flags & kFlagNormalize, GL_NORMALIZE);
  if (groups & kStateLineWidth) gl.LineWidth(Clamp(m_lineWidth, PRenderInterface::s_lineWidthRange));
  if (groups & kStatePointSize) {
    // A positive size is fixed and clamped to the supported range. Zero or less hands the size to
    // the vertex program.
    if (m_pointSize > 0.0f) {
      gl.Disable(GL_VERTEX_PROGRAM_POINT_SIZE);
      gl.PointSize(Clamp(m_pointSize, PRenderInterface::s_pointSizeRange));
    } else {
      gl.PointSize(1.0f);
      gl.Enable(GL_VERTEX_PROGRAM_POINT_SIZE);
    }
  }
  if (groups & kStatePointSprite) {
    // Coordinate replacement is stored per texture unit, so each unit has to be made active first.
    // A mask of 5 turns it on for units 0 and 2 and off for the other six; unit 0 is left active.
    for (uint32_t unit = 0; unit < 8; ++unit) {
      gl.ActiveTexture(GL_TEXTURE0 + unit);
      gl.TexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, (m_pointTexCoordMask >> unit) & 1u);
    }
    gl.ActiveTexture(GL_TEXTURE0);
  }
  if (groups & kStatePolygonMode) gl.PolygonMode(GL_FRONT_AND_BACK, GL_POINT + m_polygonModeMode);
}

// With an old override mask of 0110 and a new one of 0011, group 0100 goes back to the current
// state and 0011 is taken from the pass. The shared group 0010 is sent once, straight from the
// pass.
void bindPassState(PShaderPassBindingState& binding, const PShaderPassStateGL& pass) {
  s_currentStateGL.apply(binding.m_overrideMask & ~pass.m_importantState);
  pass.apply(pass.m_importantState);
  binding.m_overrideMask = pass.m_importantState;
}

void restorePassState(PShaderPassBindingState& binding) {
  // Clearing the mask below makes a second call return here without touching GL.
  if (binding.m_overrideMask == 0) return;
  s_currentStateGL.apply(binding.m_overrideMask);
  binding.m_overrideMask = 0;
}
