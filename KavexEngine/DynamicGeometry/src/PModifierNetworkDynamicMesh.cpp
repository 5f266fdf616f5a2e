// The network-driven dynamic mesh.
#include "Kavex/DynamicGeometry/PModifierNetworkDynamicMesh.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PMeshInstance.h"

namespace PDynamicGeometry {

namespace {
// Views the bytes at the given offset from the block's start as a T. Nothing is checked: the block
// must be non-null, and the offset must be aligned for T and hold one.
template <class T>
T& At(void* block, uint32_t offset) {
  return *reinterpret_cast<T*>(static_cast<unsigned char*>(block) + offset);
}

// The draw path hands over the data of a preprocess ring block; the state
// block starts at the block's header.
void* StateBlockOfRingData(const void* data) {
  // Null stays null, so callers can test the resulting block instead of the ring data.
  if (!data) return nullptr;
  return const_cast<unsigned char*>(static_cast<const unsigned char*>(data)) - sizeof(PPreprocessRingBufferBlock);
}

// Resizes to count (zero-filled) unless the count word already says so;
// storage inside a cluster (bit 31) is always replaced.
template <class T>
PResult Size(PArray<T>& array, uint32_t count) {
  // When the count already matches, the old elements stay as they are, so setModifierNetworks
  // writes every element after calling this. A cluster array of 3 has the count word 0x80000003,
  // which differs from 3 and therefore gets new storage.
  if (array.m_count == count) return PE_NOERROR;
  // A failed resize counts as an error only when elements were asked for; for a count of zero the
  // result is ignored.
  if (array.resize(count) != PE_NOERROR && count) return PE_OUT_OF_MEMORY;
  return PE_NOERROR;
}

// Only the two type fields come from the definition; the offset and the stream set are the same in
// every record made here.
PVertexStream StreamOf(const PModifierStreamDefinition& definition) {
  PVertexStream stream;
  stream.m_offset = 0;
  stream.m_renderDataType = definition.m_renderDataType;
  stream.m_type = static_cast<uint8_t>(definition.m_type);
  stream.m_streamSet = 255;
  return stream;
}

// The input and output stream records of one network (or one modifier).
struct StreamLists {
  PArray<PVertexStream> m_inputs, m_outputs;
  PResult fromNetwork(const PModifierNetwork& network) {
    if (m_inputs.resize(network.m_inputs.getCount()) != PE_NOERROR ||
        m_outputs.resize(network.m_outputs.getCount()) != PE_NOERROR)
      return PE_OUT_OF_MEMORY;
    // Looks up the modifier that owns a network input or output. If the modifier index, the
    // modifier pointer or the stream index does not hold, the record stays default-constructed, so
    // record k still stands for network input or output k.
    auto definition = [&](const PModifierNetworkBuffer& buffer, bool input, PVertexStream& out) {
      out = PVertexStream();
      if (buffer.m_modifier >= network.m_modifiers.getCount()) return;
      const PModifier* m = network.m_modifiers[buffer.m_modifier].m_modifier;
      if (!m || buffer.m_stream >= (input ? m->inputCount() : m->outputCount())) return;
      out = StreamOf(input ? m->input(buffer.m_stream) : m->output(buffer.m_stream));
    };
    for (uint32_t k = 0; k < m_inputs.getCount(); ++k) definition(network.m_inputs[k], true, m_inputs[k]);
    for (uint32_t k = 0; k < m_outputs.getCount(); ++k) definition(network.m_outputs[k], false, m_outputs[k]);
    return PE_NOERROR;
  }
  PResult fromModifier(const PModifier& modifier) {
    if (m_inputs.resize(modifier.inputCount()) != PE_NOERROR ||
        m_outputs.resize(modifier.outputCount()) != PE_NOERROR)
      return PE_OUT_OF_MEMORY;
    for (uint32_t k = 0; k < modifier.inputCount(); ++k) m_inputs[k] = StreamOf(modifier.input(k));
    for (uint32_t k = 0; k < modifier.outputCount(); ++k) m_outputs[k] = StreamOf(modifier.output(k));
    return PE_NOERROR;
  }
};

// Per-segment lists handed to PDynamicMesh::initSegments.
template <class Source, class Fill>
PResult InitPerSegment(PDynamicMesh& mesh, PMesh* source, const PArray<Source*>& sources, Fill fill) {
  // Builds one pair of stream lists per mesh segment through fill and passes them all to
  // initSegments in one call. The sources run parallel to the mesh's segments, so the two counts
  // must be equal.
  if (!source) return PE_NULL_POINTER;
  const uint32_t n = source->m_meshSegments.getCount();
  if (sources.getCount() != n) return PE_INVALID_ARGUMENT;
  // The pointer arrays filled below point into these lists, so the lists must stay alive and
  // unmoved until initSegments returns. They are sized once, before the first pointer is taken.
  PArray<StreamLists> lists;
  PArray<const PVertexStream*> inputs, outputs;
  PArray<uint32_t> inputCounts, outputCounts;
  if (n && (lists.resize(n) || inputs.resize(n) || outputs.resize(n) || inputCounts.resize(n) ||
            outputCounts.resize(n)))
    return PE_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < n; ++i) {
    // A null source is allowed: its lists stay empty and its segment gets zero inputs and zero
    // outputs.
    if (sources[i] && fill(lists[i], *sources[i]) != PE_NOERROR) return PE_OUT_OF_MEMORY;
    inputs[i] = lists[i].m_inputs.m_els;
    outputs[i] = lists[i].m_outputs.m_els;
    inputCounts[i] = lists[i].m_inputs.getCount();
    outputCounts[i] = lists[i].m_outputs.getCount();
  }
  // A mesh without segments has no arrays to pass, so initSegments gets the address of one null
  // list and one zero count rather than null pointers.
  static const PVertexStream* const kNone = nullptr;
  static const uint32_t kZero = 0;
  return mesh.initSegments(source, n ? inputs.m_els : &kNone, n ? inputCounts.m_els : &kZero,
                           n ? outputs.m_els : &kNone, n ? outputCounts.m_els : &kZero);
}
}  // namespace

// Copies the stream layout together with the network bindings. The input array holds raw data
// pointers, so the copy reads from the same source data as the original, and its segment records
// name the same networks. A failed copy is not reported to the caller.
PModifierNetworkDynamicMesh& PModifierNetworkDynamicMesh::operator=(const PModifierNetworkDynamicMesh& other) {
  if (this == &other) return *this;
  m_mesh = other.m_mesh;
  PGeometryDetail::CopyArrayOrEmpty(m_dynamicStreams, other.m_dynamicStreams);
  PGeometryDetail::CopyArrayOrEmpty(m_segments, other.m_segments);
  PGeometryDetail::CopyArrayOrEmpty(m_modifierNetworkInputs, other.m_modifierNetworkInputs);
  PGeometryDetail::CopyArrayOrEmpty(m_modifierNetworkInputRenderStreams, other.m_modifierNetworkInputRenderStreams);
  PGeometryDetail::CopyArrayOrEmpty(m_modifierNetworkOutputs, other.m_modifierNetworkOutputs);
  PGeometryDetail::CopyArrayOrEmpty(m_segmentInputs, other.m_segmentInputs);
  return *this;
}

// Frees the four arrays that setModifierNetworks fills. The networks named by the segment records
// are not deleted.
PModifierNetworkDynamicMesh::~PModifierNetworkDynamicMesh() {
  m_segmentInputs.destroy();
  m_modifierNetworkOutputs.destroy();
  m_modifierNetworkInputRenderStreams.destroy();
  m_modifierNetworkInputs.destroy();
}

// Binds one network, or null, to each segment. The inputs and outputs of all networks lie end to
// end in shared arrays, and each segment record keeps the index where its own part starts. The
// segments must be set up first, because their number and their streams are used here. Both
// argument checks come before any member changes, but running out of memory later can leave the
// binding half done.
PResult PModifierNetworkDynamicMesh::setModifierNetworks(const PArray<PModifierNetwork*>& networks,
                                                         const PArray<PRenderStream>& inputStreams) {
  const uint32_t s = networks.getCount();
  if (s != m_segments.getCount()) return PE_INVALID_ARGUMENT;
  // The sums are 64-bit so that adding many 32-bit counts cannot wrap and slip past the check
  // below.
  uint64_t inputs = 0, outputs = 0;
  for (uint32_t i = 0; i < s; ++i) {
    if (!networks[i]) continue;
    inputs += networks[i]->m_inputs.getCount();
    outputs += networks[i]->m_outputs.getCount();
  }
  // The caller's streams must cover the inputs of all networks exactly, in segment order. The
  // output total must fit in 31 bits, since bit 31 of an array's count word marks cluster storage.
  if (inputs != inputStreams.getCount() || outputs > 0x7FFFFFFFu) return PE_INVALID_ARGUMENT;
  const uint32_t I = static_cast<uint32_t>(inputs), O = static_cast<uint32_t>(outputs);

  if (Size(m_modifierNetworkInputRenderStreams, I) || Size(m_modifierNetworkInputs, I)) return PE_OUT_OF_MEMORY;
  for (uint32_t k = 0; k < I; ++k) {
    const PRenderStream& source = inputStreams[k];
    m_modifierNetworkInputRenderStreams[k] = source;
    // The data address is taken once, at binding. If the source block's array is reallocated
    // later, the networks must be bound again before the next generate. A stream without a data
    // block gives a null input.
    m_modifierNetworkInputs[k] = source.m_dataBlock ? source.m_dataBlock->m_data.m_els : nullptr;
  }
  if (Size(m_modifierNetworkOutputs, O)) return PE_OUT_OF_MEMORY;
  // A value of -1 means that no segment stream takes this output; generate then leaves the
  // output's table entry alone.
  for (uint32_t k = 0; k < O; ++k) m_modifierNetworkOutputs[k] = -1;
  if (Size(m_segmentInputs, s)) return PE_OUT_OF_MEMORY;

  // Running starts of the current segment's part. With networks of 2 inputs and 1 output, then
  // null, then 3 inputs and 2 outputs, the records start at (0, 0), (2, 1) and (2, 1).
  uint32_t in = 0, out = 0;
  for (uint32_t i = 0; i < s; ++i) {
    PModifierNetwork* n = networks[i];
    PModifierNetworkDynamicMeshSegment& record = m_segmentInputs[i];
    record.m_modifierNetwork = n;
    record.m_segmentInputGroupStart = in;
    record.m_segmentOutputGroupStart = out;
    record.m_modifierOutputsAreConsumed = 0;
    // A segment without a network still has a complete record, but adds nothing to the running
    // starts.
    if (!n) continue;
    uint32_t mask = 0;
    const PDynamicSegmentDesc& desc = m_segments[i];
    const uint32_t outputCount = n->m_outputs.getCount();
    // For each stream of the segment, finds a network output with the same render type.
    for (uint32_t j = 0; j < desc.m_streamCount; ++j) {
      const uint64_t index = uint64_t(desc.m_startStreamIndex) + j;
      if (index >= m_dynamicStreams.getCount()) break;
      const PRenderDataType* wanted = m_dynamicStreams[static_cast<uint32_t>(index)].m_renderDataType;
      // The search runs from the last output to the first, so when several outputs have the wanted
      // type, the one with the highest index is taken.
      for (uint32_t o = outputCount; o-- > 0;) {
        const PRenderDataType* type = nullptr;
        uint32_t networkInput = 0;
        // On success the output either has a type of its own, or type stays null and networkInput
        // tells which network input it passes through.
        if (n->getOutputRenderType(o, &type, &networkInput) != PE_NOERROR) continue;
        if (!type) {
          // A pass-through chain: the type of the input stream it ends at
          // (none, as a stream without a type matches one without).
          if (networkInput >= n->m_inputs.getCount()) continue;
          // The index is local to this network, so the segment's start is added: network input 1
          // of a segment that starts at 2 is stream 3.
          const PVertexStream* stream = m_modifierNetworkInputRenderStreams[in + networkInput].m_vertexStream;
          if (!stream) continue;
          type = stream->m_renderDataType;
        }
        // The types are compared as pointers: none matches none.
        if (type == wanted) {
          // The stored number is the stream's position within the segment, not in
          // m_dynamicStreams, because generate uses it to index the segment's own block list.
          m_modifierNetworkOutputs[out + o] = static_cast<int32_t>(j);
          // The mask has 32 bits and the output index wraps around in it: outputs 1 and 33 both
          // set bit 1.
          mask |= 1u << (o % 32);
          break;
        }
      }
    }
    record.m_modifierOutputsAreConsumed = mask;
    in += n->m_inputs.getCount();
    // The starts advance by the full counts, whether or not an output found a stream, to stay in
    // step with the sizes summed at the top.
    out += outputCount;
  }
  return PE_NOERROR;
}

// Takes the stream layout of segment i from network i. This does not bind the networks;
// setModifierNetworks does that afterwards.
PResult PModifierNetworkDynamicMesh::initSegmentsFromNetworks(PMesh* mesh, const PArray<PModifierNetwork*>& networks) {
  return InitPerSegment(*this, mesh, networks,
                        [](StreamLists& lists, const PModifierNetwork& n) { return lists.fromNetwork(n); });
}

// Same as above with a single modifier per segment, whose own inputs and outputs serve as the
// stream lists.
PResult PModifierNetworkDynamicMesh::initSegmentsFromModifiers(PMesh* mesh, const PArray<PModifier*>& modifiers) {
  return InitPerSegment(*this, mesh, modifiers,
                        [](StreamLists& lists, const PModifier& m) { return lists.fromModifier(m); });
}

// Gives all segments the same streams, those of one network. The lists are local, so their
// pointers hold only until initSegmentsUniform returns.
PResult PModifierNetworkDynamicMesh::initSegmentsUniformFromNetwork(PMesh* mesh, PModifierNetwork* network) {
  if (!mesh || !network) return PE_NULL_POINTER;
  StreamLists lists;
  if (lists.fromNetwork(*network) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  return initSegmentsUniform(mesh, lists.m_inputs.m_els, lists.m_inputs.getCount(), lists.m_outputs.m_els,
                             lists.m_outputs.getCount());
}

PResult PModifierNetworkDynamicMesh::initSegmentsUniformFromModifier(PMesh* mesh, PModifier* modifier) {
  if (!mesh || !modifier) return PE_NULL_POINTER;
  StreamLists lists;
  if (lists.fromModifier(*modifier) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  return initSegmentsUniform(mesh, lists.m_inputs.m_els, lists.m_inputs.getCount(), lists.m_outputs.m_els,
                             lists.m_outputs.getCount());
}

uint32_t PModifierNetworkDynamicMesh::segmentStreamCount(uint32_t segment) const {
  return segment < m_segments.getCount() ? m_segments[segment].m_streamCount : 0;
}

// The segment records exist only after setModifierNetworks, so before that this returns null even
// for a valid segment index.
const PModifierNetwork* PModifierNetworkDynamicMesh::networkOf(uint32_t segment) const {
  return segment < m_segmentInputs.getCount() ? m_segmentInputs[segment].m_modifierNetwork : nullptr;
}

// Zero means that the segment has no network and needs no state block.
uint32_t PModifierNetworkDynamicMesh::getStateBlockSize(uint32_t segment, PModifierStateContext* context) const {
  PModifierNetwork* n = segment < m_segmentInputs.getCount() ? m_segmentInputs[segment].m_modifierNetwork : nullptr;
  return n ? n->getStateBlockSize(context) : 0;
}

PResult PModifierNetworkDynamicMesh::initializeStateBlock(uint32_t segment, void* block,
                                                          PModifierStateContext* context) const {
  PModifierNetwork* n = segment < m_segmentInputs.getCount() ? m_segmentInputs[segment].m_modifierNetwork : nullptr;
  // Having no network or no block counts as success, and nothing is written.
  return n && block ? n->initializeStateBlock(block, context) : PE_NOERROR;
}

// Completes a state block that initializeStateBlock has prepared: it adds the completion target,
// the output and input addresses and the element count, then evaluates the network. Without a
// network or a block it returns null and touches nothing. The completion fields are what
// waitForSegment reads later.
void* PModifierNetworkDynamicMesh::generate(uint32_t segment, void* block, PDataBlockGL* const* streamBlocks,
                                            uint32_t streamCount, void* completionWord, uint32_t completionValue) {
  const PModifierNetwork* n = networkOf(segment);
  if (!n || !block) return nullptr;
  const PModifierNetworkDynamicMeshSegment& record = m_segmentInputs[segment];
  At<void*>(block, kBlockCompletionAddress) = completionWord;
  At<uint32_t>(block, kBlockCompletionValue) = completionValue;
  const PModifierNetworkInfoPacket* packet = At<PModifierNetworkInfoPacket*>(block, kBlockPacket);
  const uint32_t outputs = n->m_outputs.getCount();
  if (outputs) {
    // The stored offset counts from byte 16 of the block: a stored 48 puts the table at byte 64.
    auto* table = reinterpret_cast<void**>(static_cast<unsigned char*>(block) + 16 +
                                           At<uint16_t>(block, kBlockOutputTableOffset));
    for (uint32_t o = 0; o < outputs; ++o) {
      const uint64_t entry = uint64_t(record.m_segmentOutputGroupStart) + o;
      const int32_t e = entry < m_modifierNetworkOutputs.getCount() ? m_modifierNetworkOutputs[uint32_t(entry)] : -1;
      // An unmatched output keeps the entry the block already has, unlike a matched output without
      // a target block, whose entry becomes null.
      if (e < 0) continue;
      // A stream past the caller's list (the segments set up anew since the
      // networks were bound) has no block.
      PDataBlockGL* target = streamBlocks && uint32_t(e) < streamCount ? streamBlocks[e] : nullptr;
      table[o] = target ? target->m_mappedData : nullptr;
    }
  }
  const uint32_t inputs = packet ? packet->m_inputCount : 0;
  // The table size is in bytes, 8 per input pointer, so 3 inputs give 24. The field is 16 bits
  // wide and can express at most 8191 inputs.
  At<uint16_t>(block, kBlockInputTableSize) = static_cast<uint16_t>(8u * inputs);
  const uint32_t start = record.m_segmentInputGroupStart;
  // The block points straight into the mesh's own array instead of holding a copy, so the networks
  // must not be bound anew while an evaluation uses it.
  At<void*>(block, kBlockInputTable) =
      start < m_modifierNetworkInputs.getCount() ? m_modifierNetworkInputs.m_els + start : nullptr;
  // A segment without a typed input has no element count: nothing to compute.
  const uint32_t elements = segment < m_segments.getCount() ? m_segments[segment].m_elementCount : 0;
  At<uint32_t>(block, kBlockElementCount) = elements == kNoElementCount ? 0 : elements;
  return EvaluateModifierNetwork(block);
}

// Uses the block's own element count as the completion word, with 0 as the awaited value, so no
// outside counter is needed. streamBlocks must have one entry for each stream of the segment.
void* PModifierNetworkDynamicMesh::generateSegment(uint32_t segment, void* block, PDataBlockGL* const* streamBlocks) {
  return generate(segment, block, streamBlocks, segmentStreamCount(segment),
                  block ? &At<uint32_t>(block, kBlockElementCount) : nullptr, 0);
}

// As generateSegment, but completion is reported through the caller's counter, which must stay
// valid until the segment has completed.
void* PModifierNetworkDynamicMesh::generateSegmentWithCompletion(uint32_t segment, void* block,
                                                                 PDataBlockGL* const* streamBlocks,
                                                                 const PCompletion& completion) {
  return generate(segment, block, streamBlocks, segmentStreamCount(segment), const_cast<int32_t*>(completion.m_counter),
                  static_cast<uint32_t>(completion.m_value));
}

// Waits until the completion word set by generate holds the expected value, then gives the block
// back to its ring. The caller must not use the block afterwards, whether the wait succeeded or
// timed out.
void PModifierNetworkDynamicMesh::waitForSegment(void* block) {
  if (!block) return;
  auto* word = At<std::atomic<uint32_t>*>(block, kBlockCompletionAddress);
  if (word) {
    const uint32_t value = At<uint32_t>(block, kBlockCompletionValue);
    uint32_t waited = 0;
    // The acquire load makes everything written before the matching release store visible once the
    // value is seen.
    while (word->load(std::memory_order_acquire) != value) {
      // The limit counts sleeps of at least one millisecond, not clock time, so the real wait can
      // last longer than the number printed.
      if (waited >= kWaitLimitMilliseconds) {
        PTTYCallback::Printf(1, "PModifierNetworkDynamicMesh::waitForSegment: the segment did not complete in %u ms; "
                                "giving up\n", kWaitLimitMilliseconds);
        ReleaseStateBlockPacket(block);  // no evaluation came to drop it
        break;
      }
      PThread::Sleep(1);
      ++waited;
    }
  }
  reinterpret_cast<PPreprocessRingBufferBlock*>(block)->release();
}

// An existing instance is returned unchanged. A new one is built in place in storage from the
// cluster's instance list, so the caller must not delete it. Null means no cluster or no storage.
PBase* PModifierNetworkDynamicMesh::createInstance(PCluster* cluster, PBase* existing) {
  if (existing) return existing;
  if (!cluster) return nullptr;
  PInstanceList* list = cluster->allocateInstanceList(1, PModifierNetworkDynamicMeshInstance::GetClassDescriptor());
  if (!list || !list->getStorage()) return nullptr;
  return new (list->getStorage()) PModifierNetworkDynamicMeshInstance(this);
}

namespace {
// The draw path gives one block per stream group; a network output is
// written into a block only when its stream is that block's single stream.
void StreamBlocksOfGroups(const PDynamicMesh& mesh, uint32_t segment, PDataBlockGL** groups, PDataBlockGL** out,
                          uint32_t capacity) {
  // The output is cleared first, so each early return below leaves only null entries.
  for (uint32_t j = 0; j < capacity; ++j) out[j] = nullptr;
  if (!groups || segment >= mesh.m_segments.getCount()) return;
  const PDynamicSegmentDesc& desc = mesh.m_segments[segment];
  const uint64_t end = uint64_t(desc.m_startStreamIndex) + desc.m_streamCount;
  if (end > mesh.m_dynamicStreams.getCount()) return;
  const PVertexStream* streams = mesh.m_dynamicStreams.m_els + desc.m_startStreamIndex;
  uint32_t group = 0;
  for (uint32_t j = 0; j < desc.m_streamCount && j < capacity; ++j) {
    // An offset of zero opens a new group, except at the first stream, which is in group 0 anyway.
    // Offsets 0, 0, 12, 0 give groups 0, 1, 1, 2; streams 0 and 3 are alone and get groups[0] and
    // groups[2], while streams 1 and 2 get null.
    if (j > 0 && streams[j].m_offset == 0) ++group;
    const bool alone = streams[j].m_offset == 0 && (j + 1 == desc.m_streamCount || streams[j + 1].m_offset == 0);
    if (alone && group < 32) out[j] = groups[group];
  }
}
// Size of the block lists on the stack in startSegmentGeneration. An output bound to a stream at
// 256 or above gets a null target.
constexpr uint32_t kMaxStreams = 256;
}  // namespace

// The state block starts at its ring block's header.
void PModifierNetworkDynamicMesh::discardSegmentData(uint32_t, PPreprocessRingBufferBlock* segmentData) {
  if (!segmentData) return;
  ReleaseStateBlockPacket(segmentData);
  segmentData->release();
}

// Turns the draw path's group blocks into one block per stream and generates at once. If generate
// returns null for a real block, the packet and the block are given back here.
void* PModifierNetworkDynamicMesh::startSegmentGeneration(uint32_t segment, const void* segmentData,
                                                          PDataBlockGL** vertexBlocks, PIndexDataBlockGL*,
                                                          const PCompletion& completion) {
  void* block = StateBlockOfRingData(segmentData);
  PDataBlockGL* streams[kMaxStreams];
  StreamBlocksOfGroups(*this, segment, vertexBlocks, streams, kMaxStreams);
  if (!generate(segment, block, streams, kMaxStreams, const_cast<int32_t*>(completion.m_counter),
                static_cast<uint32_t>(completion.m_value)) &&
      block)
    discardSegmentData(segment, static_cast<PPreprocessRingBufferBlock*>(block));
  // The evaluation has finished and released the block: nothing to wait for.
  return nullptr;
}

// Without a caller's counter, the block's own element count serves as the completion word, as in
// generateSegment.
void* PModifierNetworkDynamicMesh::startSegmentGeneration(uint32_t segment, const void* segmentData,
                                                          PDataBlockGL** vertexBlocks, PIndexDataBlockGL*) {
  void* block = StateBlockOfRingData(segmentData);
  PDataBlockGL* streams[kMaxStreams];
  StreamBlocksOfGroups(*this, segment, vertexBlocks, streams, kMaxStreams);
  if (!generate(segment, block, streams, kMaxStreams, block ? &At<uint32_t>(block, kBlockElementCount) : nullptr,
                0) &&
      block)
    discardSegmentData(segment, static_cast<PPreprocessRingBufferBlock*>(block));
  // The evaluation has finished and released the block, which the ring may
  // already hand out again: the draw path gets no handle to wait on.
  return nullptr;
}

namespace {
// The skinning matrices of a draw: the draw context's hierarchy (world space;
// the instance's local-to-world matrix in the slot before it), the mesh's
// skeleton matrices and the segment's skin bones.
bool ReadDrawPalette(const PMeshSegmentRenderRecord* record, PSkinPaletteSource* out) {
  // The record is read as the draw's render context. If a needed part is missing, the result is
  // false and out is left untouched.
  const auto* context = reinterpret_cast<const PMeshInstanceRenderContext*>(record);
  if (!context || !context->m_meshInstance || !context->m_meshInstance->m_mesh || !context->m_segment ||
      !context->m_matrixHierarchy)
    return false;
  const PMesh& mesh = *context->m_meshInstance->m_mesh;
  // The casts below only reinterpret memory, so the two remap types must have equal size and a
  // matrix must be exactly 16 floats.
  static_assert(sizeof(::PSkinBoneRemap) == sizeof(PSkinBoneRemap) && sizeof(PMeshMatrix4) == 64);
  const auto& bones = context->m_segment->m_skinBones;
  out->m_remaps = reinterpret_cast<const PSkinBoneRemap*>(bones.m_els);
  out->m_remapCount = bones.getCount();
  out->m_localToWorld = reinterpret_cast<const float*>(context->m_matrixHierarchy);
  // Slot 0 holds the local-to-world matrix, so hierarchy matrix j is in slot j + 1: matrix 2
  // begins 48 floats after m_localToWorld. The count comes from the default pose, so the context
  // must supply one matrix more than that.
  out->m_hierarchy = reinterpret_cast<const float*>(context->m_matrixHierarchy + 1);
  out->m_hierarchyCount = mesh.m_defaultPose.getCount();
  out->m_skeleton = reinterpret_cast<const float*>(mesh.m_skeletonMatrices.m_els);
  out->m_skeletonCount = mesh.m_skeletonMatrices.getCount();
  return true;
}

// Compares names exactly, case included, and returns null for an unknown one.
const PRenderDataType* FindRenderDataType(const char* name) {
  PRenderDataType* const* all = PRenderDataType::All();
  for (uint32_t i = 0; i < PRenderDataType::kRegisteredCount; ++i)
    if (std::strcmp(all[i]->m_name, name) == 0) return all[i];
  return nullptr;
}
}  // namespace

// Installs the two functions above as hooks. PUtilityDynamicGeometry::initialize calls this before
// it registers the built-in modifiers.
void InstallDrawSources() {
  SetRenderDataTypeLookup(&FindRenderDataType);
  SetSkinPaletteSourceReader(&ReadDrawPalette);
}

// The size depends on the draw context, so fillNetworkData must be given the same call values for
// its block to fit.
uint32_t PModifierNetworkDynamicMesh::getNetworkWorkSize(uint32_t segment, const PModifierNetworkCall& call) const {
  PModifierStateContext context{reinterpret_cast<const PMeshSegmentRenderRecord*>(call.m_context),
                                const_cast<PDynamicMeshInstance*>(call.m_instance), call.m_networkInstance, 0};
  return getStateBlockSize(segment, &context);
}

PResult PModifierNetworkDynamicMesh::fillNetworkData(uint32_t segment, const PModifierNetworkCall& call,
                                                     void* block) const {
  PModifierStateContext context{reinterpret_cast<const PMeshSegmentRenderRecord*>(call.m_context),
                                const_cast<PDynamicMeshInstance*>(call.m_instance), call.m_networkInstance, 0};
  // The block passed in is the ring block's data, whereas initializeStateBlock wants the start of
  // the header.
  return initializeStateBlock(segment, StateBlockOfRingData(block), &context);
}

}  // namespace PDynamicGeometry

// ---- reflection ---------------------------------------------------------------
namespace PDynamicGeometry {

namespace {
constexpr uint32_t kReadOnly = PClassMember::FlagReadOnly;
constexpr uint32_t kPointer = PClassMember::FlagReadOnly | PClassMember::FlagPointer;
PType* U32() { return PTypeDefault<PUInt32>::GetType(); }
}  // namespace

PClassDescriptor* PRenderStream::GetClassDescriptor() {
  static PClassDescriptorConcrete<PRenderStream> d("PRenderStream", PBase::GetClassDescriptor());
  return &d;
}
// The member objects are static, so they are built once, on the first call, and outlive it. The
// class is marked bound only after its members exist.
void PRenderStream::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember block(d, PDynamicDataBlock::GetClassDescriptor(), "m_dataBlock",
                                KX_OFFSETOF(PRenderStream, m_dataBlock), kPointer);
  static PClassDataMember stream(d, PVertexStream::GetClassDescriptor(), "m_vertexStream",
                                 KX_OFFSETOF(PRenderStream, m_vertexStream), kPointer);
  d->setBound();
}

PClassDescriptor* PModifierNetworkDynamicMeshSegment::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkDynamicMeshSegment> d("PModifierNetworkDynamicMeshSegment",
                                                                         PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetworkDynamicMeshSegment::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using S = PModifierNetworkDynamicMeshSegment;
  static PClassDataMember network(d, PModifierNetwork::GetClassDescriptor(), "m_modifierNetwork",
                                  KX_OFFSETOF(S, m_modifierNetwork), kPointer);
  static PClassDataMember inputs(d, U32(), "m_segmentInputGroupStart", KX_OFFSETOF(S, m_segmentInputGroupStart),
                                 kReadOnly);
  static PClassDataMember outputs(d, U32(), "m_segmentOutputGroupStart", KX_OFFSETOF(S, m_segmentOutputGroupStart),
                                  kReadOnly);
  static PClassDataMember consumed(d, U32(), "m_modifierOutputsAreConsumed",
                                   KX_OFFSETOF(S, m_modifierOutputsAreConsumed), kReadOnly);
  d->setBound();
}

PClassDescriptor* PModifierNetworkDynamicMesh::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkDynamicMesh> d("PModifierNetworkDynamicMesh",
                                                                  PDynamicMesh::GetClassDescriptor());
  return &d;
}
void PModifierNetworkDynamicMesh::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using M = PModifierNetworkDynamicMesh;
  static PClassDataMemberKavexArray<uint8_t*> inputs(d, "m_modifierNetworkInputs",
                                                     KX_OFFSETOF(M, m_modifierNetworkInputs), kReadOnly,
                                                     "PArray<PUInt8 *>");
  static PClassDataMemberKavexArray<PRenderStream> streams(d, "m_modifierNetworkInputRenderStreams",
                                                           KX_OFFSETOF(M, m_modifierNetworkInputRenderStreams),
                                                           kReadOnly, "PArray<PRenderStream>");
  static PClassDataMemberKavexArray<int32_t> outputs(d, "m_modifierNetworkOutputs",
                                                     KX_OFFSETOF(M, m_modifierNetworkOutputs), kReadOnly,
                                                     "PArray<PInt32>");
  static PClassDataMemberKavexArray<PModifierNetworkDynamicMeshSegment> segments(
      d, "m_segmentInputs", KX_OFFSETOF(M, m_segmentInputs), kReadOnly, "PArray<PModifierNetworkDynamicMeshSegment>");
  d->setBound();
}

}  // namespace PDynamicGeometry

PClassDescriptor* PModifierNetworkDynamicMeshInstance::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PModifierNetworkDynamicMeshInstance> d(
      "PModifierNetworkDynamicMeshInstance", PDynamicMeshInstance::GetClassDescriptor());
  return &d;
}

// An instance cannot exist without a mesh, so a default one uses the mesh class's fallback object.
// Without a fallback, nothing is constructed in memory and the result is false.
bool PModifierNetworkDynamicMeshInstance::ConstructDefaultInstance(void* memory) {
  PBase* mesh = PDynamicGeometry::PModifierNetworkDynamicMesh::GetClassDescriptor()->getFallbackObject();
  if (!mesh) return false;
  new (memory) PModifierNetworkDynamicMeshInstance(static_cast<PDynamicGeometry::PModifierNetworkDynamicMesh*>(mesh));
  return true;
}

// PUtilityDynamicGeometry::GetModule installs this as the class's bind operation.
void PModifierNetworkDynamicMeshInstance::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<PModifierNetworkInstance*> instances(
      d, "m_modifierNetworkInstances", KX_OFFSETOF(PModifierNetworkDynamicMeshInstance, m_modifierNetworkInstances),
      PClassMember::FlagHidden, "PArray<PModifierNetworkInstance *>");
  d->setBound();
}
