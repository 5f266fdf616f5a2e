#pragma once
// Structured buffers: an array of fixed-size elements meant for shaders.
// This back end has no GPU object for them: the GL layer keeps a list of
// buffer names and a created marker, and only clears the marker.
#include <cstdint>

#include "Kavex/Core/PArray.h"

class PStructuredBufferBase : public PBase {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint32_t m_elementCount = 0;
  uint32_t m_elementSize = 0;
  uint32_t m_flags = 0;
  uint32_t m_unreflectedWord = 0;
  uint8_t m_unreflectedByte = 0;
};

class PStructuredBufferGL : public PStructuredBufferBase {
 public:
  PStructuredBufferGL() { m_bufferNames.resizeWithPreserve(1); }
  PStructuredBufferGL(const PStructuredBufferGL& other) = default;  // an own copy of the names
  PStructuredBufferGL& operator=(const PStructuredBufferGL& other) = default;
  ~PStructuredBufferGL() { m_created = 0; }
  bool isCreated() const { return m_created != 0; }
  PResult release() {
    m_created = 0;
    return PE_NOERROR;
  }
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PSharray<uint32_t> m_bufferNames;
  uint32_t m_created = 0;
};

class PStructuredBuffer : public PStructuredBufferGL {
 public:
  ~PStructuredBuffer() {
    if (isCreated()) release();
  }
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};
