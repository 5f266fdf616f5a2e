#pragma once
// A material made by hand: an effect variant whose definitions are given
// as {name, parameter type, offset, size} and a zeroed parameter buffer of
// a given total size.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "kxtest/LogLines.h"

namespace drawtest {

// Live objects of T (or a class derived from it) in a cluster.
template <class T>
uint32_t CountInCluster(const PCluster& cluster) {
    uint32_t n = 0;
    for (PClusterObjectIterator it(cluster, PReflectedClass<T>::Get()); !it.isDone(); it.gotoNextObject()) ++n;
    return n;
}

struct ParameterSpec {
    std::string name;
    uint8_t type = PSPT_CONSTANT;
    uint16_t offset = 0;
    uint16_t size = 0;
    bool untweakable = false;
};

class HandMaterial {
public:
    HandMaterial(const std::vector<ParameterSpec>& specs, uint32_t bufferSize) : variant(nullptr) {
        uint32_t tweakable = 0, untweakable = 0;
        for (const ParameterSpec& s : specs) (s.untweakable ? untweakable : tweakable)++;
        variant.m_tweakableShaderParameterDefinitions.resize(tweakable);
        variant.m_untweakableShaderParameterDefinitions.resize(untweakable);
        uint32_t t = 0, u = 0;
        for (const ParameterSpec& s : specs) {
            PShaderParameterDefinition& d = s.untweakable ? variant.m_untweakableShaderParameterDefinitions[u++]
                                                          : variant.m_tweakableShaderParameterDefinitions[t++];
            d.m_name = s.name.c_str();
            d.m_parameterType = s.type;
            d.m_bufferLoc.m_offset = s.offset;
            d.m_bufferLoc.m_size = s.size;
        }
        memory = static_cast<unsigned char*>(std::aligned_alloc(16, (bufferSize + 15) & ~15u));
        std::memset(memory, 0, (bufferSize + 15) & ~15u);
        // Raw bytes: the size word, then values wherever the definitions put them.
        std::memcpy(memory, &bufferSize, 4);
        buffer = reinterpret_cast<PParameterBuffer*>(memory);
        material.m_effectVariant = &variant;
        material.m_parameterBuffer = buffer;
    }
    ~HandMaterial() { std::free(memory); }
    const unsigned char* Bytes() const { return memory; }

    PEffectVariant variant;
    PMaterial material{nullptr, nullptr};
    PParameterBuffer* buffer = nullptr;
    unsigned char* memory = nullptr;
};

using kxtest::LogLines;

}  // namespace drawtest
