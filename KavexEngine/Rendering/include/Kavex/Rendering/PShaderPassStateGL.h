#pragma once
// Fixed-function state of a shader pass, and the module-wide record of the
// state that render commands 21-37 have set (s_currentStateGL).
//
// A pass carries a mask of the state groups it cares about
// (m_importantState); binding a pass sends only those groups, and groups the
// previous pass overrode are put back from s_currentStateGL. Nothing
// compares values: a declared group is always sent again.
//
// m_flags bits: 0-3 colour writes r, g, b, a; 4 alpha test; 5 alpha to
// coverage; 6 blending; 7 depth test; 8 depth writes; 9 face culling;
// 10 polygon offset (fill); 11 GL_NORMALIZE.
#include <cstdint>

#include "Kavex/Core/PType.h"
#include "Kavex/Core/PVectorMath.h"

class PClassDescriptor;

enum PStateGroup : uint32_t {
  kStateBlend = 0x0001,
  kStateAlphaTest = 0x0002,
  kStateDepthTest = 0x0004,
  kStateDepthWrite = 0x0008,
  kStateCull = 0x0010,
  kStatePolygonMode = 0x0020,
  kStatePolygonOffset = 0x0040,
  kStateColorMask = 0x0080,
  kStateStencil = 0x0100,
  kStatePointSize = 0x0200,
  kStatePointSprite = 0x0400,
  kStateNormalize = 0x0800,
  kStateLineWidth = 0x1000,
  kStateBlendColor = 0x2000,
  kStateAlphaToCoverage = 0x4000,
  kStateBlendEquation = 0x8000,
};

enum PStateFlag : uint32_t {
  kFlagColorRed = 1u << 0,
  kFlagColorGreen = 1u << 1,
  kFlagColorBlue = 1u << 2,
  kFlagColorAlpha = 1u << 3,
  kFlagAlphaTest = 1u << 4,
  kFlagAlphaToCoverage = 1u << 5,
  kFlagBlend = 1u << 6,
  kFlagDepthTest = 1u << 7,
  kFlagDepthWrite = 1u << 8,
  kFlagCull = 1u << 9,
  kFlagPolygonOffset = 1u << 10,
  kFlagNormalize = 1u << 11,
};

class PShaderPassStateBase : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint32_t m_importantState = 0;
};

class PStencilSideStateGL : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint16_t m_stencilOpFail = 0x1E00;  // GL_KEEP
  uint16_t m_stencilOpZFail = 0x1E00;
  uint16_t m_stencilOpZPass = 0x1E00;
  uint8_t m_stencilFunc = 7;          // GL comparison minus GL_NEVER: always
  int8_t m_stencilFuncRef = 0;        // sign-extended when sent
  uint8_t m_stencilFuncMask = 255;
  uint8_t m_stencilMask = 255;
};

class PShaderPassStateGL : public PShaderPassStateBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  qmt::Vectormath::Scalar::Aos::Vector4 m_blendColor{0, 0, 0, 0};  // reflected as "Vector4"
  uint16_t m_blendSourceColor = 1;  // GL_ONE
  uint16_t m_blendDestinationColor = 0;
  uint16_t m_blendSourceAlpha = 1;
  uint16_t m_blendDestinationAlpha = 0;
  uint8_t m_blendEquationColor = 0;  // GL equation minus GL_FUNC_ADD
  uint8_t m_blendEquationAlpha = 0;
  uint8_t m_cullFaceMode = 1;        // minus GL_FRONT: back
  uint8_t m_depthTestFunc = 1;       // minus GL_NEVER: less
  float m_alphaFuncRefValue = 0.0f;
  uint8_t m_alphaFunc = 7;
  uint8_t m_faceMode = 1;            // GL_CW plus this: counter-clockwise
  uint8_t m_polygonModeMode = 2;     // minus GL_POINT: fill
  uint8_t m_stencilMode = 0;         // 0 off, 1 front state on both, 2 two-sided
  PStencilSideStateGL m_stencilStateFront;
  PStencilSideStateGL m_stencilStateBack;
  float m_polygonOffsetFactor = 0.0f;
  float m_polygonOffsetUnits = 0.0f;
  float m_lineWidth = 1.0f;
  float m_pointSize = 1.0f;          // 0 or less: the vertex program writes it
  uint32_t m_pointTexCoordMask = 0;
  uint32_t m_flags = 0x18F;

  // Sends the groups of `groups`, in the fixed order of the groups.
  void apply(uint32_t groups) const;
  void applyStencil() const;
};

// The state the render commands have set.
extern PShaderPassStateGL s_currentStateGL;
struct PDepthBoundsStateGL {
  bool m_enabled = true;
  float m_minimum = 0.0f;
  float m_maximum = 1.0f;
};
extern PDepthBoundsStateGL s_depthBoundsGL;

// Engine index to GL enum tables (an index outside a table answers
// GL_INVALID_ENUM, 0x500).
namespace PGLStateTables {
uint32_t BlendFactor(uint32_t index);
uint32_t Comparison(uint32_t index);
uint32_t BlendEquation(uint32_t index);
uint32_t StencilOp(uint32_t index);
uint32_t FillMode(uint32_t index);
}  // namespace PGLStateTables

// Per-list draw binding state; the render-state part of it.
struct PShaderPassBindingState {
  class PRenderInterface* m_renderInterface = nullptr;
  uint32_t m_overrideMask = 0;  // groups the last applied pass changed
  const void* m_currentPass = nullptr;
  void* m_vertexBinding = nullptr;
  void* m_fragmentBinding = nullptr;
};
// Sends the pass state (groups the previous pass overrode are restored first).
void bindPassState(PShaderPassBindingState& binding, const PShaderPassStateGL& pass);
void restorePassState(PShaderPassBindingState& binding);
