#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "Kavex/Core/PMemoryTesting.h"

namespace {

TEST(RenderTargetStack, LazyActivationAndClears) {
  GameFixture game;
  GameApplication& app = *game.app;
  int surface = 0;
  const PViewportRect rect{0, 0, 640, 360};

  // Push, draw nothing, pop: no scene for it; the entry below is inactive.
  app.PushRenderTarget(&surface, &app.GetWorldCamera(), rect);
  app.PopRenderTarget();
  // A scene begun with a clear is logged under a different text from one begun without, so both
  // are counted to show that no scene was begun.
  EXPECT_EQ(game.renderer.count("beginScene") + game.renderer.count("beginScene clear"), 0u);
  EXPECT_EQ(game.renderer.count("endScene"), 0u);
  EXPECT_FALSE(app.renderTargets().back().active);
  EXPECT_EQ(app.renderTargets().size(), 1u);

  // Push, request a clear, pop: cleared once to its colour.
  game.renderer.clear();
  app.PushRenderTarget(&surface, &app.GetWorldCamera(), rect);
  app.SetClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  // The request alone is enough to give the target a scene at the pop, though nothing is drawn.
  app.RequestClear();
  app.PopRenderTarget();
  EXPECT_EQ(game.renderer.count("setClearColor 0.25 0.5 0.75 1"), 1u);
  EXPECT_EQ(game.renderer.count("beginScene clear"), 1u);
  EXPECT_EQ(game.renderer.count("endScene"), 1u);
  EXPECT_EQ(app.GetOpenRenderTargetCount(), 0);

  // A clear still pending when popped is carried out on the current target.
  game.renderer.clear();
  app.PushRenderTarget(&surface, &app.GetWorldCamera(), rect);
  app.renderTargets();
  // The flag is set directly on the stack entry, bypassing RequestClear, so the entry reaches the
  // pop with a clear still pending and its target not activated.
  const_cast<RenderTargetEntry&>(app.renderTargets().back()).clearPending = true;
  app.PopRenderTarget();
  EXPECT_EQ(game.renderer.count("setColorTarget surface"), 0u);
  EXPECT_EQ(game.renderer.count("beginScene clear"), 1u);
  EXPECT_EQ(game.renderer.count("endScene"), 1u);

  // Two activations in a row: the first scene ends before the second begins.
  game.renderer.clear();
  app.ActivateRenderTarget();
  app.ActivateRenderTarget();
  EXPECT_EQ(app.GetOpenRenderTargetCount(), 1);
  // The second activation sends the target and camera again although neither has changed.
  EXPECT_EQ(game.renderer.calls, (std::vector<std::string>{"setColorTarget back", "setCamera", "beginScene",
                                                           "endScene", "setColorTarget back", "setCamera",
                                                           "beginScene"}));
  // The back buffer is never popped.
  app.PopRenderTarget();
  EXPECT_EQ(app.renderTargets().size(), 1u);
}

TEST(ViewportStack, PopRestoresTheEntryBelowAndTheLastPopChangesNothing) {
  GameFixture game;
  GameApplication& app = *game.app;
  app.PushViewportRect(0, 0, 100, 100);
  app.PushViewportRect(10, 10, 50, 50);
  game.renderer.clear();
  app.PopViewport();
  // The pop sends both viewport and scissor again from the uncovered entry.
  EXPECT_EQ(game.renderer.calls, (std::vector<std::string>{"setViewport 0 0 100 100", "setScissor 0 0 100 100"}));
  game.renderer.clear();
  app.PopViewport();
  app.PopViewport();  // empty: nothing
  EXPECT_TRUE(game.renderer.calls.empty());
  // The renderer keeps the last rectangle it was given, even with the stack empty.
  EXPECT_EQ(game.renderer.getViewport(), (PViewportRect{0, 0, 100, 100}));
}

TEST(CommitQueues, CommittedInOrderThenSubmitted) {
  GameFixture game;
  int a = 0, b = 0, c = 0;
  // Vertex and index blocks are queued alternately, yet both vertex blocks are committed before
  // the index block; order of queueing holds within a kind.
  game.app->QueueVertexDataCommit(&a);
  game.app->QueueIndexDataCommit(&b);
  game.app->QueueVertexDataCommit(&c);
  game.renderer.clear();
  EXPECT_EQ(game.app->CommitQueuedDataBlocks(), PE_NOERROR);
  EXPECT_EQ(game.host.calls(), (std::vector<std::string>{"CommitVertexBlock", "CommitVertexBlock", "CommitIndexBlock"}));
  EXPECT_EQ(game.renderer.calls, (std::vector<std::string>{"submitCommands"}));
  // A second commit must find the queues emptied by the first.
  game.host.clear();
  game.app->CommitQueuedDataBlocks();
  EXPECT_TRUE(game.host.calls().empty());
}

// A texture in memory with a padded row pitch.
class MemoryTexture : public PixelTarget {
 public:
  // Each row takes w * 4 bytes of pixels plus 16 of padding, the same pitch map() reports; 100x100
  // gives a pitch of 416 and 41600 bytes.
  MemoryTexture(uint32_t w, uint32_t h, bool mappable) : width(w), height(h), canMap(mappable), bytes(h * (w * 4 + 16), 0) {}
  bool map(uint8_t*& data, uint32_t& w, uint32_t& h, uint32_t& pitch) override {
    if (!canMap) return false;
    data = bytes.data();
    w = width;
    h = height;
    pitch = width * 4 + 16;
    return true;
  }
  PResult unmap() override {
    ++unmaps;
    return unmapResult;
  }
  uint32_t width, height;
  bool canMap;
  std::vector<uint8_t> bytes;
  int unmaps = 0;
  PResult unmapResult = PE_NOERROR;
};

TEST(ReadRenderTargetPixels, CopiesRgbaClippedToTheTexture) {
  // The rows cover equal sizes, a display taller than the texture (1024 lines cut to 720), and a
  // display smaller than it both ways.
  const struct {
    uint32_t displayW, displayH, textureW, textureH;
  } rows[] = {{1366, 768, 1366, 768}, {1280, 1024, 1280, 720}, {64, 32, 100, 100}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.displayW) + "x" + std::to_string(row.displayH));
    GameFixture game;
    game.renderer.setBackBufferSize(row.displayW, row.displayH);
    game.renderer.pixel[0] = 1;
    game.renderer.pixel[1] = 2;
    game.renderer.pixel[2] = 3;
    MemoryTexture texture(row.textureW, row.textureH, true);
    EXPECT_EQ(game.app->ReadRenderTargetPixels(texture), PE_NOERROR);
    EXPECT_EQ(texture.unmaps, 1);
    const uint32_t pitch = row.textureW * 4 + 16;
    // The last pixel copied is the corner of the overlap: 64x32 into 100x100 gives x 63, y 31, at
    // byte 31 * 416 + 63 * 4 = 13148.
    const uint32_t lastX = std::min(row.displayW, row.textureW) - 1, lastY = std::min(row.displayH, row.textureH) - 1;
    const uint8_t* last = texture.bytes.data() + lastY * pitch + lastX * 4;
    EXPECT_EQ(last[0], 1);
    EXPECT_EQ(last[1], 2);
    EXPECT_EQ(last[2], 3);
    EXPECT_EQ(last[3], 255);
    // Outside the copied area nothing was written.
    if (row.textureW > row.displayW) {
      EXPECT_EQ(texture.bytes[row.displayW * 4], 0);
    }
    EXPECT_EQ(texture.bytes[row.textureW * 4], 0);  // the row padding
  }
  GameFixture game;
  MemoryTexture unmappable(16, 16, false);
  game.renderer.setBackBufferSize(16, 16);
  // A refused map is not reported as an error: the result is PE_NOERROR, which is also what this
  // texture's unmap returns.
  EXPECT_EQ(game.app->ReadRenderTargetPixels(unmappable), PE_NOERROR);
  EXPECT_EQ(unmappable.unmaps, 1);  // unmapped in every case
  EXPECT_EQ(game.renderer.count("readPixels"), 0u);
  // No memory for the rows: nothing is read or copied, the texture is
  // unmapped and its unmap's result is the answer.
  MemoryTexture starved(16, 16, true);
  // A value other than the default shows that the result comes from unmap.
  starved.unmapResult = PE_UNKNOWN;
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(game.app->ReadRenderTargetPixels(starved), PE_UNKNOWN);
  }
  EXPECT_EQ(starved.unmaps, 1);
  EXPECT_EQ(game.renderer.count("readPixels"), 0u);
  EXPECT_EQ(starved.bytes[3], 0);  // no alpha written
}

}  // namespace
