#pragma once
// A renderer on a real GL context (Xvfb, Mesa) and the read-back of GL
// buffers with glGetBufferSubData.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "RenderTestSupport.h"

class LiveContextFixture : public RendererFixture {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(PGLContextHelper::OpenWindow("live", 64, 64, false, &m_window, &error), PE_NOERROR) << error;
    const PGLDispatch* live = PGL::LoadFromCurrentContext(&error);
    ASSERT_NE(live, nullptr) << error;
    PGL::Install(live);
    PGLContextHelper::MakeCurrent(m_window.m_view, nullptr);
    RendererFixture::SetUp();
    PRenderInterfaceLock lock;
    ASSERT_EQ(PRenderInterface::GetInstance().initialize(&m_window), PE_NOERROR);
  }
  void TearDown() override {
    RendererFixture::TearDown();
    {
      PRenderInterfaceLock lock;
      PRenderInterface::GetInstance().terminate();
    }
    PRenderInterface::GetInstance().resetForTesting();
    PGL::Install(nullptr);
    PGLContextHelper::CloseWindow(&m_window);
  }
  // `count` values of T from one GL buffer.
  template <class T>
  static std::vector<T> ReadBack(GLenum target, uint32_t name, uint32_t count) {
    PRenderInterfaceLock lock;
    std::vector<T> values(count);
    if (target == GL_ARRAY_BUFFER)
      PRenderInterface::GetInstance().bindVertexBuffer(name);
    else
      PRenderInterface::GetInstance().bindIndexBuffer(name);
    glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(count * sizeof(T)), values.data());
    return values;
  }
  PGLWindowRecord m_window{};
};
