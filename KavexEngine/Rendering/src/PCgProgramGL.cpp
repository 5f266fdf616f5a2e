// Shader programs, their parameter slots and the compiler option table.
#include "Kavex/Rendering/PCgProgramGL.h"

#include <cstring>

#include "Kavex/Core/PResult.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"

namespace {

std::atomic<CGerror> s_lastCgError{CG_NO_ERROR};

struct OptionList {
  PCgCompilerOption* m_head;
  uint32_t m_profile;
};
OptionList s_optionTable[6] = {{nullptr, CG_PROFILE_VP20},  {nullptr, CG_PROFILE_VP30}, {nullptr, CG_PROFILE_ARBVP1},
                               {nullptr, CG_PROFILE_FP20},  {nullptr, CG_PROFILE_FP30}, {nullptr, CG_PROFILE_ARBFP1}};

OptionList* FindList(uint32_t profile) {
  for (OptionList& list : s_optionTable)
    if (list.m_profile == profile) return &list;
  return nullptr;
}

const char* const kFixedDefines[4] = {"-DtexDepth2Dproj_precise=tex2Dproj", "-DtexDepth2D_precise=tex2D",
                                      "-DtexDepth2Dproj=tex2Dproj", "-DtexDepth2D=tex2D"};

// The most arguments a compilation takes (built list plus the source's own
// options); more source options than this are not passed.
constexpr uint32_t kMaxArguments = 64;

}  // namespace

bool IsTextureParameterType(uint32_t type) {
  return type == 17 || type == 66 || type == 67 || type == 68 || (type >= 217 && type <= 220);
}

// ---- compiler options

PResult addCgCompilerOption(uint32_t profile, PCgCompilerOption* option) {
  OptionList* list = FindList(profile);
  if (!list) return PE_NOT_FOUND;
  if (!option) return PE_NULL_POINTER;
  PCgCompilerOption** link = &list->m_head;
  for (; *link; link = &(*link)->m_next)
    if (*link == option) return PE_NOERROR;
  option->m_next = nullptr;
  *link = option;
  return PE_NOERROR;
}

PResult removeCgCompilerOption(uint32_t profile, PCgCompilerOption* option) {
  OptionList* list = FindList(profile);
  if (!list) return PE_NOT_FOUND;
  for (PCgCompilerOption** link = &list->m_head; *link; link = &(*link)->m_next)
    if (*link == option) {
      *link = option->m_next;
      option->m_next = nullptr;
      break;
    }
  return PE_NOERROR;
}

PCgCompilerOption* getCgCompilerOptions(uint32_t profile) {
  OptionList* list = FindList(profile);
  return list ? list->m_head : nullptr;
}

PResult enableCgCompilerOptions(uint32_t profile, bool enabled) {
  OptionList* list = FindList(profile);
  if (!list) return PE_NOT_FOUND;
  for (PCgCompilerOption* o = list->m_head; o; o = o->m_next) o->m_enabled = enabled ? 1 : 0;
  return PE_NOERROR;
}

uint32_t countCgCompilerArguments(uint32_t profile) {
  OptionList* list = FindList(profile);
  if (!list || !list->m_head) return 5;
  uint32_t count = 4 + 1;
  bool profileOptions = false;
  for (PCgCompilerOption* o = list->m_head; o; o = o->m_next)
    if (o->m_enabled) {
      ++count;
      profileOptions |= o->m_profileOption != 0;
    }
  return count + (profileOptions ? 1 : 0);
}

PResult buildCgCompilerArguments(uint32_t profile, const char** arguments, uint32_t count) {
  if (count <= 4 || !arguments) return PE_INSUFFICIENT_DATA;
  arguments[count - 1] = nullptr;
  for (uint32_t i = 0; i < 4; ++i) arguments[count - 5 + i] = kFixedDefines[i];
  int front = 0;
  int back = static_cast<int>(count) - 6;
  bool wroteProfileOpts = false;
  OptionList* list = FindList(profile);
  for (PCgCompilerOption* o = list ? list->m_head : nullptr; o; o = o->m_next) {
    if (!o->m_enabled) continue;
    if (back < front) return PE_INSUFFICIENT_DATA;
    if (o->m_profileOption) {
      if (!wroteProfileOpts) {
        arguments[front++] = "-profileopts";
        wroteProfileOpts = true;
        if (back < front) return PE_INSUFFICIENT_DATA;
      }
      arguments[front++] = o->m_option;
    } else {
      arguments[back--] = o->m_option;
    }
  }
  return PE_NOERROR;
}

// ---- errors

bool checkCgError() {
  CGerror last = CG_NO_ERROR;
  for (CGerror e = cgGetError(); e != CG_NO_ERROR; e = cgGetError()) last = e;
  s_lastCgError.store(last);
  return last == CG_NO_ERROR;
}

CGerror getLastCgError() { return s_lastCgError.load(); }

// ---- programs

PResult createCgProgram(const PShaderSource& source, CGcontext context, CGprogram* program, uint32_t kind,
                        CGeffect effect) {
  *program = nullptr;
  const char* text = source.m_code ? source.m_code->c_str() : nullptr;
  if (!text) return PE_NULL_POINTER;
  uint32_t profile = source.m_profile;
  if (profile == CG_PROFILE_UNKNOWN) {
    if (kind == 2)
      profile = CG_PROFILE_ARBFP1;
    else if (kind == 1)
      profile = CG_PROFILE_ARBVP1;
    else
      return PE_INSUFFICIENT_INFORMATION;
  }
  // Both lists are on the stack, so they have a bound: a program whose
  // options do not fit is refused (17) rather than compiled without some of
  // them.
  const char* built[kMaxArguments];
  uint32_t builtCount = countCgCompilerArguments(profile);
  if (builtCount > kMaxArguments || source.m_compileOptions.getCount() > kMaxArguments - builtCount)
    return PE_INSUFFICIENT_DATA;
  if (buildCgCompilerArguments(profile, built, builtCount) != PE_NOERROR) return PE_INSUFFICIENT_DATA;
  const char* arguments[kMaxArguments + 1];
  uint32_t n = 0;
  for (uint32_t i = 0; i + 1 < builtCount; ++i) arguments[n++] = built[i];
  for (const PString& option : source.m_compileOptions)
    if (option.c_str()) arguments[n++] = option.c_str();
  arguments[n] = nullptr;
  const char* entry = source.m_entry.c_str();
  // The effect path is never taken by the engine; this layer has none.
  (void)effect;
  *program = cgCreateProgram(context, CG_SOURCE, text, static_cast<CGprofile>(profile), entry, arguments);
  return PE_NOERROR;
}

// ---- bindings

PCgBindingGL::PCgBindingGL(const PCgBindingGL& other) : PBase() { *this = other; }

PCgBindingGL& PCgBindingGL::operator=(const PCgBindingGL& other) {
  if (this == &other) return *this;
  release();
  m_leading = other.m_leading;
  m_streamsAndParameters = other.m_streamsAndParameters;  // an owned copy
  for (PCgParameterGL& slot : m_streamsAndParameters) slot.m_parameter = nullptr;
  return *this;
}

PCgBindingGL::~PCgBindingGL() { release(); }

void PCgBindingGL::release() {
  if (m_program) {
    PRenderInterfaceLock lock;
    cgDestroyProgram(m_program);
  }
  m_program = nullptr;
  m_profile = CG_PROFILE_UNKNOWN;
  m_uniformCursor = m_textureCursor = m_endCursor = nullptr;
}

PResult PCgBindingGL::compileAndLoad(CGcontext context, PShaderSource& source, uint32_t kind) {
  if (!checkCgError()) return PE_UNKNOWN;
  if (source.m_profile != CG_PROFILE_UNKNOWN && !cgGLIsProfileSupported(static_cast<CGprofile>(source.m_profile)))
    source.m_profile = CG_PROFILE_UNKNOWN;
  PResult result = createCgProgram(source, context, &m_program, kind, nullptr);
  if (result != PE_NOERROR) return result;
  if (!checkCgError()) {
    // One listing per program: a failing program is retried at every draw.
    if (!m_listingLogged) {
      m_listingLogged = true;
      const char* listing = cgGetLastListing(context);
      PTTYCallback::Printf(1, "Shader program failed to compile: %s\n%s\n", cgGetErrorString(getLastCgError()),
                           listing ? listing : "");
    }
    return PE_UNKNOWN;
  }
  if (!m_program) return PE_UNKNOWN;
  cgGLLoadProgram(m_program);
  return checkCgError() ? PE_NOERROR : PE_UNKNOWN;
}

PResult PCgBindingGL::locateParameters(const PShaderProgramParamsAndStreamsGL& names) {
  const uint32_t streams = names.m_streamDefinitions.getCount();
  const uint32_t parameters = names.m_parameterDefinitions.getCount();
  if (m_streamsAndParameters.getCount() < RequiredSlots(streams, parameters)) {
    if (!m_refusalLogged) {
      m_refusalLogged = true;
      PTTYCallback::Printf(1, "Shader parameter table holds %u slots; %u streams and %u parameters need %u\n",
                           m_streamsAndParameters.getCount(), streams, parameters,
                           RequiredSlots(streams, parameters));
    }
    return PE_INVALID_ARGUMENT;
  }
  uint32_t uniforms = 0;
  for (const PShaderParameterDefinitionGL& d : names.m_parameterDefinitions)
    if (!IsTextureParameterType(d.m_parameterType)) ++uniforms;
  PCgParameterGL* slots = m_streamsAndParameters.m_els;
  m_uniformCursor = slots + streams;
  m_textureCursor = slots + streams + uniforms;
  m_endCursor = slots + streams + parameters;
  PCgParameterGL* uniform = m_uniformCursor;
  PCgParameterGL* texture = m_textureCursor;
  auto* words = reinterpret_cast<int32_t*>(m_endCursor);
  for (const PShaderParameterDefinitionGL& d : names.m_parameterDefinitions) {
    const char* name = d.m_name.c_str();
    CGparameter handle = name && *name ? cgGetNamedParameter(m_program, name) : nullptr;
    const bool isTexture = IsTextureParameterType(d.m_parameterType);
    PCgParameterGL& slot = isTexture ? *texture++ : *uniform++;
    slot.m_parameter = handle;
    slot.m_elementCount = d.m_arrayElementCount;
    slot.m_shaderParameterType = d.m_parameterType;
    slot.m_register = isTexture ? cgGLGetTextureEnum(handle) : 0;
    *words++ = -1;
  }
  for (uint32_t i = 0; i < streams; ++i) {
    const char* name = names.m_streamDefinitions[i].c_str();
    CGparameter handle = name && *name ? cgGetNamedParameter(m_program, name) : nullptr;
    slots[i].m_parameter = handle;
    slots[i].m_register = handle ? static_cast<uint32_t>(cgGetParameterResourceIndex(handle)) : 0xFFFFFFFFu;
    slots[i].m_shaderParameterType = 70;
  }
  return PE_NOERROR;
}

PResult PCgBindingGL::create(CGcontext context, const PShaderProgramParamsAndStreamsGL& names, PShaderSource& source,
                             uint32_t kind) {
  if (!context) return PE_NOT_SUPPORTED;
  // The table is checked before compiling, so a refused binding costs no
  // compilation at each draw.
  const uint32_t needed =
      RequiredSlots(names.m_streamDefinitions.getCount(), names.m_parameterDefinitions.getCount());
  if (m_streamsAndParameters.getCount() < needed) return locateParameters(names);
  PResult result = compileAndLoad(context, source, kind);
  if (result != PE_NOERROR) return result;
  locateParameters(names);
  if (source.m_profile != CG_PROFILE_UNKNOWN)
    m_profile = source.m_profile;
  else if (kind == 1)
    m_profile = static_cast<uint32_t>(cgGLGetLatestProfile(CG_GL_VERTEX));
  else if (kind == 2)
    m_profile = static_cast<uint32_t>(cgGLGetLatestProfile(CG_GL_FRAGMENT));
  return PE_NOERROR;
}

PResult PCgBindingGL::bindProgram() {
  cgGLEnableProfile(static_cast<CGprofile>(m_profile));
  if (!checkCgError()) return PE_UNKNOWN;
  cgGLBindProgram(m_program);
  return checkCgError() ? PE_NOERROR : PE_UNKNOWN;
}
