#pragma once
// Shader-program layer with the call shapes the rendering back end uses,
// compiling our own GLSL 1.20 (compatibility profile).
//
// Conventions of this layer:
//   - one stage per program: vertex profiles give a vertex shader, fragment
//     profiles a fragment shader; the bound vertex and fragment programs are
//     linked into one GL program when they are bound (pairs are cached);
//   - parameters are found by name among the program's declarations
//     ("uniform T name;", "uniform T name[N];", "attribute T name;");
//     attributes take locations in declaration order (attribute 0 is the
//     position), samplers take texture units in declaration order;
//   - values are kept in the parameter and sent to GL only by
//     cgUpdateProgramParameters; texture enables and vertex pointers act at
//     once; buffer bindings are never touched; a value set on an attribute
//     becomes its current value at once (what the vertices read while no
//     array is enabled for it: how per-instance data reaches a draw);
//   - the entry function is compiled as `main`; "-DNAME" and "-DNAME=VALUE"
//     options become #defines; other options are ignored;
//   - errors are queued per thread-independent process state and drained by
//     cgGetError; a failed compilation leaves its log in cgGetLastListing.
//
// The recording double (CgRecorder) replaces every GL action by a line in
// its log ("cgGLBindProgram(2)"), with handles numbered from 1 in creation
// order, so call order can be tested without a GL context.
#include <string>
#include <vector>

typedef struct _CGcontext* CGcontext;
typedef struct _CGprogram* CGprogram;
typedef struct _CGparameter* CGparameter;
typedef struct _CGeffect* CGeffect;
typedef int CGprofile;
typedef int CGerror;
typedef int CGenum;
typedef int CGresource;
typedef int CGbool;
typedef int CGGLenum;

enum : int {
  CG_FALSE = 0,
  CG_TRUE = 1,
  CG_NO_ERROR = 0,
  CG_COMPILER_ERROR = 1,
  CG_INVALID_PARAMETER_ERROR = 2,
  CG_INVALID_PROGRAM_HANDLE_ERROR = 3,
  CG_INVALID_CONTEXT_HANDLE_ERROR = 4,
  CG_SOURCE = 4112,
  CG_DEFERRED_PARAMETER_SETTING = 4133,
  CG_IMMEDIATE_PARAMETER_SETTING = 4132,
  CG_PROFILE_UNKNOWN = 6145,
  CG_PROFILE_VP20 = 6146,
  CG_PROFILE_FP20 = 6147,
  CG_PROFILE_VP30 = 6148,
  CG_PROFILE_FP30 = 6149,
  CG_PROFILE_ARBVP1 = 6150,
  CG_PROFILE_ARBFP1 = 7000,
  CG_COLOR1 = 2758,
  CG_NORMAL0 = 3092,
  CG_ATTR0 = 2113,  // attribute n answers CG_ATTR0 + n
  CG_UNDEFINED = 3256,
  CG_GL_VERTEX = 8,
  CG_GL_FRAGMENT = 9,
};

CGcontext cgCreateContext();
void cgDestroyContext(CGcontext context);
void cgSetParameterSettingMode(CGcontext context, CGenum mode);
void cgGLSetDebugMode(CGbool debug);
CGprogram cgCreateProgram(CGcontext context, CGenum sourceKind, const char* source, CGprofile profile,
                          const char* entry, const char** arguments);
void cgDestroyProgram(CGprogram program);
const char* cgGetLastListing(CGcontext context);
CGerror cgGetError();
const char* cgGetErrorString(CGerror error);

CGbool cgGLIsProfileSupported(CGprofile profile);
CGprofile cgGLGetLatestProfile(CGGLenum profileClass);
void cgGLEnableProfile(CGprofile profile);
void cgGLDisableProfile(CGprofile profile);
void cgGLLoadProgram(CGprogram program);
void cgGLBindProgram(CGprogram program);
void cgGLUnbindProgram(CGprofile profile);
void cgUpdateProgramParameters(CGprogram program);

CGparameter cgGetNamedParameter(CGprogram program, const char* name);
// CG_TRUE for a parameter of a program that still exists; any other value
// (null, a damaged or stale handle) is never read.
CGbool cgIsParameter(CGparameter parameter);
int cgGetParameterResourceIndex(CGparameter parameter);
CGresource cgGetParameterResource(CGparameter parameter);
unsigned cgGLGetTextureEnum(CGparameter parameter);

void cgGLSetParameter1f(CGparameter parameter, float x);
void cgGLSetParameter2fv(CGparameter parameter, const float* values);
void cgGLSetParameter3fv(CGparameter parameter, const float* values);
void cgGLSetParameter4fv(CGparameter parameter, const float* values);
void cgGLSetParameterArray1f(CGparameter parameter, long offset, long count, const float* values);
void cgGLSetParameterArray2f(CGparameter parameter, long offset, long count, const float* values);
void cgGLSetParameterArray3f(CGparameter parameter, long offset, long count, const float* values);
void cgGLSetParameterArray4f(CGparameter parameter, long offset, long count, const float* values);
void cgGLSetMatrixParameterfc(CGparameter parameter, const float* matrix);
void cgGLSetMatrixParameterArrayfc(CGparameter parameter, long offset, long count, const float* matrices);
void cgGLSetTextureParameter(CGparameter parameter, unsigned texture);
void cgGLEnableTextureParameter(CGparameter parameter);
void cgGLDisableTextureParameter(CGparameter parameter);
void cgGLSetParameterPointer(CGparameter parameter, int size, unsigned type, int stride, const void* pointer);
void cgGLEnableClientState(CGparameter parameter);
void cgGLDisableClientState(CGparameter parameter);

namespace kxcg {
// The recording double: installed for its lifetime.
class CgRecorder {
 public:
  CgRecorder();
  ~CgRecorder();
  CgRecorder(const CgRecorder&) = delete;
  CgRecorder& operator=(const CgRecorder&) = delete;
  std::vector<std::string> calls() const;
  size_t count(const std::string& prefix) const;
  void clear();
  // Makes the next compilation fail with this listing.
  void failNextCompile(const std::string& listing);
};
// The text the layer compiled for a program (after option and entry
// handling); empty for an unknown handle.
std::string CompiledSource(CGprogram program);
}  // namespace kxcg
