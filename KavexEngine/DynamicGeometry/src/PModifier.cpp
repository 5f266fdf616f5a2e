/*
 * Keeps a process-wide list of modifiers that can be searched by stream type, and gives modifiers
 * built at run time storage of their own for names and stream definitions. The list is threaded
 * through m_next of the modifiers themselves, so registration allocates nothing and the list owns
 * nothing. Construction does not register a modifier, but destruction unlinks it. PRuntimeModifier
 * starts without streams under a shared placeholder name and is filled in through its setters. The
 * list is walked and changed without a lock, so callers must keep these calls from overlapping.
 */
#include "Kavex/DynamicGeometry/PModifier.h"

#include <cmath>
#include <cstring>

#include "Kavex/Core/PMemory.h"

namespace PDynamicGeometry {

PModifier* PModifier::s_list = nullptr;

PModifier::PModifier(const char* name, PModifierStateFunction stateFunction, PModifierKernel kernel,
                     uint32_t inputCount, uint32_t outputCount, const PModifierStreamDefinition* inputs,
                     const PModifierStreamDefinition* outputs, uint32_t parameter, uint32_t,
                     uint32_t persistentStateSize)
    : m_name(name),
      m_stateFunction(stateFunction),
      m_kernel(kernel),
      m_persistentStateSize(persistentStateSize),
      m_parameter(parameter) {
  // The arrays are borrowed, not copied, so they must outlive the modifier. The top bit of the
  // count records this: two inputs are stored as 0x80000002.
  m_inputDefinitions.m_els = const_cast<PModifierStreamDefinition*>(inputs);
  m_inputDefinitions.m_count = inputCount | 0x80000000u;
  m_outputDefinitions.m_els = const_cast<PModifierStreamDefinition*>(outputs);
  m_outputDefinitions.m_count = outputCount | 0x80000000u;
}

PModifier::PModifier(const char* name, PModifierStateFunction stateFunction, PModifierKernel kernel,
                     uint32_t inputCount, uint32_t outputCount, const PModifierStreamDefinition* inputs,
                     const PModifierStreamDefinition* outputs, const PModifierStreamDefinition* packetDefinition,
                     uint32_t parameter, uint32_t packetParameter0, uint32_t packetParameter1, uint32_t ignored,
                     uint32_t stateBlockSize, uint32_t persistentStateSize)
    : PModifier(name, stateFunction, kernel, inputCount, outputCount, inputs, outputs, parameter, ignored,
                persistentStateSize) {
  m_packetStreamDefinition = packetDefinition;
  // PModifierNetwork::compile tests this flag, not the definition pointer, so a packet modifier
  // may have a null definition.
  m_isPacketModifier = true;
  m_packetParameter0 = packetParameter0;
  m_packetParameter1 = packetParameter1;
  m_stateBlockSize = stateBlockSize;
}

PModifier::~PModifier() {
  // Unlinking comes first because the list holds bare pointers. A modifier that was not registered
  // is simply not found.
  Unregister(this);
  m_inputDefinitions.destroy();  // frees owned storage only
  m_outputDefinitions.destroy();
}

PModifier* PModifier::GetFirstRegistered() { return s_list; }

PNamedSemanticDescriptorForType<PModifier>* PModifier::GetType() {
  return PNamedSemanticDescriptorForType<PModifier>::GetDescriptor();
}

PResult PModifier::Register(PModifier* modifier) {
  if (!modifier || !modifier->m_name) return PE_INSUFFICIENT_DATA;
  // Registering the same modifier twice also ends in PE_NAME_EXISTS, which keeps its m_next from
  // being pointed at itself.
  for (PModifier* m = s_list; m; m = m->m_next)
    if (m->m_name && strcmp(m->m_name, modifier->m_name) == 0) return PE_NAME_EXISTS;
  modifier->m_next = s_list;
  s_list = modifier;
  return PE_NOERROR;
}

PResult PModifier::Unregister(PModifier* modifier) {
  // link addresses the pointer that leads to a node, so removing the head needs no special case. A
  // null or unknown modifier matches nothing and still gives PE_NOERROR.
  for (PModifier** link = &s_list; *link; link = &(*link)->m_next) {
    if (*link == modifier) {
      *link = modifier->m_next;
      modifier->m_next = nullptr;
      break;
    }
  }
  return PE_NOERROR;
}

// Appends to out without clearing it; if an add fails, earlier finds stay in it. A null type
// matches untyped outputs.
PResult PModifier::FindModifiersWithOutput(PArray<PModifier*>& out, const PRenderDataType* type) {
  for (PModifier* m = s_list; m; m = m->m_next) {
    for (uint32_t i = 0; i < m->outputCount(); ++i) {
      if (m->output(i).m_renderDataType == type) {
        PResult r = out.add(m);
        if (r != PE_NOERROR) return r;
        // One match is enough, so a modifier with two such outputs is listed once.
        break;
      }
    }
  }
  return PE_NOERROR;
}

// ---- PRuntimeModifier --------------------------------------------------------
static const char kUnnamed[] = "unnamedModifier";

// Unnamed instances share the same placeholder text, so Register accepts only one of them at a
// time.
PRuntimeModifier::PRuntimeModifier(PModifierStateFunction stateFunction, PModifierKernel kernel, uint32_t parameter,
                                   uint32_t ignored, uint32_t persistentStateSize)
    : PModifier(kUnnamed, stateFunction, kernel, 0, 0, nullptr, nullptr, parameter, ignored, persistentStateSize) {}

PRuntimeModifier::PRuntimeModifier(PModifierStateFunction stateFunction, PModifierKernel kernel, uint32_t parameter,
                                   uint32_t packetParameter0, uint32_t packetParameter1, uint32_t ignored,
                                   uint32_t stateBlockSize, uint32_t persistentStateSize)
    : PModifier(kUnnamed, stateFunction, kernel, 0, 0, nullptr, nullptr, nullptr, parameter, packetParameter0,
                packetParameter1, ignored, stateBlockSize, persistentStateSize) {}

PRuntimeModifier::~PRuntimeModifier() {
  // Puts m_name back on the static text, so the base destructor does not run with a dangling name.
  setName(nullptr);
  m_ownedOutputs.destroy();
  m_ownedInputs.destroy();
}

PResult PRuntimeModifier::setName(const char* name) {
  if (!name) {
    PMemory::Free(m_nameCopy);
    m_nameCopy = nullptr;
    m_name = kUnnamed;
    return PE_NOERROR;
  }
  const size_t n = strlen(name) + 1;
  // Copying before freeing keeps the old name if allocation fails and lets name point into the
  // current copy. For "abc", n is 4 with the terminator.
  char* copy = static_cast<char*>(PMemory::Allocate(static_cast<uint32_t>(n), 1));
  if (!copy) return PE_OUT_OF_MEMORY;
  memcpy(copy, name, n);
  PMemory::Free(m_nameCopy);
  m_nameCopy = copy;
  m_name = copy;
  return PE_NOERROR;
}

PResult PRuntimeModifier::setInputDefinition(uint32_t index, const PModifierStreamDefinition& d) {
  if (index >= m_ownedInputs.getCount()) return PE_OUT_OF_RANGE;
  m_ownedInputs[index] = d;
  return PE_NOERROR;
}

PResult PRuntimeModifier::setOutputDefinition(uint32_t index, const PModifierStreamDefinition& d) {
  if (index >= m_ownedOutputs.getCount()) return PE_OUT_OF_RANGE;
  m_ownedOutputs[index] = d;
  return PE_NOERROR;
}

PResult PRuntimeModifier::enablePacketStreamDefinition(bool enable) {
  if (!m_isPacketModifier) return PE_WRONG_TYPE;
  // Disabling only drops the pointer; m_packetDefinition keeps its contents for the next enable.
  m_packetStreamDefinition = enable ? &m_packetDefinition : nullptr;
  return PE_NOERROR;
}

PResult PRuntimeModifier::setPacketStreamDefinition(const PModifierStreamDefinition& d) {
  // The definition can be written only while it is enabled, so enablePacketStreamDefinition(true)
  // comes first.
  if (!m_packetStreamDefinition) return PE_OUT_OF_RANGE;
  m_packetDefinition = d;
  return PE_NOERROR;
}

}  // namespace PDynamicGeometry
