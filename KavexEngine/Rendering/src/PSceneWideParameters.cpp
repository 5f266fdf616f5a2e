// Scene-wide parameters: the eighteen definitions and the ring of buffers.
#include "Kavex/Rendering/PSceneWideParameters.h"

#include <atomic>
#include <cstring>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PShaderParameterLayout.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PWorldMatrix.h"

// Keeps the per-view shader values in a ring of equally sized buffers. initialize must run first:
// it turns the row table into laid-out definitions and allocates the ring. update then packs its
// camera, viewport and ambient inputs into a key and hands back the current buffer if the key
// matches. Otherwise it waits for the next buffer to come free and writes the parameters at the
// offsets in the definitions. One lock guards the current index, the keys and the filling, while
// the in-use counts are atomic because they change outside that lock.
PClassDescriptor* PSceneWideParameterBuffer::GetClassDescriptor() {
  static PClassDescriptorConcrete<PSceneWideParameterBuffer> descriptor("PSceneWideParameterBuffer",
                                                                        PParameterBufferBase::GetClassDescriptor());
  return &descriptor;
}
void PSceneWideParameterBuffer::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  d->setBound();
}
// The count is a plain integer in the buffer memory, so both accessors go through atomic_ref.
// update polls this value and takes a buffer over only at zero.
int32_t PSceneWideParameterBuffer::inUseCount() const {
  return std::atomic_ref<const int32_t>(*reinterpret_cast<const int32_t*>(&m_inUseCount)).load();
}
// A positive delta holds the buffer and a negative one gives it back. The two must balance, or
// update never sees zero again and ends up refusing the view.
void PSceneWideParameterBuffer::addInUse(int32_t delta) {
  std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(&m_inUseCount)).fetch_add(delta);
}

// Compares bits, not numbers: 0.0 and -0.0 count as different, and a NaN equals a NaN with the
// same bits. A false mismatch only costs a refill.
bool PSceneWideParametersKey::operator==(const PSceneWideParametersKey& other) const {
  return std::memcmp(m_values, other.m_values, sizeof(m_values)) == 0;
}

namespace {

struct Row {
  const char* name;
  uint8_t dataType;
};
// The position of a row is its parameter type: initialize stores the index and update switches on
// it. Moving or inserting a row therefore means renumbering the cases there; EyePosWS is row 1 and
// is written by case 1.
const Row kRows[PSceneWideParameters::kParameterCount] = {
    {"EyeDirWS", 3},           {"EyePosWS", 3},
    {"Proj", 49},              {"View", 49},
    {"ViewInv", 49},           {"ViewInvTranspose", 49},
    {"ViewProj", 49},          {"NearFarPlane", 1},
    {"NearTimesFarPlane", 0},  {"FarMinusNearPlane", 0},
    {"FarMinusNearInv", 0},    {"AspectRatio", 0},
    {"ViewportWidthHeight", 1}, {"ViewportWidthHeightInv", 1},
    {"ScreenWidthHeight", 1},  {"ScreenWidthHeightInv", 1},
    {"GlobalAmbientColor", 2}, {"DitherNoiseTexture", 52},
};

// The static records and the one character area their names live in (each
// name at an even address).
PShaderParameterDefinition s_records[PSceneWideParameters::kParameterCount];
// With terminators and padding the eighteen names take 270 bytes. New rows must keep the total
// within the array, as the copy in initialize does not check it.
alignas(2) char s_names[512];

uint32_t HeaderSize() { return uint32_t(sizeof(PSceneWideParameterBuffer)); }

// How often an update waits (1 ms each) for the next buffer of the ring to be
// given back before the view goes without one. The draws that hold the
// buffer may be in a list that is only submitted after this recording (more
// views in one list than the ring has buffers): waiting for them would never
// end, and every other caller waits on the lock behind it.
constexpr uint32_t kBusyBufferWaits = 1000;

}  // namespace

PSceneWideParameters& PSceneWideParameters::Get() {
  static PSceneWideParameters parameters;
  return parameters;
}

PSceneWideParameters::~PSceneWideParameters() { PMemory::Free(m_parameterBuffers); }

PResult PSceneWideParameters::initialize(uint32_t bufferCount) {
  // A second call finds the array already wrapping s_records and leaves it alone; any other
  // storage is released before the wrapper replaces it.
  if (m_parameterDefinitions.m_els != s_records) m_parameterDefinitions.destroy();
  m_parameterDefinitions.setToExternalArrayWrapper(s_records, kParameterCount);
  char* cursor = s_names;
  for (uint32_t i = 0; i < kParameterCount; ++i) {
    const size_t length = std::strlen(kRows[i].name) + 1;
    std::memcpy(cursor, kRows[i].name, length);
    PShaderParameterDefinition& d = s_records[i];
    d.m_name.setToExternalBuffer(cursor);
    // length includes the terminator and is rounded up to even: "EyeDirWS" has length 9 and moves
    // the cursor by 10, "ViewInv" has length 8 and moves it by 8.
    cursor += (length + 1) & ~size_t(1);
    d.m_parameterType = uint8_t(i);
    d.m_dataType = kRows[i].dataType;
    d.m_bufferLoc.m_offset = 0;
    // Clears only the size bits and keeps the rest of the field. Together with the zero offset
    // this removes what an earlier layout left in the static records.
    d.m_bufferLoc.m_size &= uint16_t(~PShaderParameterCaptureBufferLocationSize::kSizeMask);
  }
  uint32_t end = HeaderSize();
  // Starts behind the buffer's own header, so parameter data cannot overlap the in-use count or
  // the stored size. An error returns before the old ring is touched.
  PResult r = LayoutParameterDefinitions(HeaderSize(), s_records, kParameterCount, &end,
                                         PClassLayoutInterface::GetDefault());
  if (r != PE_NOERROR) return r;
  // Rounded up to a multiple of 16, so that with a 16-byte aligned block each buffer of the ring
  // starts aligned as well. An end of 836 gives 848.
  m_parameterBufferSize = uint16_t((end + 15u) & ~15u);
  PMemory::Free(m_parameterBuffers);
  // Rounded up to even, so neighbours in the ring use different key slots even at the wrap: 3
  // becomes 4, and going from buffer 3 to buffer 0 switches from slot 1 to slot 0. A count of 0
  // stays 0 and ends in PE_OUT_OF_MEMORY below.
  m_bufferCount = (bufferCount + 1) & ~1u;
  const uint64_t bytes = uint64_t(m_bufferCount) * m_parameterBufferSize;
  m_parameterBuffers =
      bytes && bytes <= 0xFFFFFFFFull ? static_cast<unsigned char*>(PMemory::Allocate(uint32_t(bytes), 16)) : nullptr;
  if (!m_parameterBuffers) {
    m_bufferCount = 0;
    return PE_OUT_OF_MEMORY;
  }
  m_currentBuffer = 0;
  // Also sets the in-use counts to zero, which marks the buffers as free.
  std::memset(m_parameterBuffers, 0, size_t(bytes));
  std::memset(static_cast<void*>(m_keys), 0, sizeof(m_keys));
  if (!m_criticalSection.isInitialized()) return m_criticalSection.initialize();
  return PE_NOERROR;
}

void PSceneWideParameters::terminate() {
  if (m_criticalSection.isInitialized()) m_criticalSection.terminate();
  m_parameterDefinitions.destroy();
  m_parameterBufferSize = 0;
  m_bufferCount = 0;
  PMemory::Free(m_parameterBuffers);
  // The null pointer keeps the destructor from freeing the block again and makes a later update
  // return early.
  m_parameterBuffers = nullptr;
}

// Steps by the laid-out size and not by sizeof, because the parameter data follows each header.
// The index must be below m_bufferCount; it is not checked.
PSceneWideParameterBuffer* PSceneWideParameters::getBuffer(uint32_t index) const {
  return reinterpret_cast<PSceneWideParameterBuffer*>(m_parameterBuffers + size_t(index) * m_parameterBufferSize);
}

const PShaderParameterDefinition* PSceneWideParameters::findParameter(uint8_t parameterType) const {
  for (const PShaderParameterDefinition& d : m_parameterDefinitions)
    if (d.m_parameterType == parameterType) return &d;
  return nullptr;
}

PResult PSceneWideParameters::getParameterDefinitions(const PClassLayoutInterface& layout,
                                                      PArray<PShaderParameterDefinition>& out) const {
  out = m_parameterDefinitions;
  if (!out.m_els) return PE_OUT_OF_MEMORY;
  uint32_t end = 0;
  // Lays the definitions out again for the given layout, starting at the size the header has
  // there. The offsets in out can therefore differ from the ones update writes to.
  return LayoutParameterDefinitions(layout.getSizeOfType(PSceneWideParameterBuffer::GetClassDescriptor()), out.m_els,
                                    out.getCount(), &end, layout);
}

void PSceneWideParameters::BuildKey(const PCamera& camera, const PSceneWideRecord* scene, uint32_t viewportWidth,
                                    uint32_t viewportHeight, PSceneWideParametersKey& key) {
  // Slots: 0-15 projection, 16-27 packed view, 28-39 packed world matrix, 40-41 near and far,
  // 42-43 viewport, 44-46 ambient colour. update reads most of its values back from these
  // positions, so both must change together.
  float* k = key.m_values;
  std::memcpy(k, camera.m_projectionMatrix.m_elements, 16 * sizeof(float));
  std::memcpy(k + 16, camera.m_viewMatrix.m_elements, 12 * sizeof(float));
  // Identity in the packed order: Y is in elements 0-2, Z in 4-6, the translation in 8-10, and X
  // is spread over 3, 7 and 11. Here that gives Y (0,1,0), Z (0,0,1), X (1,0,0) and no
  // translation.
  static const float kIdentity[12] = {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
  std::memcpy(k + 28, camera.m_localToWorldMatrix ? camera.m_localToWorldMatrix->m_matrix.m_elements : kIdentity,
              12 * sizeof(float));
  k[40] = camera.m_nearPlane;
  k[41] = camera.m_farPlane;
  k[42] = float(viewportWidth);
  k[43] = float(viewportHeight);
  for (int i = 0; i < 3; ++i) k[44 + i] = scene ? scene->m_ambientColor[i] : 0.0f;
  // The comparison covers the whole array, so the unused last slot needs a fixed value too.
  k[47] = 0.0f;
}

namespace {

// Column-major 4x4 from the packed view matrix, its inverse and transpose.
void ViewMatrices(const float* k, float view[16], float inverse[16], float transpose[16]) {
  // Unpacks the columns from key slots 16-27, with X gathered from the last element of each group
  // of four.
  const float X[3] = {k[19], k[23], k[27]}, Y[3] = {k[16], k[17], k[18]}, Z[3] = {k[20], k[21], k[22]},
              T[3] = {k[24], k[25], k[26]};
  const float* cols[4] = {X, Y, Z, T};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) view[c * 4 + r] = cols[c][r];
    view[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
  }
  // R = [X Y Z] (columns); R' = adj(R) / det(R), no check for a zero determinant.
  const float a = X[0], b = Y[0], c = Z[0], d = X[1], e = Y[1], f = Z[1], g = X[2], h = Y[2], i = Z[2];
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const float inv[3][3] = {{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                           {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                           {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) inverse[col * 4 + row] = inv[row][col];
    inverse[col * 4 + 3] = 0.0f;
  }
  // The inverse translation is the negated product of the inverse rotation and T. With no rotation
  // and T = (0,0,-5), inverse[14] becomes 5, and the transpose holds that 5 at index 11.
  for (int row = 0; row < 3; ++row)
    inverse[12 + row] = -(inv[row][0] * T[0] + inv[row][1] * T[1] + inv[row][2] * T[2]);
  inverse[15] = 1.0f;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) transpose[col * 4 + row] = inverse[row * 4 + col];
}

}  // namespace

PSceneWideParameterBuffer* PSceneWideParameters::update(const PCamera& camera, const PSceneWideRecord* scene,
                                                        uint32_t viewportWidth, uint32_t viewportHeight,
                                                        PResult* result) {
  // A null return with PE_NOERROR means there is no ring; null with PE_RESOURCE_UNAVAILABLE means
  // the next buffer stayed busy. Callers need the result to tell the two apart.
  if (result) *result = PE_NOERROR;
  if (!m_parameterBuffers || m_bufferCount == 0) return nullptr;
  PSceneWideParametersKey key;
  BuildKey(camera, scene, viewportWidth, viewportHeight, key);
  m_criticalSection.lock();
  if (key == m_keys[m_currentBuffer & 1]) {
    PSceneWideParameterBuffer* same = getBuffer(m_currentBuffer);
    m_criticalSection.unlock();
    return same;
  }
  // Steps through the ring and wraps: with four buffers 0, 1, 2, 3, then 0 again.
  const uint32_t next = m_currentBuffer + 1 == m_bufferCount ? 0 : m_currentBuffer + 1;
  PSceneWideParameterBuffer* buffer = getBuffer(next);
  // The ring moves on only once the buffer is free: a refused view leaves the
  // current buffer and its key as they were.
  for (uint32_t waits = 0; buffer->inUseCount() != 0; ++waits) {
    if (waits == kBusyBufferWaits) {
      m_criticalSection.unlock();
      if (result) *result = PE_RESOURCE_UNAVAILABLE;
      return nullptr;
    }
    PThread::Sleep(1);
  }
  m_currentBuffer = next;
  // The key is stored before the data is written. Another caller with the same key still gets a
  // complete buffer, because the lock is held until the end.
  m_keys[m_currentBuffer & 1] = key;
  buffer->m_parameterBufferSize = m_parameterBufferSize;

  const float* k = key.m_values;
  float view[16], inverse[16], transpose[16];
  ViewMatrices(k, view, inverse, transpose);
  PRenderInterface& ri = PRenderInterface::GetInstance();
  const float screenW = float(ri.getBackBufferWidth()), screenH = float(ri.getBackBufferHeight());

  auto* bytes = reinterpret_cast<unsigned char*>(buffer);
  for (const PShaderParameterDefinition& d : m_parameterDefinitions) {
    float scratch[16];
    const void* source = scratch;
    PShaderParameterCaptureBufferTexture2D dither;
    switch (d.m_parameterType) {
      // Key slots 32-34 are the world matrix's Z axis. A direction gets 0 as fourth value, while
      // the position in the next case gets 1. d.size() decides how many bytes of scratch are
      // copied.
      case 0: scratch[0] = k[32], scratch[1] = k[33], scratch[2] = k[34], scratch[3] = 0.0f; break;
      case 1: scratch[0] = k[36], scratch[1] = k[37], scratch[2] = k[38], scratch[3] = 1.0f; break;
      case 2: source = k; break;
      case 3: source = view; break;
      case 4: source = inverse; break;
      case 5: source = transpose; break;
      case 6: source = camera.m_viewProjectionMatrix.m_elements; break;
      case 7: scratch[0] = k[40], scratch[1] = k[41]; break;
      case 8: scratch[0] = k[40] * k[41]; break;
      case 9: scratch[0] = k[41] - k[40]; break;
      case 10: scratch[0] = 1.0f / (k[41] - k[40]); break;
      // Near 1 and far 101 give 101, 100 and 0.01 for cases 8 to 10. Equal planes divide by zero
      // here.
      case 11: scratch[0] = k[0] / k[5]; break;
      // Ratio of the projection's X scale to its Y scale: 0.9 and 1.6 give 0.5625.
      case 12: scratch[0] = k[42], scratch[1] = k[43]; break;
      case 13: scratch[0] = 1.0f / k[42], scratch[1] = 1.0f / k[43]; break;
      case 14: scratch[0] = screenW, scratch[1] = screenH; break;
      case 15: scratch[0] = 1.0f / screenW, scratch[1] = 1.0f / screenH; break;
      case 16:
        if (!scene) continue;
        source = scene->m_ambientColor;
        break;
      case 17: {
        PTexture2D* texture = scene ? scene->m_ditherNoiseTexture : nullptr;
        // Captures the texture's ring entry at the time of this fill. Without a scene or texture
        // the record holds entry 0 and a null texture.
        dither.m_textureBufferIndex = texture ? texture->m_currentBuffer : 0;
        dither.m_samplerState = scene ? scene->m_ditherNoiseSampler : nullptr;
        dither.m_texture = texture;
        source = &dither;
        break;
      }
      default:
        continue;
    }
    const uint32_t o = d.m_bufferLoc.m_offset;
    const uint32_t s = d.size();
    // A place in the header, or past the buffer, is not written.
    if (o >= 4 && o + s <= buffer->m_parameterBufferSize) std::memcpy(bytes + o, source, s);
  }
  m_criticalSection.unlock();
  return buffer;
}
