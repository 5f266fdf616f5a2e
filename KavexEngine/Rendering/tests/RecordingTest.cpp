// Recording: regions, the room rule, scene rules, labels, callbacks, and what
// the executor makes of the records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RenderTestSupport.h"

namespace {

TEST(CommandRegion, AllocationWrapsToTheStartAndFailsWhenLargerThanTheRegion) {
  alignas(16) unsigned char memory[256];
  PRenderCommandRegion region;
  region.initialize(memory, 256, 64);
  EXPECT_EQ(region.allocate(200), memory);
  EXPECT_EQ(region.allocate(100), memory);  // does not fit behind: taken at the start
  EXPECT_EQ(region.m_cursor, memory + 100);
  EXPECT_EQ(region.allocate(300), nullptr);
  EXPECT_EQ(region.m_cursor, memory);
}

TEST(CommandRegion, AdvanceMarkDelimitsOneWindowThatNeverWraps) {
  alignas(16) unsigned char memory[256];
  PRenderCommandRegion region;
  region.initialize(memory, 256, 64);
  struct Step {
    size_t cursor, mark;
  };
  // Four windows, then back to the first.
  const Step steps[] = {{0, 64}, {64, 128}, {128, 192}, {192, 256}, {0, 64}};
  for (const Step& step : steps) {
    region.advanceMark();
    EXPECT_EQ(region.m_cursor - memory, static_cast<ptrdiff_t>(step.cursor));
    EXPECT_EQ(region.m_mark - memory, static_cast<ptrdiff_t>(step.mark));
  }
}

using Recording = RendererFixture;

TEST_F(Recording, SceneRulesRefuseWithoutRecording) {
  struct Case {
    const char* name;
    bool inScene;
    PResult (*call)(PRenderer&);
    PResult expected;
  };
  const Case cases[] = {
      {"clear outside", false, [](PRenderer& r) { return r.clear(kClearColor); }, PE_SET_ONCE},
      {"endScene outside", false, [](PRenderer& r) { return r.endScene(); }, PE_SET_ONCE},
      {"beginScene inside", true, [](PRenderer& r) { return r.beginScene(0); }, PE_SET_ONCE},
      {"swapBuffers inside", true, [](PRenderer& r) { return r.swapBuffers(); }, PE_SET_ONCE},
      {"clear inside", true, [](PRenderer& r) { return r.clear(kClearColor); }, PE_NOERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.inScene) {
      ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
    }
    const size_t before = recordedCount();
    EXPECT_EQ(c.call(*m_renderer), c.expected);
    EXPECT_EQ(recordedCount(), before + (c.expected == PE_NOERROR ? 1 : 0));
    if (m_renderer->isSceneBegun()) {
      ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
    }
    run();
  }
}

TEST_F(Recording, RecordsCarryTheirArgumentsInline) {
  ASSERT_EQ(m_renderer->setViewport(1, 2, 3, 4), PE_NOERROR);
  const auto& rect = lastRecord().as<PRenderCommandLayout::Rect>();
  EXPECT_EQ(rect.m_type, CMD_SET_VIEWPORT);
  EXPECT_EQ(rect.m_height, 4);
  int32_t viewport[4];
  m_renderer->getViewport(viewport);
  EXPECT_EQ(viewport[2], 3);

  ASSERT_EQ(m_renderer->setClearColorPacked64(0xFFFFFFFF00000000ull), PE_NOERROR);
  EXPECT_EQ(lastRecord().as<PRenderCommandLayout::Packed64>().m_high, 0xFFFFFFFFu);
}

TEST_F(Recording, PackedClearColoursDecodeOnTheRenderThread) {
  struct Case {
    uint64_t packed;
    bool wide;
    float rgba[4];
  };
  const Case cases[] = {
      {0xFF000000u, false, {0, 0, 0, 1}},
      {0x00FF0000u, false, {1, 0, 0, 0}},
      {0xFF202020u, false, {0.1254902f, 0.1254902f, 0.1254902f, 1}},
      {0xFFFFFFFF00000000ull, true, {0, 0, 0, 0}},  // only the low word is read
  };
  for (const Case& c : cases) {
    if (c.wide)
      m_renderer->setClearColorPacked64(c.packed);
    else
      m_renderer->setClearColorPacked(static_cast<uint32_t>(c.packed));
    run();
    const float* color = PRenderInterface::GetInstance().getClearColor();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(color[i], c.rgba[i], 1e-6f) << std::hex << c.packed << " channel " << i;
  }
}

TEST_F(Recording, LabelsStayInsideTheirRecordOrTheirArgumentBlock) {
  struct Case {
    size_t length;
    bool needsBlock;
  };
  const Case cases[] = {{0, false}, {55, false}, {56, true}, {300, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string label(c.length, 'x');
    unsigned char* argumentsBefore = m_renderer->getArgumentRegion().m_cursor;
    ASSERT_EQ(m_renderer->pushLabel(label.c_str()), PE_NOERROR);
    PRenderCommand* record = m_renderer->getEndCommand() - 1;
    // Mark the byte behind the record: a label must never reach it.
    auto* after = reinterpret_cast<unsigned char*>(record + 1);
    const unsigned char sentinel = *after = 0xA5;
    const auto& layout = record->as<PRenderCommandLayout::Label>();
    EXPECT_EQ(std::string(layout.m_label), label);
    const bool inRecord = layout.m_label == layout.m_area;
    EXPECT_EQ(inRecord, !c.needsBlock);
    EXPECT_EQ(m_renderer->getArgumentRegion().m_cursor != argumentsBefore, c.needsBlock);
    EXPECT_EQ(*after, sentinel);
    run();
  }
  ASSERT_EQ(m_renderer->pushLabel(nullptr), PE_NOERROR);
  EXPECT_EQ(lastRecord().as<PRenderCommandLayout::Label>().m_label, nullptr);
}

std::vector<void*> g_callbackArguments;
PRenderInterface* g_callbackInterface = nullptr;
void RememberCallback(PRenderCallbackArgs* args) {
  g_callbackInterface = args->m_renderInterface;
  g_callbackArguments.push_back(args->m_argument);
}

TEST_F(Recording, CallbacksRunOnTheRenderThreadWithTheirArgument) {
  g_callbackArguments.clear();
  int value = 0;
  EXPECT_EQ(m_renderer->addCallback(nullptr, &value), PE_NULL_POINTER);
  ASSERT_EQ(m_renderer->addCallback(RememberCallback, &value), PE_NOERROR);
  void* block = reinterpret_cast<void*>(1);
  ASSERT_EQ(m_renderer->addCallbackWithData(RememberCallback, 0, &block), PE_NOERROR);
  EXPECT_EQ(block, nullptr);
  ASSERT_EQ(m_renderer->addCallbackWithData(RememberCallback, 24, &block), PE_NOERROR);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  run();
  ASSERT_EQ(g_callbackArguments.size(), 3u);
  EXPECT_EQ(g_callbackArguments[0], &value);
  EXPECT_EQ(g_callbackArguments[1], nullptr);
  EXPECT_EQ(g_callbackArguments[2], block);
  EXPECT_EQ(g_callbackInterface, &PRenderInterface::GetInstance());
}

std::vector<int> g_order;
void RememberOrder(PRenderCallbackArgs* args) { g_order.push_back(static_cast<int>(reinterpret_cast<intptr_t>(args->m_argument))); }

TEST_F(Recording, A513thRecordSubmitsTheFullWindowFirstAndLosesNothing) {
  g_order.clear();
  ASSERT_EQ(m_renderer->recordNop(), PE_NOERROR);  // submitted lists start at a window
  run();
  PRenderCommand* firstOfWindow = nullptr;
  for (int i = 0; i < 513; ++i) {
    ASSERT_EQ(m_renderer->addCallback(RememberOrder, reinterpret_cast<void*>(static_cast<intptr_t>(i))), PE_NOERROR);
    if (i == 0) firstOfWindow = m_renderer->getFirstCommand();
    if (i == 511) {
      EXPECT_EQ(recordedCount(), 512u);
    }
  }
  EXPECT_EQ(recordedCount(), 1u);  // the 513th opened a new list
  EXPECT_NE(m_renderer->getFirstCommand(), firstOfWindow);
  run();
  ASSERT_EQ(g_order.size(), 513u);
  for (int i = 0; i < 513; ++i) ASSERT_EQ(g_order[i], i);
}

TEST_F(Recording, RoomRuleRefusesWhatCrossesTheWindowUntilSubmission) {
  ASSERT_EQ(m_renderer->recordNop(), PE_NOERROR);
  run();
  const uint32_t window = m_renderer->getArgumentRegion().m_window;
  void* block;
  ASSERT_EQ(m_renderer->addCallbackWithData(RememberCallback, window / 2, &block), PE_NOERROR);
  EXPECT_FALSE(m_renderer->hasRoomFor(window - window / 4, 1));
  EXPECT_TRUE(m_renderer->hasRoomFor(window / 4, 1));
  g_callbackArguments.clear();
  run();
  EXPECT_TRUE(m_renderer->hasRoomFor(window - window / 4, 1));
  EXPECT_TRUE(m_renderer->hasRoomFor(window, 512));
  EXPECT_FALSE(m_renderer->hasRoomFor(0, 513));
}

TEST_F(Recording, AnEmptySubmissionStillGivesItsCompletionBack) {
  // Sixteen empty submissions in a row would block on the seventeenth if an
  // empty list did not give its completion count back.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(m_renderer->submitCommands(), PE_NOERROR);
  EXPECT_EQ(WaitForRenderThread(), PE_NOERROR);
}

}  // namespace
