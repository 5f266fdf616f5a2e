#pragma once
// A renderer on a real GL context (Xvfb, Mesa) and the read-back of GL
// buffers with glGetBufferSubData.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "kxrendertest/WindowFixture.h"

class LiveContextFixture : public WindowFixture {
 protected:
  LiveContextFixture() : WindowFixture("live", 64) {}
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
};
