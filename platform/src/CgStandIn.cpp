// The shader-program layer over GLSL 1.20 (see kxcg/CgStandIn.h).
#include "kxcg/CgStandIn.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

// The listing holds the log of the latest failed compile or link, and a successful cgCreateProgram
// empties it.
struct _CGcontext {
  std::string listing;
  CGenum mode = CG_IMMEDIATE_PARAMETER_SETTING;
};

// One declared uniform or attribute. Its address is the CGparameter handle callers hold, so it is
// valid just as long as the program that owns it. Uniforms that are not samplers keep index 0,
// which means nothing for them.
struct _CGparameter {
  _CGprogram* program = nullptr;
  std::string name;
  std::string type;
  bool attribute = false;
  bool sampler = false;
  int index = 0;        // attribute location or texture unit
  int arraySize = 0;    // 0: not an array
  int components = 4;   // floats per element
  // Flat storage of element count times components floats, sized once when the source is parsed.
  // Store checks its range against that size.
  std::vector<float> values;
  bool hasValues = false;
  unsigned texture = 0;
};

struct _CGprogram {
  _CGcontext* context = nullptr;
  int id = 0;
  bool vertex = true;
  GLuint shader = 0;
  std::string source;
  std::vector<std::unique_ptr<_CGparameter>> parameters;
};

namespace {

// The linked GL program of one vertex and fragment pair. The program is 0 after a failed link and
// while recording.
struct Link {
  GLuint program = 0;
  std::map<std::string, GLint> locations;
};

// State shared by the whole layer. Helpers such as Note, Raise, UseBoundPair and Forget do not
// lock the mutex themselves, so their callers must hold it.
struct State {
  std::recursive_mutex mutex;
  std::vector<CGerror> errors;
  int nextId = 1;
  // Recording double.
  bool recording = false;
  std::vector<std::string> log;
  bool failNext = false;
  std::string failListing;
  // Bound programs and their linked pairs.
  _CGprogram* boundVertex = nullptr;
  _CGprogram* boundFragment = nullptr;
  // Either half of the key may be null, for a pair with one stage. Map nodes do not move when
  // others are inserted, which lets current point straight at a stored Link until that entry is
  // erased.
  std::map<std::pair<_CGprogram*, _CGprogram*>, Link> links;
  Link* current = nullptr;
  // The parameters of the programs that exist (cgIsParameter).
  std::set<const _CGparameter*> parameters;
};

State& S() {
  static State* state = new State();  // outlives static users
  return *state;
}

typedef std::lock_guard<std::recursive_mutex> Hold;

bool IsVertexProfile(CGprofile p) { return p == CG_PROFILE_VP20 || p == CG_PROFILE_VP30 || p == CG_PROFILE_ARBVP1; }
bool IsFragmentProfile(CGprofile p) {
  return p == CG_PROFILE_FP20 || p == CG_PROFILE_FP30 || p == CG_PROFILE_ARBFP1;
}

void Note(const std::string& text) {
  if (S().recording) S().log.push_back(text);
}
std::string Name(CGparameter p) { return p ? p->name : "null"; }
std::string Id(CGprogram p) { return p ? std::to_string(p->id) : "null"; }

int ComponentsOf(const std::string& type) {
  static const std::map<std::string, int> kSizes = {{"float", 1}, {"vec2", 2}, {"vec3", 3}, {"vec4", 4},
                                                    {"int", 1},   {"bool", 1}, {"mat2", 4}, {"mat3", 9},
                                                    {"mat4", 16}};
  auto it = kSizes.find(type);
  // Types missing from the table, samplers among them, count as four floats.
  return it == kSizes.end() ? 4 : it->second;
}

GLenum SamplerTarget(const std::string& type) {
  if (type == "samplerCube") return GL_TEXTURE_CUBE_MAP;
  if (type == "sampler3D") return GL_TEXTURE_3D;
  if (type == "sampler2DRect") return GL_TEXTURE_RECTANGLE;
  return GL_TEXTURE_2D;
}

// "uniform T name;", "uniform T name[N];", "attribute T name;" in order.
void ParseDeclarations(_CGprogram& program) {
  // The pattern takes one name per declaration and runs on the text before preprocessing. A list
  // such as "uniform float a, b;" does not match, nor does an array sized by a macro instead of
  // digits.
  static const std::regex kDeclaration(
      R"(\b(uniform|attribute)\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*;)");
  // Attributes and samplers are counted separately, in source order. For "attribute vec4 p;
  // uniform sampler2D a; uniform mat4 m; uniform sampler2D b;" p gets location 0, a gets unit 0
  // and b gets unit 1.
  int attributes = 0, samplers = 0;
  for (std::sregex_iterator it(program.source.begin(), program.source.end(), kDeclaration), end; it != end; ++it) {
    auto parameter = std::make_unique<_CGparameter>();
    parameter->program = &program;
    parameter->attribute = (*it)[1] == "attribute";
    parameter->type = (*it)[2];
    parameter->name = (*it)[3];
    parameter->arraySize = (*it)[4].matched ? std::max(0, std::atoi((*it)[4].str().c_str())) : 0;
    parameter->sampler = parameter->type.compare(0, 7, "sampler") == 0;
    parameter->components = ComponentsOf(parameter->type);
    if (parameter->attribute)
      parameter->index = attributes++;
    else if (parameter->sampler)
      parameter->index = samplers++;
    // A plain value is stored as one element, so a vec3 has 3 floats and a vec3[4] has 12, all
    // starting at zero.
    parameter->values.assign(static_cast<size_t>(std::max(1, parameter->arraySize) * parameter->components), 0.0f);
    // The set keeps the heap address, which stays the same when the unique_ptr moves into the
    // vector below.
    S().parameters.insert(parameter.get());
    program.parameters.push_back(std::move(parameter));
  }
}

// Options "-DNAME" / "-DNAME=VALUE" become #defines; the entry becomes main.
std::string BuildSource(const char* source, const char* entry, const char** arguments) {
  std::string text = source;
  // Our own version line goes first; one in the source is dropped.
  if (text.compare(0, 8, "#version") == 0) {
    // A source that is nothing but a version line without a newline leaves an empty text.
    size_t eol = text.find('\n');
    text = eol == std::string::npos ? std::string() : text.substr(eol + 1);
  }
  std::ostringstream out;
  out << "#version 120\n";
  for (const char** a = arguments; a && *a; ++a) {
    // Options other than -D are ignored, and so is a bare "-D". The split is at the first equals
    // sign: "-DLIGHTS=4" gives "#define LIGHTS 4", and "-DA=B=C" defines A as "B=C".
    if (std::strncmp(*a, "-D", 2) != 0 || (*a)[2] == '\0') continue;
    std::string define = *a + 2;
    size_t equals = define.find('=');
    if (equals == std::string::npos)
      out << "#define " << define << "\n";
    else
      out << "#define " << define.substr(0, equals) << " " << define.substr(equals + 1) << "\n";
  }
  // GLSL requires the entry point to be called main, so the preprocessor renames it. The define
  // covers the whole source, so other uses of that word change too.
  if (entry && *entry && std::strcmp(entry, "main") != 0) out << "#define " << entry << " main\n";
  // Restarts the line count after the added lines, so that line numbers in a compile log do not
  // shift with the number of defines.
  out << "#line 1\n" << text;
  return out.str();
}

void Raise(CGerror error) { S().errors.push_back(error); }

// Links (or finds) the program for the bound pair and makes it current.
void UseBoundPair() {
  // Linking is put off until a pair is first bound, because GLSL 1.20 links both stages into one
  // program while callers bind them one at a time. With both slots empty, GL goes back to having
  // no program in use.
  State& s = S();
  if (!s.boundVertex && !s.boundFragment) {
    s.current = nullptr;
    if (!s.recording) glUseProgram(0);
    return;
  }
  auto key = std::make_pair(s.boundVertex, s.boundFragment);
  auto found = s.links.find(key);
  // A failed link is cached as well, with program 0. Binding the same pair again then neither
  // retries the link nor raises a second error.
  if (found == s.links.end()) {
    Link link;
    if (!s.recording) {
      link.program = glCreateProgram();
      for (_CGprogram* stage : {s.boundVertex, s.boundFragment})
        if (stage && stage->shader) glAttachShader(link.program, stage->shader);
      // Attribute locations take effect at link time, so they are bound before glLinkProgram. This
      // makes the indexes from ParseDeclarations the real locations, and the attribute calls can
      // use them without asking GL.
      if (s.boundVertex)
        for (auto& p : s.boundVertex->parameters)
          if (p->attribute) glBindAttribLocation(link.program, static_cast<GLuint>(p->index), p->name.c_str());
      glLinkProgram(link.program);
      GLint linked = 0;
      glGetProgramiv(link.program, GL_LINK_STATUS, &linked);
      if (!linked) {
        char log[2048] = {0};
        glGetProgramInfoLog(link.program, sizeof log, nullptr, log);
        // The two stages may come from different contexts, so the log goes to the context of both.
        for (_CGprogram* stage : {s.boundVertex, s.boundFragment})
          if (stage) stage->context->listing = log;
        Raise(CG_COMPILER_ERROR);
        glDeleteProgram(link.program);
        link.program = 0;
      }
    }
    found = s.links.emplace(key, std::move(link)).first;
  }
  s.current = &found->second;
  if (s.recording) return;
  glUseProgram(s.current->program);
  // After a failed link, program 0 is in use and has no uniforms to set.
  if (!s.current->program) return;
  // Sampler units follow declaration order.
  for (_CGprogram* stage : {s.boundVertex, s.boundFragment}) {
    if (!stage) continue;
    for (auto& p : stage->parameters)
      if (p->sampler) {
        // glUniform1i acts on the program in use, so this has to follow glUseProgram. The location
        // is -1 for a sampler the linker dropped as unused, and that one is skipped.
        GLint location = glGetUniformLocation(s.current->program, p->name.c_str());
        if (location >= 0) glUniform1i(location, p->index);
      }
  }
}

GLint LocationOf(Link& link, const std::string& name) {
  auto it = link.locations.find(name);
  if (it != link.locations.end()) return it->second;
  GLint location = glGetUniformLocation(link.program, name.c_str());
  // A location of -1 is cached too, so unused uniforms are not looked up again on later updates.
  link.locations.emplace(name, location);
  return location;
}

// Writes to the program in use, so the link passed in must be the current one, as
// cgUpdateProgramParameters ensures.
void SendValue(Link& link, const _CGparameter& p) {
  const GLint location = LocationOf(link, p.name);
  if (location < 0) return;
  const GLsizei count = std::max(1, p.arraySize);
  const float* v = p.values.data();
  // Matrices are picked by type name before the component count is consulted, because a mat2 has
  // four floats like a vec4 and would otherwise go out through glUniform4fv. GL_FALSE means the
  // floats are already in column order.
  if (p.type == "mat4")
    glUniformMatrix4fv(location, count, GL_FALSE, v);
  else if (p.type == "mat3")
    glUniformMatrix3fv(location, count, GL_FALSE, v);
  else if (p.type == "mat2")
    glUniformMatrix2fv(location, count, GL_FALSE, v);
  else if (p.components == 1)
    glUniform1fv(location, count, v);
  else if (p.components == 2)
    glUniform2fv(location, count, v);
  else if (p.components == 3)
    glUniform3fv(location, count, v);
  else
    glUniform4fv(location, count, v);
}

// The common path of the value setters. It writes to the parameter's own copy, and uniforms reach
// GL later through cgUpdateProgramParameters, while attributes are sent here at once. The argument
// given is the number of floats the caller supplies per element.
void Store(CGparameter p, long offset, long count, int given, const float* values, const char* call) {
  Hold hold(S().mutex);
  Note(std::string(call) + "(" + Name(p) + ")");
  if (!p || !values) {
    Raise(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  const long elements = std::max(1, p->arraySize);
  // Offset and count are in elements, not floats. A parameter that is not an array has one
  // element, so offset 0 with count 1 fits and offset 1 with count 1 is refused before anything is
  // written.
  if (offset < 0 || count < 0 || offset + count > elements) {
    Raise(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  // Source and destination may differ in width. Four floats given to a vec3 lose the last one,
  // while two given to a vec4 leave its other two floats as they were. Writing element 2 of a vec3
  // array fills floats 6 to 8.
  const int copied = std::min(given, p->components);
  for (long e = 0; e < count; ++e)
    std::copy(values + e * given, values + e * given + copied, p->values.begin() + (offset + e) * p->components);
  p->hasValues = true;
  // A vertex input given a value takes it at once as the attribute's
  // constant, which draws read while its array is off (per-instance inputs).
  if (p->attribute && !S().recording) {
    // Components not supplied take GL's usual defaults: two floats 3 and 5 become (3, 5, 0, 1).
    // Longer input is cut to four floats.
    float constant[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(values, values + std::min(given, 4), constant);
    glVertexAttrib4fv(static_cast<GLuint>(p->index), constant);
  }
}

// Removes every reference the shared state holds to a program, and has to run before the program
// is deleted. Its links go whichever stage it filled, and its parameters leave the set, so
// cgIsParameter then answers false for their old handles.
void Forget(_CGprogram* program) {
  State& s = S();
  for (auto it = s.links.begin(); it != s.links.end();) {
    if (it->first.first == program || it->first.second == program) {
      if (!s.recording && it->second.program) glDeleteProgram(it->second.program);
      // Cleared before the erase, since current points into the entry about to go.
      if (s.current == &it->second) s.current = nullptr;
      it = s.links.erase(it);
    } else {
      ++it;
    }
  }
  if (s.boundVertex == program) s.boundVertex = nullptr;
  if (s.boundFragment == program) s.boundFragment = nullptr;
  for (const auto& p : program->parameters) s.parameters.erase(p.get());
}

}  // namespace

CGcontext cgCreateContext() {
  Hold hold(S().mutex);
  Note("cgCreateContext()");
  return new _CGcontext();
}

void cgDestroyContext(CGcontext context) {
  Hold hold(S().mutex);
  Note("cgDestroyContext()");
  // Programs are not destroyed along with their context, yet keep a plain pointer to it that a
  // failed link writes through. Destroy the programs first.
  delete context;
}

void cgSetParameterSettingMode(CGcontext context, CGenum mode) {
  Hold hold(S().mutex);
  Note("cgSetParameterSettingMode(" + std::to_string(mode) + ")");
  if (context) context->mode = mode;
}

void cgGLSetDebugMode(CGbool debug) {
  Hold hold(S().mutex);
  Note("cgGLSetDebugMode(" + std::to_string(debug) + ")");
}

// Builds and compiles one stage and returns a program that the caller owns until cgDestroyProgram.
// Every failure returns null and queues an error for cgGetError; compile failures also leave their
// log in the context's listing.
CGprogram cgCreateProgram(CGcontext context, CGenum sourceKind, const char* source, CGprofile profile,
                          const char* entry, const char** arguments) {
  Hold hold(S().mutex);
  State& s = S();
  std::string args;
  for (const char** a = arguments; a && *a; ++a) args += std::string(args.empty() ? "" : " ") + *a;
  Note("cgCreateProgram(" + std::to_string(profile) + "," + (entry ? entry : "null") + ",[" + args + "])");
  if (!context) {
    Raise(CG_INVALID_CONTEXT_HANDLE_ERROR);
    return nullptr;
  }
  if (sourceKind != CG_SOURCE || !source || (!IsVertexProfile(profile) && !IsFragmentProfile(profile))) {
    Raise(CG_INVALID_PARAMETER_ERROR);
    return nullptr;
  }
  auto program = std::make_unique<_CGprogram>();
  program->context = context;
  program->vertex = IsVertexProfile(profile);
  program->source = BuildSource(source, entry, arguments);
  // A failure asked for by the recorder is used up by the first request that passes the checks
  // above, so a call with bad arguments does not consume it.
  if (s.failNext) {
    s.failNext = false;
    context->listing = s.failListing;
    Raise(CG_COMPILER_ERROR);
    return nullptr;
  }
  if (!s.recording) {
    program->shader = glCreateShader(program->vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = program->source.c_str();
    glShaderSource(program->shader, 1, &text, nullptr);
    glCompileShader(program->shader);
    GLint compiled = 0;
    glGetShaderiv(program->shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
      char log[4096] = {0};
      glGetShaderInfoLog(program->shader, sizeof log, nullptr, log);
      context->listing = log;
      // Deleted by hand because _CGprogram has no destructor that would free the GL shader; the
      // unique_ptr releases just the memory.
      glDeleteShader(program->shader);
      Raise(CG_COMPILER_ERROR);
      return nullptr;
    }
  }
  context->listing.clear();
  ParseDeclarations(*program);
  // Failed creations use up no id, so the ids in the log count the programs actually made.
  program->id = s.nextId++;
  return program.release();
}

void cgDestroyProgram(CGprogram program) {
  Hold hold(S().mutex);
  Note("cgDestroyProgram(" + Id(program) + ")");
  // Null is ignored without an error here, whereas binding or loading a null program raises one.
  if (!program) return;
  Forget(program);
  if (!S().recording && program->shader) glDeleteShader(program->shader);
  delete program;
}

const char* cgGetLastListing(CGcontext context) { return context ? context->listing.c_str() : nullptr; }

CGerror cgGetError() {
  Hold hold(S().mutex);
  State& s = S();
  if (s.errors.empty()) return CG_NO_ERROR;
  // Errors come out oldest first, one per call. To empty the queue, call until CG_NO_ERROR is
  // returned.
  CGerror error = s.errors.front();
  s.errors.erase(s.errors.begin());
  return error;
}

const char* cgGetErrorString(CGerror error) {
  switch (error) {
    case CG_NO_ERROR: return "CG ERROR : No error has occurred.";
    case CG_COMPILER_ERROR: return "CG ERROR : The compile returned an error.";
    case CG_INVALID_PARAMETER_ERROR: return "CG ERROR : Invalid parameter handle.";
    case CG_INVALID_PROGRAM_HANDLE_ERROR: return "CG ERROR : Invalid program handle.";
    case CG_INVALID_CONTEXT_HANDLE_ERROR: return "CG ERROR : Invalid context handle.";
    default: return "CG ERROR : Unknown error.";
  }
}

CGbool cgGLIsProfileSupported(CGprofile profile) {
  return IsVertexProfile(profile) || IsFragmentProfile(profile) ? CG_TRUE : CG_FALSE;
}

CGprofile cgGLGetLatestProfile(CGGLenum profileClass) {
  if (profileClass == CG_GL_VERTEX) return CG_PROFILE_ARBVP1;
  if (profileClass == CG_GL_FRAGMENT) return CG_PROFILE_ARBFP1;
  return CG_PROFILE_UNKNOWN;
}

void cgGLEnableProfile(CGprofile profile) {
  Hold hold(S().mutex);
  Note("cgGLEnableProfile(" + std::to_string(profile) + ")");
  // Enabling a profile changes no GL state. It just rejects unknown profiles, since binding a
  // program is what puts it to use.
  if (!cgGLIsProfileSupported(profile)) Raise(CG_INVALID_PARAMETER_ERROR);
}

void cgGLDisableProfile(CGprofile profile) {
  Hold hold(S().mutex);
  Note("cgGLDisableProfile(" + std::to_string(profile) + ")");
}

void cgGLLoadProgram(CGprogram program) {
  Hold hold(S().mutex);
  Note("cgGLLoadProgram(" + Id(program) + ")");
  // Nothing is left to load at this point: the shader was compiled in cgCreateProgram and is
  // linked when its pair is first bound.
  if (!program) Raise(CG_INVALID_PROGRAM_HANDLE_ERROR);
}

void cgGLBindProgram(CGprogram program) {
  Hold hold(S().mutex);
  Note("cgGLBindProgram(" + Id(program) + ")");
  if (!program) {
    Raise(CG_INVALID_PROGRAM_HANDLE_ERROR);
    return;
  }
  (program->vertex ? S().boundVertex : S().boundFragment) = program;
  // The other stage's slot is kept. Binding a vertex program and then a fragment program from an
  // empty state therefore goes through two pairs, first the vertex program alone and then both.
  UseBoundPair();
}

void cgGLUnbindProgram(CGprofile profile) {
  Hold hold(S().mutex);
  Note("cgGLUnbindProgram(" + std::to_string(profile) + ")");
  // The profile just selects a slot, so any vertex profile releases the bound vertex program. The
  // remaining stage is then used alone, through its own link.
  if (IsVertexProfile(profile))
    S().boundVertex = nullptr;
  else if (IsFragmentProfile(profile))
    S().boundFragment = nullptr;
  UseBoundPair();
}

void cgUpdateProgramParameters(CGprogram program) {
  Hold hold(S().mutex);
  State& s = S();
  Note("cgUpdateProgramParameters(" + Id(program) + ")");
  if (!program) {
    Raise(CG_INVALID_PROGRAM_HANDLE_ERROR);
    return;
  }
  // Values are sent to the linked program in use, so the program must be bound first. Otherwise
  // the call does nothing and the values wait in the parameters. GL keeps uniforms per linked
  // program, so call this again after binding a different pair.
  if (s.recording || !s.current || !s.current->program) return;
  if (program != s.boundVertex && program != s.boundFragment) return;
  // Attributes were already sent by Store and sampler units by UseBoundPair. A uniform that was
  // not given a value keeps what GL holds for it.
  for (auto& p : program->parameters)
    if (!p->attribute && !p->sampler && p->hasValues) SendValue(*s.current, *p);
}

CGparameter cgGetNamedParameter(CGprogram program, const char* name) {
  Hold hold(S().mutex);
  if (!program || !name) return nullptr;
  for (auto& p : program->parameters)
    if (p->name == name) return p.get();
  return nullptr;
}

CGbool cgIsParameter(CGparameter parameter) {
  Hold hold(S().mutex);
  // The handle is compared by address and not dereferenced, so a handle to a destroyed parameter
  // may be passed.
  return parameter && S().parameters.count(parameter) ? CG_TRUE : CG_FALSE;
}

// The answer 0 is also given for null and for parameters that are not attributes, so it does not
// by itself mean the first attribute.
int cgGetParameterResourceIndex(CGparameter parameter) { return parameter && parameter->attribute ? parameter->index : 0; }

CGresource cgGetParameterResource(CGparameter parameter) {
  if (!parameter) return CG_UNDEFINED;
  return parameter->attribute ? CG_ATTR0 + parameter->index : CG_UNDEFINED;
}

unsigned cgGLGetTextureEnum(CGparameter parameter) {
  return parameter && parameter->sampler ? GL_TEXTURE0 + static_cast<unsigned>(parameter->index) : 0u;
}

void cgGLSetParameter1f(CGparameter p, float x) { Store(p, 0, 1, 1, &x, "cgGLSetParameter1f"); }
void cgGLSetParameter2fv(CGparameter p, const float* v) { Store(p, 0, 1, 2, v, "cgGLSetParameter2fv"); }
void cgGLSetParameter3fv(CGparameter p, const float* v) { Store(p, 0, 1, 3, v, "cgGLSetParameter3fv"); }
void cgGLSetParameter4fv(CGparameter p, const float* v) { Store(p, 0, 1, 4, v, "cgGLSetParameter4fv"); }
void cgGLSetParameterArray1f(CGparameter p, long o, long n, const float* v) {
  Store(p, o, n, 1, v, "cgGLSetParameterArray1f");
}
void cgGLSetParameterArray2f(CGparameter p, long o, long n, const float* v) {
  Store(p, o, n, 2, v, "cgGLSetParameterArray2f");
}
void cgGLSetParameterArray3f(CGparameter p, long o, long n, const float* v) {
  Store(p, o, n, 3, v, "cgGLSetParameterArray3f");
}
void cgGLSetParameterArray4f(CGparameter p, long o, long n, const float* v) {
  Store(p, o, n, 4, v, "cgGLSetParameterArray4f");
}
void cgGLSetMatrixParameterfc(CGparameter p, const float* m) { Store(p, 0, 1, 16, m, "cgGLSetMatrixParameterfc"); }
void cgGLSetMatrixParameterArrayfc(CGparameter p, long o, long n, const float* m) {
  Store(p, o, n, 16, m, "cgGLSetMatrixParameterArrayfc");
}

void cgGLSetTextureParameter(CGparameter parameter, unsigned texture) {
  Hold hold(S().mutex);
  Note("cgGLSetTextureParameter(" + Name(parameter) + "," + std::to_string(texture) + ")");
  if (!parameter || !parameter->sampler) {
    Raise(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  // Just remembers the texture; cgGLEnableTextureParameter does the binding. Changing it while
  // enabled has no effect on GL until the next enable.
  parameter->texture = texture;
}

namespace {
void BindTextureUnit(CGparameter parameter, unsigned texture, const char* call) {
  Hold hold(S().mutex);
  Note(std::string(call) + "(" + Name(parameter) + ")");
  if (!parameter || !parameter->sampler) {
    Raise(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  if (S().recording) return;
  // A sampler with index 2 binds on GL_TEXTURE2. Unit 0 is made active again afterwards, so that
  // later texture calls which do not choose a unit act on that one.
  glActiveTexture(GL_TEXTURE0 + static_cast<unsigned>(parameter->index));
  glBindTexture(SamplerTarget(parameter->type), texture);
  glActiveTexture(GL_TEXTURE0);
}
}  // namespace

void cgGLEnableTextureParameter(CGparameter parameter) {
  // Null is tested before the field is read, and BindTextureUnit then raises the error for it.
  BindTextureUnit(parameter, parameter ? parameter->texture : 0, "cgGLEnableTextureParameter");
}
void cgGLDisableTextureParameter(CGparameter parameter) {
  // Binds texture 0 on the unit but leaves the remembered texture in place, so enabling again
  // restores it.
  BindTextureUnit(parameter, 0, "cgGLDisableTextureParameter");
}

void cgGLSetParameterPointer(CGparameter parameter, int size, unsigned type, int stride, const void* pointer) {
  Hold hold(S().mutex);
  Note("cgGLSetParameterPointer(" + Name(parameter) + "," + std::to_string(size) + "," + std::to_string(type) + "," +
       std::to_string(stride) + ")");
  if (!parameter || !parameter->attribute) {
    Raise(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  if (S().recording) return;
  // Unsigned bytes are scaled to the range 0 to 1, so a colour byte of 255 reaches the shader as
  // 1.0. Other types keep their numeric value.
  const GLboolean normalized = type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE;
  glVertexAttribPointer(static_cast<GLuint>(parameter->index), size, type, normalized, stride, pointer);
}

void cgGLEnableClientState(CGparameter parameter) {
  Hold hold(S().mutex);
  Note("cgGLEnableClientState(" + Name(parameter) + ")");
  if (!parameter || !parameter->attribute) {
    Raise(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  // With the array on, draws read the data set by cgGLSetParameterPointer. With it off, they read
  // the constant that Store last gave the attribute.
  if (!S().recording) glEnableVertexAttribArray(static_cast<GLuint>(parameter->index));
}

void cgGLDisableClientState(CGparameter parameter) {
  Hold hold(S().mutex);
  Note("cgGLDisableClientState(" + Name(parameter) + ")");
  if (!parameter || !parameter->attribute) {
    Raise(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  if (!S().recording) glDisableVertexAttribArray(static_cast<GLuint>(parameter->index));
}

namespace kxcg {

CgRecorder::CgRecorder() {
  Hold hold(S().mutex);
  // Recording applies to the whole process: from here on, calls are logged and GL is left alone
  // until the recorder is destroyed. Ids restart at 1 so that logged calls look the same in each
  // run.
  S().recording = true;
  S().nextId = 1;
  S().log.clear();
  S().errors.clear();
}

CgRecorder::~CgRecorder() {
  Hold hold(S().mutex);
  S().recording = false;
  S().log.clear();
  S().errors.clear();
  // Links made while recording carry program 0. If they were kept, a later real bind of the same
  // pair would find one and treat it as a failed link.
  S().links.clear();
  S().current = nullptr;
  S().boundVertex = S().boundFragment = nullptr;
  S().failNext = false;
}

std::vector<std::string> CgRecorder::calls() const {
  Hold hold(S().mutex);
  return S().log;
}

size_t CgRecorder::count(const std::string& prefix) const {
  Hold hold(S().mutex);
  return static_cast<size_t>(std::count_if(S().log.begin(), S().log.end(), [&](const std::string& line) {
    // This is a prefix match, so "cgGLSetParameter" also counts cgGLSetParameterPointer lines. Add
    // the opening bracket to count one call exactly.
    return line.compare(0, prefix.size(), prefix) == 0;
  }));
}

void CgRecorder::clear() {
  Hold hold(S().mutex);
  S().log.clear();
}

void CgRecorder::failNextCompile(const std::string& listing) {
  Hold hold(S().mutex);
  S().failNext = true;
  S().failListing = listing;
}

// Returns the text after BuildSource, with the version line, defines and entry rename, rather than
// what the caller passed in.
std::string CompiledSource(CGprogram program) { return program ? program->source : std::string(); }

}  // namespace kxcg
