#pragma once
// A renderer over its own command memory, with the render thread running on
// the GL table the test installs (the null table by default).
#include <gtest/gtest.h>

#include <memory>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"

class RendererFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PRenderInterface::GetInstance().resetForTesting();
    s_currentStateGL = PShaderPassStateGL();
    ASSERT_EQ(startRenderThread(PRenderThread::GetInstance()), PE_NOERROR);
    m_memory = static_cast<unsigned char*>(PMemory::Allocate(PRenderer::kCommandMemoryBytes, 16));
    ASSERT_NE(m_memory, nullptr);
    m_renderer = std::make_unique<PRenderer>(nullptr);
    ASSERT_EQ(m_renderer->initialize(m_memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes), PE_NOERROR);
  }
  void TearDown() override {
    m_renderer->submitCommands();
    WaitForRenderThread();
    m_renderer->terminate();
    m_renderer.reset();
    PMemory::Free(m_memory);
  }
  // Runs what was recorded and waits for it.
  void run() {
    ASSERT_EQ(m_renderer->submitCommands(), PE_NOERROR);
    ASSERT_EQ(WaitForRenderThread(), PE_NOERROR);
  }
  size_t recordedCount() const {
    return m_renderer->getFirstCommand() ? m_renderer->getEndCommand() - m_renderer->getFirstCommand() : 0;
  }
  const PRenderCommand& lastRecord() const { return m_renderer->getEndCommand()[-1]; }

  unsigned char* m_memory = nullptr;
  std::unique_ptr<PRenderer> m_renderer;
};
