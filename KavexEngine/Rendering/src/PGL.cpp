// GL entry-point tables: live (GLEW), recording double and null.
#include "Kavex/Rendering/PGL.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

// Shared by the recorder and the null table: the null table answers exactly
// what the recorder answers, it only keeps no log.
struct DoubleState {
  std::mutex mutex;
  std::vector<std::string> log;
  std::string extensions;
  std::atomic<bool> recording{false};
  std::atomic<GLuint> nextName{1};
  // Buffer objects as far as mappings need them: the buffer bound to each
  // target, each buffer's data-store size (BufferData) and the block a
  // mapping of it hands out, as large as the store and kept until the
  // buffer is deleted or given a new store.
  struct alignas(16) Chunk {
    unsigned char bytes[16];
  };
  struct Buffer {
    size_t size = 0;
    std::vector<Chunk> block;
  };
  std::unordered_map<GLenum, GLuint> bound;
  std::unordered_map<GLuint, Buffer> buffers;
  // What a mapping of a buffer without a known store gets (a test that maps
  // names it never gave a store): one shared block of 64 KB.
  std::vector<Chunk> unsized = std::vector<Chunk>((1 << 16) / sizeof(Chunk));
};

DoubleState& Double() {
  static DoubleState* state = new DoubleState();  // outlives every static user
  return *state;
}

template <class T>
void AppendArgument(std::string& text, T value) {
  if constexpr (std::is_pointer_v<T>) {
    text += value ? "ptr" : "null";
  } else if constexpr (std::is_floating_point_v<T>) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    text += buffer;
  } else {
    text += std::to_string(static_cast<long long>(value));
  }
}

template <class... A>
void RecordCall(const char* name, A... arguments) {
  DoubleState& state = Double();
  if (!state.recording.load(std::memory_order_relaxed)) return;
  std::string text = name;
  text += '(';
  bool first = true;
  ((text += first ? "" : ",", first = false, AppendArgument(text, arguments)), ...);
  text += ')';
  PGLRecorder::Record(std::move(text));
}

template <class R>
R DefaultAnswer() {
  if constexpr (!std::is_void_v<R>) return R{};
}

#define KX_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define KX_GL_DOUBLE(ret, name, params, args)    \
  ret GLAPIENTRY Double##name params {           \
    RecordCall(#name KX_COMMA_ARGS args);        \
    return DefaultAnswer<ret>();                 \
  }
KX_GL_FUNCTIONS(KX_GL_DOUBLE)
#undef KX_GL_DOUBLE

// Entry points whose answers matter to callers.
void GLAPIENTRY DoubleGenNames(GLsizei n, GLuint* names) {
  for (GLsizei i = 0; i < n && names; ++i) names[i] = Double().nextName.fetch_add(1);
}
void GLAPIENTRY AnswerGenBuffers(GLsizei n, GLuint* names) {
  DoubleGenNames(n, names);
  RecordCall("GenBuffers", n, names ? names[0] : 0u);
}
void GLAPIENTRY AnswerGenFramebuffersEXT(GLsizei n, GLuint* names) {
  DoubleGenNames(n, names);
  RecordCall("GenFramebuffersEXT", n, names ? names[0] : 0u);
}
void GLAPIENTRY AnswerGenTextures(GLsizei n, GLuint* names) {
  DoubleGenNames(n, names);
  RecordCall("GenTextures", n, names ? names[0] : 0u);
}
void GLAPIENTRY AnswerGenRenderbuffersEXT(GLsizei n, GLuint* names) {
  DoubleGenNames(n, names);
  RecordCall("GenRenderbuffersEXT", n, names ? names[0] : 0u);
}
GLenum GLAPIENTRY AnswerCheckFramebufferStatusEXT(GLenum target) {
  RecordCall("CheckFramebufferStatusEXT", target);
  return GL_FRAMEBUFFER_COMPLETE_EXT;
}
void GLAPIENTRY AnswerBindBuffer(GLenum target, GLuint name) {
  RecordCall("BindBuffer", target, name);
  DoubleState& state = Double();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.bound[target] = name;
}
void GLAPIENTRY AnswerBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  RecordCall("BufferData", target, size, data, usage);
  DoubleState& state = Double();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto bound = state.bound.find(target);
  if (bound == state.bound.end() || bound->second == 0) return;
  DoubleState::Buffer& buffer = state.buffers[bound->second];
  buffer.size = size > 0 ? static_cast<size_t>(size) : 0;
  buffer.block.clear();
  buffer.block.shrink_to_fit();
  if (data != nullptr && buffer.size > 0) {
    buffer.block.resize((buffer.size + sizeof(DoubleState::Chunk) - 1) / sizeof(DoubleState::Chunk));
    std::memcpy(buffer.block.data(), data, buffer.size);
  }
}
void GLAPIENTRY AnswerDeleteBuffers(GLsizei n, const GLuint* names) {
  RecordCall("DeleteBuffers", n, names);
  DoubleState& state = Double();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (GLsizei i = 0; i < n && names; ++i) {
    state.buffers.erase(names[i]);
    for (auto& [target, name] : state.bound)
      if (name == names[i]) name = 0;
  }
}
// A block of the bound buffer's store size, kept with the buffer; the shared
// unsized block for a buffer whose store was never given (nothing bound, or a
// name without BufferData).
void* GLAPIENTRY AnswerMapBuffer(GLenum target, GLenum access) {
  RecordCall("MapBuffer", target, access);
  DoubleState& state = Double();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto bound = state.bound.find(target);
  if (bound == state.bound.end() || bound->second == 0) return state.unsized.data();
  auto buffer = state.buffers.find(bound->second);
  if (buffer == state.buffers.end()) return state.unsized.data();
  if (buffer->second.size == 0) return nullptr;  // a store of 0 bytes cannot be mapped
  std::vector<DoubleState::Chunk>& block = buffer->second.block;
  if (block.empty()) block.resize((buffer->second.size + sizeof(DoubleState::Chunk) - 1) / sizeof(DoubleState::Chunk));
  return block.data();
}
GLboolean GLAPIENTRY AnswerUnmapBuffer(GLenum target) {
  RecordCall("UnmapBuffer", target);
  return GL_TRUE;
}
const GLubyte* GLAPIENTRY AnswerGetString(GLenum name) {
  RecordCall("GetString", name);
  if (name != GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>("");
  return reinterpret_cast<const GLubyte*>(Double().extensions.c_str());
}
void GLAPIENTRY AnswerGetFloatv(GLenum name, GLfloat* values) {
  RecordCall("GetFloatv", name);
  if (!values) return;
  if (name == GL_POINT_SIZE_RANGE || name == GL_LINE_WIDTH_RANGE) {
    values[0] = 1.0f;
    values[1] = 64.0f;
  } else {
    values[0] = 0.0f;
  }
}
void GLAPIENTRY AnswerGetIntegerv(GLenum name, GLint* values) {
  RecordCall("GetIntegerv", name);
  if (values) values[0] = 0;
}
void GLAPIENTRY AnswerReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p) {
  RecordCall("ReadPixels", x, y, w, h, f, t, p);
}

PGLDispatch MakeDoubleTable() {
  PGLDispatch table{};
#define KX_GL_FILL(ret, name, params, args) table.name = Double##name;
  KX_GL_FUNCTIONS(KX_GL_FILL)
#undef KX_GL_FILL
  table.GenBuffers = AnswerGenBuffers;
  table.GenFramebuffersEXT = AnswerGenFramebuffersEXT;
  table.GenTextures = AnswerGenTextures;
  table.GenRenderbuffersEXT = AnswerGenRenderbuffersEXT;
  table.CheckFramebufferStatusEXT = AnswerCheckFramebufferStatusEXT;
  table.BindBuffer = AnswerBindBuffer;
  table.BufferData = AnswerBufferData;
  table.DeleteBuffers = AnswerDeleteBuffers;
  table.MapBuffer = AnswerMapBuffer;
  table.UnmapBuffer = AnswerUnmapBuffer;
  table.GetString = AnswerGetString;
  table.GetFloatv = AnswerGetFloatv;
  table.GetIntegerv = AnswerGetIntegerv;
  table.ReadPixels = AnswerReadPixels;
  return table;
}

const PGLDispatch& DoubleTable() {
  static const PGLDispatch table = MakeDoubleTable();
  return table;
}

std::atomic<const PGLDispatch*> s_installed{nullptr};
std::atomic<bool> s_samplerObjects{false};

}  // namespace

namespace PGL {

const PGLDispatch& Get() {
  const PGLDispatch* table = s_installed.load(std::memory_order_acquire);
  return table ? *table : DoubleTable();
}

void Install(const PGLDispatch* table) { s_installed.store(table, std::memory_order_release); }

const PGLDispatch* GetNullTable() { return &DoubleTable(); }

const PGLDispatch* LoadFromCurrentContext(std::string* error) {
  static PGLDispatch live{};
  glewExperimental = GL_TRUE;
  GLenum result = glewInit();
  // GLEW built for GLX answers "no GLX display" under an EGL context; the
  // core entry points are loaded all the same, so only a missing core fails.
  if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY) {
    if (error) *error = reinterpret_cast<const char*>(glewGetErrorString(result));
    return nullptr;
  }
#define KX_GL_LIVE(ret, name, params, args) live.name = gl##name;
  KX_GL_FUNCTIONS(KX_GL_LIVE)
#undef KX_GL_LIVE
  if (!live.BindBuffer || !live.MapBuffer || !live.GenFramebuffersEXT) {
    if (error) *error = "the GL driver lacks buffer or framebuffer objects";
    return nullptr;
  }
  s_samplerObjects.store(live.GenSamplers && live.DeleteSamplers && live.BindSampler && live.SamplerParameteri &&
                             live.SamplerParameterf,
                         std::memory_order_release);
  // Optional extensions (two-sided stencil, depth bounds, sampler objects)
  // that the driver lacks become calls that do nothing.
  const PGLDispatch& fallback = DoubleTable();
#define KX_GL_FALLBACK(ret, name, params, args) \
  if (!live.name) live.name = fallback.name;
  KX_GL_FUNCTIONS(KX_GL_FALLBACK)
#undef KX_GL_FALLBACK
  return &live;
}

bool HasSamplerObjects() { return s_samplerObjects.load(std::memory_order_acquire); }

bool HasExtension(const char* name) {
  if (!name) return false;
  const GLubyte* extensions = Get().GetString(GL_EXTENSIONS);
  return extensions && std::strstr(reinterpret_cast<const char*>(extensions), name) != nullptr;
}

}  // namespace PGL

PGLRecorder::PGLRecorder() = default;

PGLRecorder::~PGLRecorder() {
  if (!m_installed) return;
  Double().recording.store(false);
  PGL::Install(m_previous);
  std::lock_guard<std::mutex> lock(Double().mutex);
  Double().log.clear();
  Double().extensions.clear();
}

void PGLRecorder::install() {
  m_previous = s_installed.load();
  m_installed = true;
  PGL::Install(&DoubleTable());
  Double().recording.store(true);
}

void PGLRecorder::setExtensions(const std::string& extensions) {
  std::lock_guard<std::mutex> lock(Double().mutex);
  Double().extensions = extensions;
}

void PGLRecorder::Record(std::string text) {
  std::lock_guard<std::mutex> lock(Double().mutex);
  Double().log.push_back(std::move(text));
}

std::vector<std::string> PGLRecorder::calls() const {
  std::lock_guard<std::mutex> lock(Double().mutex);
  return Double().log;
}

std::vector<std::string> PGLRecorder::callsStartingWith(const std::string& prefix) const {
  std::vector<std::string> matching;
  for (const std::string& call : calls())
    if (call.compare(0, prefix.size(), prefix) == 0) matching.push_back(call);
  return matching;
}

void PGLRecorder::clear() {
  std::lock_guard<std::mutex> lock(Double().mutex);
  Double().log.clear();
}
