// The render interface's draws (GL buffers, instanced, client memory,
// fixed-function debug draws), vertex-stream binding with the instancing
// records, and the mapping of the dynamic-geometry buffers.
#include <algorithm>
#include <atomic>

#include <string_view>

#include "Kavex/Core/PResult.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"

namespace {

// Highest index into the mode table in PrimitiveMode. That function does no range check, so the
// draws that take a primitive code compare against this first.
constexpr uint32_t kMaxPrimitive = 5;

GLenum PrimitiveMode(uint32_t primitive) {
  // Codes 0 and 5 both select points.
  static const GLenum kModes[] = {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_POINTS};
  return kModes[primitive];
}

// Code 8 means 32-bit indices and 16 means 8-bit ones. Every other code falls through to 16-bit.
GLenum IndexType(uint32_t code) {
  if (code == 8) return GL_UNSIGNED_INT;
  if (code == 16) return GL_UNSIGNED_BYTE;
  return GL_UNSIGNED_SHORT;
}

// Vertex stream formats by data-type id 0-51 (52, unset, has none).
constexpr uint32_t kStreamTypeCount = 52;
int StreamComponents(uint32_t type) {
  // The first 48 ids form twelve blocks of four, one block per GL type, with 1 to 4 components
  // inside a block. Id 6 gives 6 % 4 + 1 = 3 components here and block 6 / 4 = 1 in StreamGLType,
  // so it is three half floats.
  if (type < 48) return static_cast<int>(type % 4) + 1;
  // Ids 48 to 51 break the pattern and are listed singly. The 12 and 16 are whole float counts,
  // larger than the 4 components one vertex attribute can hold.
  static const int kTail[] = {12, 16, 1, 0};
  return type < kStreamTypeCount ? kTail[type - 48] : 0;
}
GLenum StreamGLType(uint32_t type) {
  static const GLenum kBlocks[] = {GL_FLOAT, GL_HALF_FLOAT, GL_INT,   GL_UNSIGNED_SHORT,
                                   GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_BYTE, GL_INT,
                                   GL_SHORT, GL_BYTE,  GL_SHORT, GL_UNSIGNED_BYTE};
  if (type < 48) return kBlocks[type / 4];
  static const GLenum kTail[] = {GL_FLOAT, GL_FLOAT, GL_INT, GL_FLOAT};
  // Ids past the table still return a valid enum. The zero from StreamComponents is what marks
  // them as having no data.
  return type < kStreamTypeCount ? kTail[type - 48] : GL_FLOAT;
}

// Process-wide hook, shared by all render interfaces. While it is null, no stream counts as
// per-instance.
std::atomic<PRenderInterface::PerInstanceTest> s_perInstanceTest{nullptr};

void BindSamplerEntry(uint32_t unit, const PSamplerState* sampler) {
  // The entry point may be null, in which case the call does nothing. A null sampler binds object
  // 0, which hands filtering and wrapping back to the texture's own parameters.
  auto bind = PSamplerStateGL::GetEntryPoints().BindSampler;
  if (bind) bind(unit, sampler ? sampler->m_samplerObject : 0);
}

}  // namespace

int PRenderInterface::GetStreamComponents(uint32_t type) { return StreamComponents(type); }
uint32_t PRenderInterface::GetStreamGLType(uint32_t type) { return StreamGLType(type); }

// ---- instancing records

void PCgInstancingInfoGLList::reset() {
  // Chains the fixed array into one free list in index order. The last record ends the chain with
  // null, so no allocation happens after this.
  for (uint32_t i = 0; i < kRecordCount; ++i) {
    m_records[i] = PCgInstancingInfoGL();
    m_records[i].m_next = i + 1 < kRecordCount ? &m_records[i + 1] : nullptr;
  }
  m_free = &m_records[0];
  m_used = nullptr;
}

// Moves the head of the free list to the head of the used list, or returns null when none is free.
// Apart from the link, the record keeps the values of its previous use, so the caller must fill in
// every field.
PCgInstancingInfoGL* PCgInstancingInfoGLList::take() {
  PCgInstancingInfoGL* record = m_free;
  if (!record) return nullptr;
  m_free = record->m_next;
  record->m_next = m_used;
  m_used = record;
  return record;
}

void PCgInstancingInfoGLList::giveBack(PCgInstancingInfoGL* record) {
  // Walks the address of each link rather than the records, so unlinking the head needs no special
  // case. A record that is not in the used list is left alone, which makes a second return of the
  // same record harmless.
  for (PCgInstancingInfoGL** link = &m_used; *link; link = &(*link)->m_next) {
    if (*link != record) continue;
    *link = record->m_next;
    // The record's link now leads into the free list. A caller that is iterating over used records
    // must read m_next before calling this.
    record->m_next = m_free;
    m_free = record;
    return;
  }
}

uint32_t PCgInstancingInfoGLList::usedCount() const {
  uint32_t count = 0;
  for (const PCgInstancingInfoGL* record = m_used; record; record = record->m_next) ++count;
  return count;
}

// ---- draws from GL buffers

bool PRenderInterface::drawIndexed(uint32_t primitive, uint32_t count, PIndexDataBlockGL& block, uint32_t ringIndex) {
  if (primitive > kMaxPrimitive || !block.isCreated()) return false;
  // The ring index picks one of the block's GL buffers, and one past the end is refused before
  // anything is bound.
  if (ringIndex >= block.m_buffers.getCount()) return false;
  const uint32_t name = block.m_buffers[ringIndex].m_glBuffer;
  bindIndexBuffer(name);
  const PGLDispatch& gl = PGL::Get();
  // A buffer name of 0 draws nothing, since the offset below would then be read as a client memory
  // address. The result still comes from the GL error state.
  if (name != 0) {
    const GLenum type = IndexType(block.m_type);
    // With an index buffer bound, GL takes the pointer argument as a byte offset into that buffer.
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(block.offsetInIndexBuffer()));
    // Equal bounds give no useful vertex range, so the plain call is used. Otherwise the range
    // tells the driver which vertices the indices can touch.
    if (block.m_minimumIndex == block.m_maximumIndex)
      gl.DrawElements(PrimitiveMode(primitive), static_cast<GLsizei>(count), type, offset);
    else
      gl.DrawRangeElements(PrimitiveMode(primitive), block.m_minimumIndex, block.m_maximumIndex,
                           static_cast<GLsizei>(count), type, offset);
  }
  // GL keeps an error flag until it is read, so an error raised by an earlier call also makes this
  // return false.
  return gl.GetError() == GL_NO_ERROR;
}

namespace {
// Points every instancing record at its first instance.
void RewindInstancing(PCgInstancingInfoGLList& list) {
  // The cursor starts at the mapped base plus the stream's offset, and a record without a mapping
  // gets a null cursor. This must run before each instanced draw, because the previous one left
  // the cursors past its last instance.
  for (PCgInstancingInfoGL* record = list.used(); record; record = record->m_next)
    record->m_cursor = record->m_mappedBase ? record->m_mappedBase + record->m_offset : nullptr;
}
void SetInstanceConstants(PCgInstancingInfoGLList& list) {
  for (PCgInstancingInfoGL* record = list.used(); record; record = record->m_next) {
    if (!record->m_cursor) continue;
    // Loads four floats, 16 bytes, whatever the stream's type, then steps one stride. With offset
    // 32 and stride 64, instances 0, 1 and 2 read at bytes 32, 96 and 160 of the mapping.
    cgGLSetParameter4fv(record->m_parameter, reinterpret_cast<const float*>(record->m_cursor));
    record->m_cursor += record->m_stride;
  }
}
}  // namespace

// Instancing is emulated with one ordinary draw per instance, with the per-instance values set as
// Cg parameters before each. Zero instances draw nothing and return true.
bool PRenderInterface::drawArraysInstanced(uint32_t primitive, int32_t first, int32_t count, uint32_t instances) {
  RewindInstancing(m_instancing);
  bool result = true;
  for (uint32_t i = 0; i < instances; ++i) {
    SetInstanceConstants(m_instancing);
    // The draw stands on the left of && so that it still runs after an earlier instance has
    // failed. One failure makes the whole result false.
    result = drawArrays(primitive, first, count) && result;
  }
  return result;
}

bool PRenderInterface::drawIndexedInstanced(uint32_t primitive, uint32_t count, PIndexDataBlockGL& block,
                                            uint32_t ringIndex, uint32_t instances) {
  RewindInstancing(m_instancing);
  bool result = true;
  for (uint32_t i = 0; i < instances; ++i) {
    SetInstanceConstants(m_instancing);
    // As in drawArraysInstanced, a failed instance does not stop those after it.
    result = drawIndexed(primitive, count, block, ringIndex) && result;
  }
  return result;
}

// ---- draws from client memory

bool PRenderInterface::drawElementsClient(uint32_t primitive, uint32_t count, uint32_t typeCode,
                                          const void* indices) {
  if (primitive > kMaxPrimitive) return false;
  const PGLDispatch& gl = PGL::Get();
  if (indices) {
    // Buffer 0 must be bound here, or GL would treat the client pointer as an offset into
    // whichever index buffer was bound last.
    bindIndexBuffer(0);
    gl.DrawElements(PrimitiveMode(primitive), static_cast<GLsizei>(count), IndexType(typeCode), indices);
  }
  return gl.GetError() == GL_NO_ERROR;
}

bool PRenderInterface::drawRangeElementsClient(uint32_t primitive, uint32_t first, uint32_t last, uint32_t count,
                                               uint32_t typeCode, const void* indices) {
  if (primitive > kMaxPrimitive) return false;
  const PGLDispatch& gl = PGL::Get();
  if (indices) {
    bindIndexBuffer(0);
    // The caller promises that all indices lie within first to last. GL leaves the outcome
    // undefined for an index outside that range.
    gl.DrawRangeElements(PrimitiveMode(primitive), first, last, static_cast<GLsizei>(count), IndexType(typeCode),
                         indices);
  }
  return gl.GetError() == GL_NO_ERROR;
}

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Borrowed pointers for one draw, read before the call returns. Vertices and colors are four
// floats per vertex, null indices mean the vertices are taken in order, and a null matrix means
// identity.
struct ImmediateDraw {
  uint32_t primitive;
  const float* vertices;
  const float* colors;  // per vertex, or null
  const uint32_t* indices;
  uint32_t count;
  const float* matrix;
};
}  // namespace

namespace {
PResult DrawFromClientMemory(PRenderInterface& ri, const ImmediateDraw& draw, const float* solidColor) {
  const PGLDispatch& gl = PGL::Get();
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.MatrixMode(GL_PROJECTION);
  // The caller's matrix is the whole transform, because modelview was just set to identity. GL
  // reads it in column-major order.
  gl.LoadMatrixf(draw.matrix ? draw.matrix : kIdentity);
  // Both buffer bindings are cleared before the array pointers are set, since GL records the bound
  // vertex buffer at the time of each pointer call.
  ri.bindVertexBuffer(0);
  ri.bindIndexBuffer(0);

  // The blend and depth-mask changes below go straight to GL and leave s_currentStateGL untouched.
  // That record therefore still describes the state to put back after the draw.
  const uint32_t flags = s_currentStateGL.m_flags;
  // Any alpha other than exactly 1 counts as translucent, including values above 1 and NaN. Draws
  // with per-vertex colors pass no solid color and keep the current blend state.
  const bool translucent = solidColor && !(solidColor[3] == 1.0f);
  if (translucent) {
    gl.DepthMask(GL_FALSE);
    if (!(flags & kFlagBlend)) gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  if (solidColor) gl.Color4f(solidColor[0], solidColor[1], solidColor[2], solidColor[3]);

  gl.VertexPointer(4, GL_FLOAT, 0, draw.vertices);
  gl.EnableClientState(GL_VERTEX_ARRAY);
  if (draw.colors) {
    gl.ColorPointer(4, GL_FLOAT, 0, draw.colors);
    gl.EnableClientState(GL_COLOR_ARRAY);
  }
  if (draw.indices) {
    // The largest index closes the range for the draw, so indices {0, 2, 5} give 0 to 5. A count
    // of zero skips the search, because max_element on an empty range returns an end pointer that
    // must not be read.
    const uint32_t last = draw.count ? *std::max_element(draw.indices, draw.indices + draw.count) : 0;
    // Type code 8 selects 32-bit indices in IndexType, matching the uint32_t array.
    ri.drawRangeElementsClient(draw.primitive, 0, last, draw.count, 8, draw.indices);
  } else {
    ri.drawArrays(draw.primitive, 0, static_cast<int32_t>(draw.count));
  }
  if (draw.colors) gl.DisableClientState(GL_COLOR_ARRAY);
  gl.DisableClientState(GL_VERTEX_ARRAY);

  if (translucent) {
    const PShaderPassStateGL& state = s_currentStateGL;
    // Depth writes come back only if the record had them on. Otherwise the mask was already off
    // before this draw.
    if (flags & kFlagDepthWrite) gl.DepthMask(GL_TRUE);
    if (flags & kFlagBlend) {
      // The record keeps GL factors.
      if (state.m_blendSourceColor == state.m_blendSourceAlpha &&
          state.m_blendDestinationColor == state.m_blendDestinationAlpha)
        gl.BlendFunc(state.m_blendSourceColor, state.m_blendDestinationColor);
      else
        gl.BlendFuncSeparate(state.m_blendSourceColor, state.m_blendDestinationColor, state.m_blendSourceAlpha,
                             state.m_blendDestinationAlpha);
    } else {
      gl.Disable(GL_BLEND);
    }
  }
  return PE_NOERROR;
}
}  // namespace

PResult PRenderInterface::drawImmediate(uint32_t primitive, const float* vertices, const float* colors,
                                        const uint32_t* indices, uint32_t count, const float* matrix) {
  if (!vertices) return PE_NULL_POINTER;
  return DrawFromClientMemory(*this, {primitive, vertices, colors, indices, count, matrix}, nullptr);
}

PResult PRenderInterface::drawImmediateSolid(uint32_t primitive, const float* vertices, const float color[4],
                                             const uint32_t* indices, uint32_t count, const float* matrix) {
  if (!vertices) return PE_NULL_POINTER;
  static const float kWhite[4] = {1, 1, 1, 1};
  // A null color draws opaque white. Alpha 1 also keeps the draw off the translucent path.
  return DrawFromClientMemory(*this, {primitive, vertices, nullptr, indices, count, matrix}, color ? color : kWhite);
}

// ---- debug texture draws

namespace {
// Saves what the debug draws switch off; the destructor puts it back
// through the state setters (which keep s_currentStateGL in step).
struct DebugDrawState {
  explicit DebugDrawState(PRenderInterface& ri)
      : m_ri(ri),
        m_depthTest((s_currentStateGL.m_flags & kFlagDepthTest) != 0),
        m_cull((s_currentStateGL.m_flags & kFlagCull) != 0),
        m_depthFunc(s_currentStateGL.m_depthTestFunc),
        m_faceMode(s_currentStateGL.m_faceMode) {
    const PGLDispatch& gl = PGL::Get();
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // Positions run from 0 to 1 across the viewport with the origin at the bottom left, so a
    // rectangle from 0, 0 to 1, 1 fills it.
    gl.Ortho(0, 1, 0, 1, -1, 1);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    // Only the test is switched off. The comparison function is passed through unchanged.
    ri.setDepthTest(false, m_depthFunc);
    ri.setCullMode(0);
    // White leaves the texels unchanged where the texture is modulated by the current color.
    gl.Color4f(1, 1, 1, 1);
    // Both selectors are needed: one picks the unit for binding and enabling the texture, the
    // other the unit whose coordinate array is set.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.ClientActiveTexture(GL_TEXTURE0);
  }
  ~DebugDrawState() {
    // Back faces culled again, with the remembered winding.
    if (m_cull) m_ri.setCullMode(m_faceMode == 1 ? 1 : 2);
    m_ri.setDepthTest(m_depthTest, m_depthFunc);
    // GL_CW and GL_CCW are consecutive enums, so mode 0 gives clockwise and 1 counter-clockwise.
    // This comes after setCullMode so that the remembered winding is the one that stays, and the
    // record is then set to match.
    PGL::Get().FrontFace(GL_CW + m_faceMode);
    s_currentStateGL.m_faceMode = m_faceMode;
  }
  PRenderInterface& m_ri;
  bool m_depthTest;
  bool m_cull;
  uint8_t m_depthFunc;
  uint8_t m_faceMode;
};

template <class Texture>
uint32_t CurrentName(const Texture& texture) {
  // An out-of-range current index falls back to the first buffer. A texture with no buffers yields
  // name 0, GL's default texture.
  const uint32_t index = texture.m_currentBuffer < texture.m_buffers.getCount() ? texture.m_currentBuffer : 0;
  return texture.m_buffers.getCount() ? texture.m_buffers[index].m_glTexture : 0;
}

bool IsUnknownFormat(const PTextureCommonBase& texture) {
  const char* name = texture.getFormatName();
  return !name || std::string_view(name) == "UNKNOWN";
}

void DrawTexturedArrays(PRenderInterface& ri, GLenum mode, const float* positions, const float* coordinates,
                        int coordinateSize, int count) {
  const PGLDispatch& gl = PGL::Get();
  ri.bindVertexBuffer(0);
  ri.bindIndexBuffer(0);
  gl.EnableClientState(GL_VERTEX_ARRAY);
  gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.VertexPointer(2, GL_FLOAT, 0, positions);
  gl.TexCoordPointer(coordinateSize, GL_FLOAT, 0, coordinates);
  // The arrays live in client memory on the caller's stack, which works because GL has read them
  // by the time DrawArrays returns.
  gl.DrawArrays(mode, 0, count);
  gl.DisableClientState(GL_VERTEX_ARRAY);
  gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
}
}  // namespace

PResult PRenderInterface::drawDebugTexture(PTexture2D* texture, float left, float bottom, float right, float top,
                                           PSamplerState* sampler) {
  // The null check comes before the state guard, so a rejected call changes no GL state.
  if (!texture) return PE_NULL_POINTER;
  DebugDrawState saved(*this);
  const PGLDispatch& gl = PGL::Get();
  // GL textures are created on first use. A texture of unknown format is not created here and is
  // drawn with whatever name CurrentName finds.
  if (!IsUnknownFormat(*texture) && !texture->hasGLTexture()) texture->createGLTextures();
  const GLenum target = texture->m_glTarget ? texture->m_glTarget : GL_TEXTURE_2D;
  gl.Enable(target);
  gl.BindTexture(target, CurrentName(*texture));
  BindSamplerEntry(0, sampler);
  // Strip order is bottom left, bottom right, top left, top right, giving two triangles that share
  // the diagonal.
  const float positions[] = {left, bottom, right, bottom, left, top, right, top};
  const float coordinates[] = {0, 0, 1, 0, 0, 1, 1, 1};
  DrawTexturedArrays(*this, GL_TRIANGLE_STRIP, positions, coordinates, 2, 4);
  gl.Disable(target);
  gl.BindTexture(target, 0);
  // A bound sampler object overrides the parameters of any texture on its unit, so unit 0 is
  // released for later draws.
  BindSamplerEntry(0, nullptr);
  return PE_NOERROR;
}

PResult PRenderInterface::drawDebugCubeMap(PTextureCubeMap* texture, float left, float bottom, float right,
                                           float top, PSamplerState* sampler) {
  if (!texture) return PE_NULL_POINTER;
  DebugDrawState saved(*this);
  const PGLDispatch& gl = PGL::Get();
  if (!IsUnknownFormat(*texture) && !texture->hasGLTexture()) texture->createGLTextures();
  gl.Enable(GL_TEXTURE_CUBE_MAP);
  gl.BindTexture(GL_TEXTURE_CUBE_MAP, CurrentName(*texture));
  BindSamplerEntry(0, sampler);

  // Corners (bottom left, bottom right, top right, top left) of each face in
  // cube coordinates; faces in the order +X, -X, +Y, -Y, +Z, -Z.
  static const float kFaces[6][4][3] = {
      {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},       {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
      {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},       {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
      {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},       {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}};
  // The six faces fill a grid of three columns and two rows, starting at the bottom left.
  const float cellWidth = (right - left) / 3.0f;
  const float cellHeight = (top - bottom) / 2.0f;
  float positions[24 * 2];
  float coordinates[24 * 3];
  for (int face = 0; face < 6; ++face) {
    // For a rectangle 3 wide and 2 high at the origin, face 4 has column 4 % 3 = 1 and row 4 / 3 =
    // 1, so its cell starts at 1, 1.
    const float x0 = left + cellWidth * static_cast<float>(face % 3);
    const float y0 = bottom + cellHeight * static_cast<float>(face / 3);
    const float corners[4][2] = {{x0, y0}, {x0 + cellWidth, y0}, {x0 + cellWidth, y0 + cellHeight},
                                 {x0, y0 + cellHeight}};
    for (int corner = 0; corner < 4; ++corner) {
      const int vertex = face * 4 + corner;
      positions[vertex * 2] = corners[corner][0];
      positions[vertex * 2 + 1] = corners[corner][1];
      // Three coordinates per corner form the direction that looks up the cube map. They match the
      // corner order of the positions above.
      for (int axis = 0; axis < 3; ++axis) coordinates[vertex * 3 + axis] = kFaces[face][corner][axis];
    }
  }
  DrawTexturedArrays(*this, GL_QUADS, positions, coordinates, 3, 24);
  gl.Disable(GL_TEXTURE_CUBE_MAP);
  gl.BindTexture(GL_TEXTURE_CUBE_MAP, 0);
  BindSamplerEntry(0, nullptr);
  return PE_NOERROR;
}

// ---- vertex streams

void PRenderInterface::SetPerInstanceTest(PerInstanceTest test) { s_perInstanceTest.store(test); }

bool PRenderInterface::IsPerInstance(const PVertexStream& stream) {
  // The pointer is loaded once, so the null check and the call see the same function even if
  // another thread replaces it in between.
  PerInstanceTest test = s_perInstanceTest.load();
  return test && test(stream);
}

// Binds one vertex stream to a Cg parameter in one of two ways. Per-instance streams get an
// instancing record over a mapped buffer, which the instanced draws read on the CPU, while the
// others become ordinary vertex arrays. A record without a block or a stream is ignored.
void PRenderInterface::enableCgStream(CGparameter parameter, const PShaderParameterCaptureBufferStream& record) {
  const PDataBlockGL* block = record.m_dataBlock;
  const PVertexStream* stream = record.m_vertexStream;
  if (!block || !stream) return;
  const uint32_t buffer = block->isCreated() && record.m_bufferIndex < block->m_buffers.getCount()
                              ? block->m_buffers[record.m_bufferIndex].m_glBuffer
                              : 0;
  const uint32_t offsetInBuffer = block->m_offsetInBuffer;

  if (IsPerInstance(*stream)) {
    unsigned char* base = nullptr;
    // A GL buffer cannot be mapped twice at once, so a second per-instance stream in the same
    // buffer reuses the mapping of the record that owns it. The search comes before take(), which
    // would put a record with old field values at the head of this list.
    for (PCgInstancingInfoGL* used = m_instancing.used(); used && !base; used = used->m_next)
      if (used->m_ownedBuffer == buffer && used->m_mappedBase) base = used->m_mappedBase;
    PCgInstancingInfoGL* info = m_instancing.take();
    if (!info) {
      PTTYCallback::Printf(1, "All %u instancing records are in use: a per-instance stream is not bound\n",
                           PCgInstancingInfoGLList::kRecordCount);
      return;
    }
    info->m_parameter = parameter;
    // Zero marks a borrowed mapping. Only the record that mapped the buffer stores its name, and
    // disableCgStream unmaps by that name.
    info->m_ownedBuffer = 0;
    if (!base) {
      base = static_cast<unsigned char*>(mapVertexBuffer(buffer, GL_READ_ONLY));
      info->m_ownedBuffer = buffer;
    }
    info->m_mappedBase = base;
    info->m_cursor = base;
    info->m_stride = block->m_stride;
    info->m_type = stream->m_type;
    // Byte position of the first instance within the mapping: the stream's offset in its element
    // plus the block's offset in the buffer. RewindInstancing adds it to the base before drawing.
    info->m_offset = stream->m_offset + offsetInBuffer;
    return;
  }

  const CGresource resource = cgGetParameterResource(parameter);
  // Normals are passed as three components whatever the stream's type says.
  const int components = resource == CG_NORMAL0 ? 3 : StreamComponents(stream->m_type);
  const GLenum type = StreamGLType(stream->m_type);
  // With a GL buffer the pointer is an offset that includes the block's place in the buffer. For
  // buffer 0 the block offset is dropped and the stream's own offset is used alone.
  const uintptr_t base = buffer != 0 ? offsetInBuffer : 0;
  // Must come before the pointer calls, which capture the vertex buffer bound at that moment.
  bindVertexBuffer(buffer);
  const void* pointer = reinterpret_cast<const void*>(base + stream->m_offset);
  const GLsizei stride = static_cast<GLsizei>(block->m_stride);
  // The secondary color goes through its own GL array with three components. disableCgStream tests
  // the same resource, so the array enabled here is the one it turns off.
  if (resource == CG_COLOR1) {
    PGL::Get().SecondaryColorPointer(3, type, stride, pointer);
    PGL::Get().EnableClientState(GL_SECONDARY_COLOR_ARRAY);
  } else {
    cgGLSetParameterPointer(parameter, components, type, stride, pointer);
    cgGLEnableClientState(parameter);
  }
}

void PRenderInterface::disableCgStream(CGparameter parameter) {
  bool matched = false;
  PCgInstancingInfoGL* record = m_instancing.used();
  while (record) {
    // Read before giveBack, which relinks the record into the free list and would send this walk
    // there.
    PCgInstancingInfoGL* next = record->m_next;
    if (record->m_parameter == parameter) {
      matched = true;
      if (record->m_ownedBuffer) unmapVertexBuffer(record->m_ownedBuffer);
      m_instancing.giveBack(record);
    }
    record = next;
  }
  // A per-instance stream never enabled a client array, so once its record is returned there is
  // nothing more to turn off.
  if (matched) return;
  if (cgGetParameterResource(parameter) == CG_COLOR1)
    PGL::Get().DisableClientState(GL_SECONDARY_COLOR_ARRAY);
  else
    cgGLDisableClientState(parameter);
}

// ---- dynamic geometry buffers

bool PRenderInterface::mapDynamicBuffers(uint32_t index) {
  // There are two buffer pairs and only the low bit counts, so a running frame number can be
  // passed: 7 selects pair 1.
  index &= 1;
  void* vertices = mapVertexBuffer(m_dynamicVertexBuffers[index], GL_WRITE_ONLY);
  if (!vertices) return false;
  void* indices = mapIndexBuffer(m_dynamicIndexBuffers[index], GL_WRITE_ONLY);
  if (!indices) {
    // The pair is mapped as a whole or not at all. The members are written only after both
    // succeed, so a failure leaves them as they were.
    unmapVertexBuffer(m_dynamicVertexBuffers[index]);
    return false;
  }
  m_mappedVertexPointer = vertices;
  // Rounds the index pointer up to 16 bytes: an address ending in 0x04 moves to 0x10, and one
  // ending in 0x10 stays. Up to 15 bytes at the start of the buffer go unused, and index offsets
  // must count from the buffer's true start.
  m_mappedIndexPointer = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(indices) + 15) & ~uintptr_t{15});
  m_mappedPair = index;
  // Writing starts again at the beginning of the pair, so whatever the previous pass put there is
  // overwritten.
  m_dynamicVertexWriteOffset = 0;
  m_dynamicIndexWriteOffset = 0;
  return true;
}

// Pass the index that was given to mapDynamicBuffers. Unmapping goes by buffer name, so the
// rounded index pointer does not matter here.
void PRenderInterface::unmapDynamicBuffers(uint32_t index) {
  index &= 1;
  unmapVertexBuffer(m_dynamicVertexBuffers[index]);
  unmapIndexBuffer(m_dynamicIndexBuffers[index]);
  m_mappedVertexPointer = nullptr;
  m_mappedIndexPointer = nullptr;
}

// ---- a binding's streams

bool PCgBindingGL::enableStreams(PRenderInterface& ri, const PShaderParameterCaptureBufferLocation* streamLocations,
                                 uint32_t locationCount, const void* set3) const {
  // Having no locations or no parameter data counts as success with nothing bound.
  if (!streamLocations || !set3) return true;
  const uint32_t slots = m_streamsAndParameters.getCount();
  // Location i belongs to parameter slot i, and the shorter of the two lists sets the limit.
  for (uint32_t i = 0; i < locationCount && i < slots; ++i) {
    // Loaded offsets are input: one not aligned to a record names none.
    if (streamLocations[i].m_offset % alignof(PShaderParameterCaptureBufferStream)) continue;
    const auto& record = *reinterpret_cast<const PShaderParameterCaptureBufferStream*>(
        static_cast<const unsigned char*>(set3) + streamLocations[i].m_offset);
    const CGparameter parameter = m_streamsAndParameters[i].handle();
    // An incomplete record or an empty slot is skipped without failing the binding.
    if (!record.m_dataBlock || !record.m_vertexStream || !parameter) continue;
    // A block that has not been created stops the loop. Streams bound before it stay enabled until
    // disableStreams is called.
    if (!record.m_dataBlock->isCreated()) return false;
    ri.enableCgStream(parameter, record);
    if (!checkCgError()) return false;
  }
  return true;
}

// Pass the same location count as to enableStreams. Slots are chosen by handle alone, so this also
// covers ones that enableStreams skipped or never reached.
bool PCgBindingGL::disableStreams(PRenderInterface& ri, uint32_t locationCount) const {
  const uint32_t slots = m_streamsAndParameters.getCount();
  for (uint32_t i = 0; i < locationCount && i < slots; ++i)
    if (const CGparameter parameter = m_streamsAndParameters[i].handle()) ri.disableCgStream(parameter);
  return checkCgError();
}
