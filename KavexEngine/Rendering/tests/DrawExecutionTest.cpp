// The render thread's draw path on hand-built records: which pass and set
// operations run between draws, busy counts, and dynamic geometry generated
// into two alternating buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderThread.h"

namespace {

using Events = std::vector<std::string>;
// Global because the operation tables hold plain function pointers, and lambdas that convert to
// those cannot capture a log. SetUp empties it for each test.
Events g_events;

// Turns a small number into a pass pointer that refers to no object. It works as long as the
// installed operations only compare or print it; reading through it would be invalid.
const PShaderPassGL* Pass(uintptr_t n) { return reinterpret_cast<const PShaderPassGL*>(n); }
// The reverse of Pass: the address is the number, so Pass(1) prints as "p1".
std::string Name(const PShaderPassGL* pass) { return "p" + std::to_string(reinterpret_cast<uintptr_t>(pass)); }
void Note(std::string text) { g_events.push_back(std::move(text)); }

// A pass table that logs each operation as "op pass [set]".
const PDrawPassOperations kLoggingPasses = {
    [](const PShaderPassGL* p, PShaderPassBindingState&) { Note("bind " + Name(p)); },
    [](const PShaderPassGL* p, PShaderPassBindingState&) { Note("unbind " + Name(p)); },
    [](const PShaderPassGL* p, PShaderPassBindingState&) { Note("state " + Name(p)); },
    [](const PShaderPassGL* p, PShaderPassBindingState&, void* const*, uint32_t s) {
      Note("params " + Name(p) + " " + std::to_string(s));
    },
    [](const PShaderPassGL* p, PShaderPassBindingState&, void* const*, uint32_t s) {
      Note("textures " + Name(p) + " " + std::to_string(s));
    },
    [](const PShaderPassGL* p, PShaderPassBindingState&, void* const*, uint32_t s) {
      Note("untextures " + Name(p) + " " + std::to_string(s));
    },
    [](const PShaderPassGL* p, PShaderPassBindingState&, void* const*) { Note("streams " + Name(p)); },
    [](const PShaderPassGL* p, PShaderPassBindingState&, void* const*) { Note("unstreams " + Name(p)); },
    [](const PShader*, void* const*) { Note("release"); },
};

// A dynamic mesh whose segments each have one dynamic vertex block.
struct FakeMesh {
  // Counts the generate calls; finished below counts the closing calls, so a test can check that
  // the two match.
  uint32_t generated = 0;
  uint32_t finished = 0;
};
// Entries are matched by position, so their order must follow PDynamicMeshOperations. A block with
// a stride of 48 plays the per-instance stream; any other stride is ordinary vertex data.
const PDynamicMeshOperations kFakeMeshes = {
    [](const PDynamicMesh&, uint32_t) -> uint32_t { return 1; },
    [](const PDynamicMesh&, uint32_t) { return false; },
    [](const PDynamicMesh&, uint32_t, const PDataBlockGL& block) { return block.m_stride == 48; },
    [](PDynamicMesh& mesh, uint32_t segment, PPreprocessRingBufferBlock*, PDataBlockGL** blocks,
       PIndexDataBlockGL*) -> void* {
      // Undoes the cast the tests make when they store a FakeMesh in a record. The PDynamicMesh
      // reference must not be used as a real mesh anywhere in this table.
      auto& fake = reinterpret_cast<FakeMesh&>(mesh);
      ++fake.generated;
      // A block without mapped memory adds " unplaced" to the text, so a draw generated before it
      // was given buffer space breaks the exact comparison of events.
      Note("generate " + std::to_string(segment) + (blocks[0] && blocks[0]->m_mappedData ? "" : " unplaced"));
      return &fake;
    },
    [](PDynamicMesh& mesh, void*) {
      ++reinterpret_cast<FakeMesh&>(mesh).finished;
      Note("finish");
    },
    [](PDynamicMesh&, uint32_t, PPreprocessRingBufferBlock* data) {
      // Most records here carry no geometry block, so null has to be accepted.
      if (data) data->release();
    },
};

class DrawExecution : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.install();
    ri.resetForTesting();
    g_events.clear();
    SetDrawPassOperations(&kLoggingPasses);
    SetDynamicMeshOperations(&kFakeMeshes);
  }
  // The tables are global state: putting null back keeps these fakes from reaching tests that run
  // later.
  void TearDown() override {
    SetDrawPassOperations(nullptr);
    SetDynamicMeshOperations(nullptr);
  }
  // Fills one record and returns it so that a test can add index blocks or dynamic meshes. The
  // four pointers become parameter sets 0 to 3.
  PRenderCommandLayout::Draw& draw(uint32_t index, const PShaderPassGL* pass, void* s0, void* s1, void* s2,
                                   void* s3) {
    auto& d = records[index].as<PRenderCommandLayout::Draw>();
    // Clears the whole record first, so fields a test does not set hold their defaults and not
    // leftover bytes.
    d = PRenderCommandLayout::Draw{};
    d.m_type = CMD_DRAW;
    d.m_pass = pass;
    d.m_primitiveType = 2;
    // A different count for each record makes the GL calls tell the draws apart: record 0 draws 3
    // elements, record 4 draws 7. Primitive type 2 shows up in them as GL mode 4, triangles.
    d.m_elementCount = 3 + index;
    d.m_parameterSets[0] = s0;
    d.m_parameterSets[1] = s1;
    d.m_parameterSets[2] = s2;
    d.m_parameterSets[3] = s3;
    return d;
  }
  void run(uint32_t count) { executeCommandList(PRenderThread::GetInstance(), records, records + count); }
  // Events from the first one starting with `from` on.
  static Events after(const std::string& from) {
    // rfind with position 0 can match only at the start of the string, which makes it a prefix
    // test.
    for (size_t i = 0; i < g_events.size(); ++i)
      if (g_events[i].rfind(from, 0) == 0) return Events(g_events.begin() + static_cast<long>(i), g_events.end());
    // An empty result means the event never came; callers check the size before they index into
    // it.
    return {};
  }

  PGLRecorder gl;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  PRenderCommand records[40];
  // Tests mostly use the rows for their distinct addresses. Each has four ints, like the scene
  // buffers below, whose element 1 is the busy count.
  int sets[8][4] = {};
};

TEST_F(DrawExecution, OnlyChangedSetsAreUndoneAndUploadedAgain) {
  void* a = sets[0];
  void* b = sets[1];
  void* c = sets[2];
  void* d = sets[3];
  draw(0, Pass(1), a, b, c, d);
  draw(1, Pass(1), a, b, c, d);  // nothing changed
  // Set 2 has parameters but no textures or streams, so changing it undoes nothing and uploads one
  // set again.
  draw(2, Pass(1), a, b, sets[4], d);  // set 2 only
  // Set 3 also feeds the vertex streams. Its textures and streams are undone before the new set is
  // uploaded.
  draw(3, Pass(1), a, b, sets[4], sets[5]);  // set 3
  // The sets are the same as in draw 3, but nothing carries over to a new pass: everything is
  // undone under p1 and uploaded again under p2.
  draw(4, Pass(2), a, b, sets[4], sets[5]);  // another pass
  run(5);
  // The order is part of the check. Undo steps name the pass that made the bindings, the new state
  // is set before the old pass is unbound, and the end of the list clears what the last draw left.
  const Events expected = {
      "bind p1", "state p1",
      "params p1 0", "textures p1 0", "params p1 1", "textures p1 1", "params p1 2",
      "params p1 3", "textures p1 3", "streams p1", "release",
      "release",                                   // draw 1: no operation at all
      "params p1 2", "release",                    // draw 2
      "untextures p1 3", "unstreams p1",           // draw 3
      "params p1 3", "textures p1 3", "streams p1", "release",
      "untextures p1 0", "untextures p1 1", "untextures p1 3", "unstreams p1",  // draw 4
      "state p2", "unbind p1", "bind p2",
      "params p2 0", "textures p2 0", "params p2 1", "textures p2 1", "params p2 2",
      "params p2 3", "textures p2 3", "streams p2", "release",
      "untextures p2 0", "untextures p2 1", "untextures p2 3", "unstreams p2", "unbind p2"};  // list end
  EXPECT_EQ(g_events, expected);
  EXPECT_EQ(gl.callsStartingWith("DrawArrays"),
            (std::vector<std::string>{"DrawArrays(4,0,3)", "DrawArrays(4,0,4)", "DrawArrays(4,0,5)",
                                      "DrawArrays(4,0,6)", "DrawArrays(4,0,7)"}));
}

TEST_F(DrawExecution, ACallbackEndsThePassOfTheDrawBeforeIt) {
  draw(0, Pass(1), nullptr, nullptr, nullptr, nullptr);
  auto& callback = records[1].as<PRenderCommandLayout::Callback>();
  callback.m_type = CMD_CALLBACK;
  callback.m_function = [](PRenderCallbackArgs*) { Note("callback"); };
  // Same pass and sets as record 0. Without the callback between them this draw would need no
  // binding at all, as draw 1 of the test above shows.
  draw(2, Pass(1), nullptr, nullptr, nullptr, nullptr);
  run(3);
  const Events tail = after("callback");
  ASSERT_GE(tail.size(), 3u);
  EXPECT_EQ(tail[1], "bind p1");  // the next draw binds its pass afresh
  // Everything logged before the callback. Its last entry must be the unbind, so the callback runs
  // with no pass bound.
  const Events head(g_events.begin(), g_events.begin() + static_cast<long>(g_events.size() - tail.size()));
  EXPECT_EQ(head.back(), "unbind p1");
}

TEST_F(DrawExecution, BusyCountsComeBackAfterTheDraws) {
  // A three-pass shader: three records share the scene buffer and index block.
  int32_t sceneBuffer[4] = {0, 3, 0, 0};
  PIndexDataBlockGL indices;
  indices.m_buffers[0].m_glBuffer = 5;
  indices.m_stateFlags = 1;
  // One count for each of the three records, matching the 3 in element 1 of the scene buffer. Each
  // draw lowers both by one, so both must end at 0.
  indices.m_buffers[0].m_busyCount = 3;
  for (uint32_t i = 0; i < 3; ++i) {
    auto& d = draw(i, Pass(1 + i), sceneBuffer, nullptr, nullptr, nullptr);
    d.m_indexBlock = &indices;
  }
  run(3);
  EXPECT_EQ(sceneBuffer[1], 0);
  EXPECT_EQ(indices.m_buffers[0].m_busyCount, 0);
  // A record with an index block is drawn with DrawElements; those without one use DrawArrays.
  EXPECT_EQ(gl.count("DrawElements("), 3u);
}

// Each draw gives its counts back right after it: the next draw, and a
// callback between draws, see every earlier draw's counts lowered. Ten scene
// buffers and one shared index block.
TEST_F(DrawExecution, EachDrawGivesItsCountsBackRightAfterIt) {
  constexpr uint32_t kDraws = 10;
  int32_t sceneBuffers[kDraws][4] = {};
  PIndexDataBlockGL indices;
  indices.m_buffers[0].m_glBuffer = 5;
  indices.m_stateFlags = 1;
  // The shared block starts with one count per draw, while each scene buffer gets a single count
  // in the loop below. Both totals therefore start at 10 and fall together.
  indices.m_buffers[0].m_busyCount = kDraws;
  struct Seen {
    int32_t (*scene)[4];
    PIndexDataBlockGL* indices;
    std::vector<int32_t> counts;
    // The counts still held: the scene buffers' sum and the index entry's.
    void note() {
      int32_t held = 0;
      for (uint32_t d = 0; d < kDraws; ++d) held += scene[d][1];
      counts.push_back(held);
      counts.push_back(indices->m_buffers[0].busyCount());
    }
  } seen{sceneBuffers, &indices, {}};
  // A static can be used in a lambda without a capture, which keeps the lambda below convertible
  // to the plain function pointer the table needs.
  static Seen* s_seen;
  s_seen = &seen;
  // The set 0 upload of every draw (each draw has its own scene buffer) looks
  // at the counts before that draw.
  PDrawPassOperations observing = kLoggingPasses;
  observing.setParameters = [](const PShaderPassGL*, PShaderPassBindingState&, void* const*, uint32_t set) {
    // Sampling at set 0 alone gives one observation per draw; the other sets are uploaded in the
    // same draw and would repeat it.
    if (set == 0) s_seen->note();
  };
  SetDrawPassOperations(&observing);
  uint32_t at = 0;
  for (uint32_t i = 0; i < kDraws; ++i) {
    // Places the callback between draws 4 and 5. From there on the record index runs one ahead of
    // i, which makes 11 records in all.
    if (i == kDraws / 2) {
      auto& callback = records[at++].as<PRenderCommandLayout::Callback>();
      callback.m_type = CMD_CALLBACK;
      callback.m_argument = &seen;
      callback.m_function = [](PRenderCallbackArgs* args) { static_cast<Seen*>(args->m_argument)->note(); };
    }
    sceneBuffers[i][1] = 1;
    draw(at++, Pass(1), sceneBuffers[i], nullptr, nullptr, nullptr).m_indexBlock = &indices;
  }
  run(at);
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < int32_t(kDraws); ++i) {
    // The callback sees 5 and 5, and draw 5 then sees the same pair because no draw ran between
    // them. The list reads 10, 10, 9, 9 down to 6, 6, then 5 four times, and on to 1, 1.
    if (i == int32_t(kDraws) / 2) expected.insert(expected.end(), {int32_t(kDraws) - i, int32_t(kDraws) - i});
    expected.insert(expected.end(), {int32_t(kDraws) - i, int32_t(kDraws) - i});
  }
  EXPECT_EQ(seen.counts, expected);
  for (uint32_t d = 0; d < kDraws; ++d) EXPECT_EQ(sceneBuffers[d][1], 0) << d;
  EXPECT_EQ(indices.m_buffers[0].m_busyCount, 0);
  EXPECT_EQ(gl.count("DrawElements("), kDraws);
}

TEST_F(DrawExecution, ThirtyThreeDynamicDrawsTakeBothBuffersInRecordOrder) {
  FakeMesh mesh;
  PDataBlockGL blocks[33];
  for (uint32_t i = 0; i < 33; ++i) {
    blocks[i].m_dataSize = 16;
    blocks[i].m_memoryType = 4;
    // Differs from the 3 + i that draw() put in the record, so the GL calls show which count was
    // used: the block's.
    blocks[i].m_elementCount = 100 + i;
    auto& d = draw(i, Pass(1), nullptr, nullptr, nullptr, nullptr);
    d.m_dynamicMesh = reinterpret_cast<PDynamicMesh*>(&mesh);
    d.m_dynamicVertexBlocks = &blocks[i];
    // Passes the record number on to the generate callback, which logs it; that is how the order
    // of generation becomes visible.
    d.m_segmentIndex = static_cast<uint16_t>(i);
  }
  g_events.clear();
  run(33);
  EXPECT_EQ(mesh.generated, 33u);
  EXPECT_EQ(mesh.finished, 33u);
  // Buffer 0 generates 32, buffer 1 the 33rd; buffer 0 is closed before its
  // range is drawn, buffer 1 after.
  Events generation;
  for (const std::string& e : g_events)
    if (e.rfind("generate", 0) == 0 || e == "finish") generation.push_back(e);
  // All 33 generate calls come before the first finish: the second buffer is already filled when
  // the first is closed for drawing.
  Events expected;
  for (int i = 0; i < 33; ++i) expected.push_back("generate " + std::to_string(i));
  for (int i = 0; i < 33; ++i) expected.push_back("finish");
  EXPECT_EQ(generation, expected);
  const auto draws = gl.callsStartingWith("DrawArrays");
  ASSERT_EQ(draws.size(), 33u);
  for (uint32_t i = 0; i < 33; ++i) EXPECT_EQ(draws[i], "DrawArrays(4,0," + std::to_string(100 + i) + ")");
  EXPECT_EQ(gl.count("MapBuffer("), 4u);  // vertex and index buffer of each pair
  EXPECT_EQ(gl.count("UnmapBuffer("), 4u);
  EXPECT_EQ(blocks[0].m_memoryType, 0u);
  EXPECT_EQ(blocks[32].offsetInVertexBuffer(), 0u);  // the first in buffer 1
  // Blocks are packed one after another in record order, 16 bytes each, so the last one in buffer
  // 0 starts at 31 x 16 = 496.
  EXPECT_EQ(blocks[31].offsetInVertexBuffer(), 31u * 16u);
}

TEST_F(DrawExecution, DynamicDataLargerThanAnEmptyBufferIsSkippedAndTheListCompletes) {
  // Room for the 64-byte blocks but not for the 4096-byte one, even when the buffer is empty.
  // Waiting for space could never help that draw, so it has to be skipped or the list would not
  // finish.
  ri.m_dynamicVertexBufferSize = 256;
  FakeMesh mesh;
  PDataBlockGL blocks[3];
  const uint32_t sizes[3] = {64, 4096, 64};
  PPreprocessRingBufferBlock data{};
  data.m_busy = 1;
  for (uint32_t i = 0; i < 3; ++i) {
    blocks[i].m_dataSize = sizes[i];
    blocks[i].m_memoryType = 4;
    blocks[i].m_elementCount = 10 + i;
    auto& d = draw(i, Pass(1), nullptr, nullptr, nullptr, nullptr);
    d.m_dynamicMesh = reinterpret_cast<PDynamicMesh*>(&mesh);
    d.m_dynamicVertexBlocks = &blocks[i];
    // Only the oversized draw owns a geometry block. Its count falling from 1 to 0 shows that a
    // skipped draw still gives its data back.
    if (i == 1) d.m_dynamicGeometryBlock = &data;
  }
  run(3);
  EXPECT_EQ(mesh.generated, 2u);
  EXPECT_EQ(data.m_busy.load(), 0u);  // released, not generated
  // Element count 11 is missing: the middle record issues no GL call, and the one after it is
  // drawn as usual.
  EXPECT_EQ(gl.callsStartingWith("DrawArrays"),
            (std::vector<std::string>{"DrawArrays(4,0,10)", "DrawArrays(4,0,12)"}));
}

TEST_F(DrawExecution, InstanceCountsComeFromTheGeneratedPerInstanceStream) {
  FakeMesh mesh;
  PDataBlockGL block;
  block.m_dataSize = 96;
  block.m_memoryType = 4;
  block.m_stride = 48;  // marks the per-instance block for the fake mesh
  block.m_elementCount = 2;
  auto& d = draw(0, Pass(1), nullptr, nullptr, nullptr, nullptr);
  d.m_type = CMD_DRAW_INSTANCED;
  // A marker in place of a number: the real count is known only once the per-instance block has
  // been generated.
  d.m_instanceCount = PRenderCommandLayout::Draw::kInstancesFromStream;
  d.m_dynamicMesh = reinterpret_cast<PDynamicMesh*>(&mesh);
  d.m_dynamicVertexBlocks = &block;
  run(1);
  // The marker in the record itself is replaced by the block's element count, 2, and the draw is
  // then issued once per instance.
  EXPECT_EQ(d.m_instanceCount, 2u);
  EXPECT_EQ(gl.count("DrawArrays("), 2u);
}

TEST_F(DrawExecution, ListsWithoutDynamicMeshesMapNothing) {
  SetDrawPassOperations(nullptr);  // passes bind nothing; draws still run
  for (uint32_t i = 0; i < 4; ++i) draw(i, Pass(1), nullptr, nullptr, nullptr, nullptr);
  run(4);
  // The dynamic buffers are mapped on demand, so a list of static draws costs no map calls.
  EXPECT_EQ(gl.count("MapBuffer("), 0u);
  EXPECT_EQ(gl.count("DrawArrays("), 4u);
  EXPECT_TRUE(g_events.empty());
}

}  // namespace
