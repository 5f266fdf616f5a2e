#pragma once
// The one way the engine reaches OpenGL: a table of entry points.
//
// Every GL call of the rendering code goes through PGL::Get(), never through
// a GL symbol directly. Three tables exist:
//   - the live table, filled from GLEW once a context is current
//     (PGL::LoadFromCurrentContext);
//   - the recording double (PGLRecorder), which logs each call as text
//     ("Viewport(0,0,64,64)") for call-order tests and answers harmless values;
//   - the null table (PGL::GetNullTable), the same answers without a log, for
//     benchmarks and headless runs.
// A table is installed once by PGL::Install; the render-interface lock
// orders the calls, so the table itself carries no lock.
//
// GL types and constants come from GLEW's header.
#include <GL/glew.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// X(return type, name without "gl", parameter list, argument list)
#define KX_GL_FUNCTIONS(X)                                                                              \
  X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                              \
  X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                               \
  X(void, Enable, (GLenum cap), (cap))                                                                    \
  X(void, Disable, (GLenum cap), (cap))                                                                   \
  X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                         \
  X(void, ClearDepth, (GLdouble d), (d))                                                                  \
  X(void, ClearStencil, (GLint s), (s))                                                                   \
  X(void, Clear, (GLbitfield mask), (mask))                                                               \
  X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                  \
  X(void, DepthMask, (GLboolean flag), (flag))                                                            \
  X(void, DepthFunc, (GLenum func), (func))                                                               \
  X(void, BlendFunc, (GLenum s, GLenum d), (s, d))                                                        \
  X(void, BlendFuncSeparate, (GLenum sc, GLenum dc, GLenum sa, GLenum da), (sc, dc, sa, da))              \
  X(void, BlendColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                         \
  X(void, BlendEquationSeparate, (GLenum c, GLenum a), (c, a))                                            \
  X(void, AlphaFunc, (GLenum func, GLfloat ref), (func, ref))                                             \
  X(void, CullFace, (GLenum mode), (mode))                                                                \
  X(void, FrontFace, (GLenum mode), (mode))                                                               \
  X(void, PolygonMode, (GLenum face, GLenum mode), (face, mode))                                          \
  X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                \
  X(void, PointSize, (GLfloat size), (size))                                                              \
  X(void, LineWidth, (GLfloat width), (width))                                                            \
  X(void, ActiveTexture, (GLenum unit), (unit))                                                           \
  X(void, TexEnvi, (GLenum target, GLenum name, GLint value), (target, name, value))                      \
  X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                     \
  X(void, StencilMask, (GLuint mask), (mask))                                                             \
  X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                          \
  X(void, ActiveStencilFaceEXT, (GLenum face), (face))                                                    \
  X(void, DepthBoundsEXT, (GLclampd zmin, GLclampd zmax), (zmin, zmax))                                   \
  X(void, ShadeModel, (GLenum mode), (mode))                                                              \
  X(void, Hint, (GLenum target, GLenum mode), (target, mode))                                             \
  X(void, PixelStorei, (GLenum name, GLint value), (name, value))                                         \
  X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p),              \
    (x, y, w, h, f, t, p))                                                                                \
  X(void, GenBuffers, (GLsizei n, GLuint* names), (n, names))                                             \
  X(void, DeleteBuffers, (GLsizei n, const GLuint* names), (n, names))                                    \
  X(void, BindBuffer, (GLenum target, GLuint name), (target, name))                                       \
  X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                   \
    (target, size, data, usage))                                                                          \
  X(void*, MapBuffer, (GLenum target, GLenum access), (target, access))                                   \
  X(GLboolean, UnmapBuffer, (GLenum target), (target))                                                    \
  X(void, GenFramebuffersEXT, (GLsizei n, GLuint* names), (n, names))                                     \
  X(void, BindFramebufferEXT, (GLenum target, GLuint name), (target, name))                               \
  X(void, GenRenderbuffersEXT, (GLsizei n, GLuint* names), (n, names))                                    \
  X(void, DeleteRenderbuffersEXT, (GLsizei n, const GLuint* names), (n, names))                           \
  X(void, BindRenderbufferEXT, (GLenum target, GLuint name), (target, name))                              \
  X(void, RenderbufferStorageMultisampleEXT, (GLenum t, GLsizei samples, GLenum f, GLsizei w, GLsizei h), \
    (t, samples, f, w, h))                                                                                \
  X(void, FramebufferRenderbufferEXT, (GLenum t, GLenum point, GLenum rbt, GLuint name),                  \
    (t, point, rbt, name))                                                                                \
  X(void, FramebufferTexture2DEXT, (GLenum t, GLenum point, GLenum tt, GLuint name, GLint level),         \
    (t, point, tt, name, level))                                                                          \
  X(GLenum, CheckFramebufferStatusEXT, (GLenum target), (target))                                         \
  X(void, BlitFramebufferEXT,                                                                             \
    (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,              \
     GLbitfield mask, GLenum filter),                                                                     \
    (sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter))                                               \
  X(void, DrawBuffer, (GLenum mode), (mode))                                                              \
  X(void, DrawBuffersARB, (GLsizei n, const GLenum* buffers), (n, buffers))                               \
  X(void, ReadBuffer, (GLenum mode), (mode))                                                              \
  X(void, CopyTexSubImage2D, (GLenum t, GLint l, GLint xo, GLint yo, GLint x, GLint y, GLsizei w, GLsizei h), \
    (t, l, xo, yo, x, y, w, h))                                                                           \
  X(void, GenerateMipmapEXT, (GLenum target), (target))                                                   \
  X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                    \
  X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                   \
    (mode, count, type, indices))                                                                         \
  X(void, DrawRangeElements,                                                                              \
    (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices),             \
    (mode, start, end, count, type, indices))                                                             \
  X(void, GenTextures, (GLsizei n, GLuint* names), (n, names))                                            \
  X(void, DeleteTextures, (GLsizei n, const GLuint* names), (n, names))                                   \
  X(void, BindTexture, (GLenum target, GLuint name), (target, name))                                      \
  X(void, TexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))                \
  X(void, TexParameterf, (GLenum target, GLenum name, GLfloat value), (target, name, value))              \
  X(void, TexParameterfv, (GLenum target, GLenum name, const GLfloat* values), (target, name, values))    \
  X(void, TexImage2D,                                                                                     \
    (GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty, const void* p),      \
    (t, l, i, w, h, b, f, ty, p))                                                                         \
  X(void, TexImage3D,                                                                                     \
    (GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLsizei d, GLint b, GLenum f, GLenum ty,           \
     const void* p),                                                                                      \
    (t, l, i, w, h, d, b, f, ty, p))                                                                      \
  X(void, CompressedTexImage2D,                                                                           \
    (GLenum t, GLint l, GLenum i, GLsizei w, GLsizei h, GLint b, GLsizei size, const void* p),            \
    (t, l, i, w, h, b, size, p))                                                                          \
  X(void, CompressedTexImage3D,                                                                           \
    (GLenum t, GLint l, GLenum i, GLsizei w, GLsizei h, GLsizei d, GLint b, GLsizei size, const void* p), \
    (t, l, i, w, h, d, b, size, p))                                                                       \
  X(void, TexSubImage2D,                                                                                  \
    (GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum ty, const void* p),      \
    (t, l, x, y, w, h, f, ty, p))                                                                         \
  X(void, TexSubImage3D,                                                                                  \
    (GLenum t, GLint l, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLenum f, GLenum ty,  \
     const void* p),                                                                                      \
    (t, l, x, y, z, w, h, d, f, ty, p))                                                                   \
  X(void, CompressedTexSubImage3D,                                                                        \
    (GLenum t, GLint l, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLenum f,             \
     GLsizei size, const void* p),                                                                        \
    (t, l, x, y, z, w, h, d, f, size, p))                                                                 \
  X(void, GetCompressedTexImage, (GLenum t, GLint l, void* p), (t, l, p))                                 \
  X(void, GetTexImage, (GLenum t, GLint l, GLenum f, GLenum ty, void* p), (t, l, f, ty, p))               \
  X(void, GetFloatv, (GLenum name, GLfloat* values), (name, values))                                      \
  X(void, GetIntegerv, (GLenum name, GLint* values), (name, values))                                      \
  X(const GLubyte*, GetString, (GLenum name), (name))                                                     \
  X(GLenum, GetError, (), ())                                                                             \
  X(void, MatrixMode, (GLenum mode), (mode))                                                              \
  X(void, LoadIdentity, (), ())                                                                           \
  X(void, LoadMatrixf, (const GLfloat* m), (m))                                                           \
  X(void, Ortho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f),                \
    (l, r, b, t, n, f))                                                                                   \
  X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                            \
  X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* p), (size, type, stride, p)) \
  X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* p), (size, type, stride, p))  \
  X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* p),                      \
    (size, type, stride, p))                                                                              \
  X(void, SecondaryColorPointer, (GLint size, GLenum type, GLsizei stride, const void* p),                \
    (size, type, stride, p))                                                                              \
  X(void, EnableClientState, (GLenum array), (array))                                                     \
  X(void, DisableClientState, (GLenum array), (array))                                                    \
  X(void, ClientActiveTexture, (GLenum unit), (unit))                                                     \
  X(void, GenSamplers, (GLsizei n, GLuint* names), (n, names))                                            \
  X(void, DeleteSamplers, (GLsizei n, const GLuint* names), (n, names))                                   \
  X(void, BindSampler, (GLuint unit, GLuint sampler), (unit, sampler))                                    \
  X(void, SamplerParameteri, (GLuint sampler, GLenum name, GLint value), (sampler, name, value))          \
  X(void, SamplerParameterf, (GLuint sampler, GLenum name, GLfloat value), (sampler, name, value))        \
  X(void, Finish, (), ())

struct PGLDispatch {
#define KX_GL_MEMBER(ret, name, params, args) ret(GLAPIENTRY* name) params;
  KX_GL_FUNCTIONS(KX_GL_MEMBER)
#undef KX_GL_MEMBER
};

namespace PGL {
// The installed table (the null table until something else is installed).
const PGLDispatch& Get();
// Installs a table; the caller keeps it alive while it is installed.
void Install(const PGLDispatch* table);
// Runs glewInit for the current context and answers the live table, or null
// (with the reason in `error`) when GLEW cannot load.
const PGLDispatch* LoadFromCurrentContext(std::string* error);
// True when the context the live table was last loaded from has sampler
// objects (glGenSamplers, glDeleteSamplers, glBindSampler and the two
// parameter calls all found); false before any load.
bool HasSamplerObjects();
// No GL work at all; answers 0, null and empty strings; generated names count up.
const PGLDispatch* GetNullTable();
// True when the extension string of the installed table contains `name`
// (plain substring search; a null string or name counts as absent).
bool HasExtension(const char* name);
}  // namespace PGL

// The recording double: while it is installed, every GL call is appended to
// its log as "Name(arg,arg,...)" (integers in decimal, floats with %g,
// pointers as "ptr" or "null"). Generated names count up from 1; mapped
// buffers point at a zeroed scratch block; GetString answers the extension
// string given to the recorder; GetFloatv fills ranges with [1, 64].
class PGLRecorder {
 public:
  PGLRecorder();
  ~PGLRecorder();
  PGLRecorder(const PGLRecorder&) = delete;
  PGLRecorder& operator=(const PGLRecorder&) = delete;

  // Installs the recorder (remembering the previous table); the destructor
  // puts the previous table back.
  void install();
  void setExtensions(const std::string& extensions);

  std::vector<std::string> calls() const;
  // Calls whose text starts with `prefix` (for example "Scissor(").
  std::vector<std::string> callsStartingWith(const std::string& prefix) const;
  size_t count(const std::string& prefix) const { return callsStartingWith(prefix).size(); }
  void clear();

  // Used by the recording entry points.
  static void Record(std::string text);

 private:
  const PGLDispatch* m_previous = nullptr;
  bool m_installed = false;
};
