#pragma once
// Shader programs of the GL back end: each program is a program of the
// shader-program layer (kxcg), compiled lazily on the render thread from the
// source text its shader carries, with its named inputs and parameters
// looked up once into a table of slots.
//
// Slot table, once located: S stream slots (stream-definition order), then
// the uniform slots, then the texture slots (each in definition order), then
// one 32-bit word per parameter definition (-1). A table shorter than
// S + P + ceil(P / 2) slots is refused (logged once per binding) rather than
// written past.
//
// Also here: the per-profile compiler option table, the fixed defines every
// compilation gets, and the last-error value of the layer.
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PString.h"
#include "kxcg/CgStandIn.h"

// Parameter types that name textures: ditherNoiseTexture, texture,
// texture3d, textureCube, shadowMapSplit0-3.
bool IsTextureParameterType(uint32_t type);

// Source of one program.
class PShaderSource : public PBase {
 public:
  PShaderSource() = default;
  // Over the program text (not owned); profile 0 until the first use.
  explicit PShaderSource(PString& code) : m_code(&code), m_profile(0) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
  // A new owned copy of the entry name, also for the same text (null clears
  // it); 13 leaves it unchanged.
  PResult setEntry(const char* entry);

  PString* m_code = nullptr;
  PString m_entry;
  PArray<PString> m_compileOptions;
  uint32_t m_profile = CG_PROFILE_UNKNOWN;
};

class PShaderParameterDefinitionGL : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint16_t m_arrayElementCount = 0;
  uint8_t m_parameterType = 0;
  PString m_name;
};

class PShaderProgramParamsAndStreamsGL : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint32_t m_leading = 0;  // copied, never interpreted
  PArray<PString> m_streamDefinitions;
  PArray<PShaderParameterDefinitionGL> m_parameterDefinitions;
};

class PCgParameterGL : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  CGparameter m_parameter = nullptr;
  uint32_t m_register = 0;
  uint16_t m_elementCount = 0;
  uint8_t m_shaderParameterType = 0;
  // The handle when it names a parameter of a program that exists, else
  // null: a slot's word may have been written over (a damaged cluster), so
  // it is checked where it is used, not only for null.
  CGparameter handle() const { return m_parameter && cgIsParameter(m_parameter) ? m_parameter : nullptr; }
};

class PRenderInterface;
class PShaderParameterCaptureBufferLocation;

class PCgBindingGL : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PCgBindingGL() = default;
  // A copy takes the leading word and its own copy of the slot table; it is
  // not compiled (no program, cursors unset), so it never shares or destroys
  // the original's program or slots.
  PCgBindingGL(const PCgBindingGL& other);
  PCgBindingGL& operator=(const PCgBindingGL& other);
  ~PCgBindingGL();

  // 0, or 9 (error pending, compile or load failure), or createCgProgram's 1 / 7.
  PResult compileAndLoad(CGcontext context, PShaderSource& source, uint32_t kind);
  // 0, or 5 when the slot table is too short for the definitions.
  PResult locateParameters(const PShaderProgramParamsAndStreamsGL& names);
  // Compile, load, locate, choose the enable profile. 23 without a context.
  PResult create(CGcontext context, const PShaderProgramParamsAndStreamsGL& names, PShaderSource& source,
                 uint32_t kind);
  PResult bindProgram();
  // Stream slot i takes the stream record at streamLocations[i] in the
  // segment parameters (set 3). Stops with false at a data block without GL
  // buffers or a Cg error; true without a location table or set 3.
  bool enableStreams(PRenderInterface& ri, const PShaderParameterCaptureBufferLocation* streamLocations,
                     uint32_t locationCount, const void* set3) const;
  bool disableStreams(PRenderInterface& ri, uint32_t locationCount) const;
  // Slots needed for S streams and P parameter definitions.
  static uint32_t RequiredSlots(uint32_t streams, uint32_t parameters) {
    return streams + parameters + (parameters + 1) / 2;
  }

  uint32_t m_leading = 0;
  PArray<PCgParameterGL> m_streamsAndParameters;
  PCgParameterGL* m_uniformCursor = nullptr;
  PCgParameterGL* m_textureCursor = nullptr;
  PCgParameterGL* m_endCursor = nullptr;
  CGprogram m_program = nullptr;
  uint32_t m_profile = CG_PROFILE_UNKNOWN;

 private:
  void release();
  bool m_refusalLogged = false;
  bool m_listingLogged = false;
};
class PCgBindingVpGL : public PCgBindingGL {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};
class PCgBindingFpGL : public PCgBindingGL {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// ---- compiler options
struct PCgCompilerOption {
  PCgCompilerOption* m_next = nullptr;
  const char* m_option = nullptr;
  uint8_t m_profileOption = 0;
  uint8_t m_enabled = 1;
};
PResult addCgCompilerOption(uint32_t profile, PCgCompilerOption* option);
PResult removeCgCompilerOption(uint32_t profile, PCgCompilerOption* option);
PCgCompilerOption* getCgCompilerOptions(uint32_t profile);
PResult enableCgCompilerOptions(uint32_t profile, bool enabled);
// 4 defines + enabled options + 1 for "-profileopts" when needed + 1 null;
// 5 for an unknown profile or an empty list.
uint32_t countCgCompilerArguments(uint32_t profile);
PResult buildCgCompilerArguments(uint32_t profile, const char** arguments, uint32_t count);

// ---- errors
// Drains the layer's queued errors; true when there was none. The last
// non-zero error (0 when the drain found none) is kept atomically.
bool checkCgError();
CGerror getLastCgError();

// kind 1 vertex, 2 fragment. Writes the out handle (null on failure).
PResult createCgProgram(const PShaderSource& source, CGcontext context, CGprogram* program, uint32_t kind,
                        CGeffect effect);
