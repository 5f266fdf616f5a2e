#pragma once
// Scene-wide parameters (parameter set 0 of every draw): camera matrices,
// clip planes, viewport and screen size, ambient colour and the dither noise
// texture, kept in a ring of parameter buffers. A view whose camera, scene
// record and viewport are byte-equal to the last one's gets the same buffer
// back untouched; otherwise the next buffer of the ring is filled, after
// waiting (1 ms steps, at most 1000) until the render thread no longer reads
// it.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PCriticalSection.h"
#include "Kavex/Rendering/PParameterBuffer.h"

class PCamera;
class PTexture2D;
class PSamplerState;

// The header of one buffer of the ring.
class PSceneWideParameterBuffer : public PParameterBufferBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  int32_t inUseCount() const;
  void addInUse(int32_t delta);
  uint32_t m_inUseCount = 0;  // draws recorded, not yet executed, that read the buffer
};

// What the renderer keeps for the scene: the ambient colour first.
struct PSceneWideRecord {
  float m_ambientColor[3] = {0, 0, 0};
  PTexture2D* m_ditherNoiseTexture = nullptr;
  PSamplerState* m_ditherNoiseSampler = nullptr;
};

struct PSceneWideParametersKey {
  float m_values[48];
  // Raw bytes: +0 and -0 differ, equal NaN patterns are equal.
  bool operator==(const PSceneWideParametersKey& other) const;
};

class PSceneWideParameters {
 public:
  static constexpr uint32_t kParameterCount = 18;
  static PSceneWideParameters& Get();
  PSceneWideParameters() = default;
  PSceneWideParameters(const PSceneWideParameters&) = delete;
  PSceneWideParameters& operator=(const PSceneWideParameters&) = delete;
  ~PSceneWideParameters();

  // Ring of n buffers (rounded up to even); 13 when the ring cannot be
  // allocated (the ring stays empty and update answers null).
  PResult initialize(uint32_t bufferCount);
  void terminate();
  // The buffer for a view (null before initialize or after a failed one).
  // Null with *result 14 when the next buffer is still in use after 1000
  // waits of 1 ms: the ring is left as it was. *result is 0 otherwise.
  PSceneWideParameterBuffer* update(const PCamera& camera, const PSceneWideRecord* scene, uint32_t viewportWidth,
                                    uint32_t viewportHeight, PResult* result = nullptr);
  PSceneWideParameterBuffer* getBuffer(uint32_t index) const;
  const PShaderParameterDefinition* findParameter(uint8_t parameterType) const;
  // The eighteen definitions, laid out after the buffer header; 13 when the
  // copy cannot be allocated.
  PResult getParameterDefinitions(const PClassLayoutInterface& layout, PArray<PShaderParameterDefinition>& out) const;

  static void BuildKey(const PCamera& camera, const PSceneWideRecord* scene, uint32_t viewportWidth,
                       uint32_t viewportHeight, PSceneWideParametersKey& key);

  PArray<PShaderParameterDefinition> m_parameterDefinitions;
  uint16_t m_parameterBufferSize = 0;
  unsigned char* m_parameterBuffers = nullptr;
  uint32_t m_bufferCount = 0;
  PCriticalSectionSimple m_criticalSection;
  uint32_t m_currentBuffer = 0;
  PSceneWideParametersKey m_keys[2] = {};
};
