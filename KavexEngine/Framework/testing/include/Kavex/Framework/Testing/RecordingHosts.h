#pragma once
// Test doubles of the application's hosts: a render host that records every
// call as one line of text (and can be told to fail a call), and a clock
// that advances only when told to (or by a fixed step per sleep).
#include <cstdio>
#include <string>
#include <vector>

#include "Kavex/Framework/PFrameClock.h"
#include "Kavex/Framework/PRenderHost.h"

namespace kxtest {

class RecordingRenderHost : public PRenderHost {
 public:
  RecordingRenderHost() { m_previous = SetRenderHost(this); }
  ~RecordingRenderHost() override { SetRenderHost(m_previous); }

  std::vector<std::string> calls;
  // A call whose name equals this answers failResult: every such call, or
  // only the failNth one (counting from 1) when that is not 0.
  std::string failCall;
  PResult failResult = PE_UNKNOWN;
  size_t failNth = 0;
  // Pixel rows answered by readPixels (filled with this RGB colour).
  uint8_t pixel[3] = {0, 0, 0};

  PResult initializeRenderInterface(const PDisplayInfo& d) override {
    setBackBufferSize(d.m_width, d.m_height);
    return note("initializeRenderInterface");
  }
  PResult startRenderThread() override { return note("startRenderThread"); }
  PResult stopRenderThread() override { return note("stopRenderThread"); }
  void terminate() override { note("terminate"); }
  PResult initializeCommandMemory(unsigned char* memory, uint32_t argumentBytes, uint32_t recordBytes) override {
    commandMemory = memory;
    return note("initializeCommandMemory " + std::to_string(argumentBytes) + " " + std::to_string(recordBytes));
  }
  unsigned char* commandMemory = nullptr;
  void setCamera(const PCamera* camera) override { note(camera ? "setCamera" : "setCamera none"); }
  void* renderContext = nullptr;
  void setRenderContext(void* context) override { renderContext = context; }
  PResult setViewport(const PViewportRect& r) override {
    PRenderHost::setViewport(r);
    return note("setViewport " + rect(r));
  }
  PResult setScissor(const PViewportRect& r) override { return note("setScissor " + rect(r)); }
  PResult setColorTarget(void* target) override { return note(target ? "setColorTarget surface" : "setColorTarget back"); }
  PResult setDepthTarget(void* target) override { return note(target ? "setDepthTarget some" : "setDepthTarget none"); }
  void setClearColor(float r, float g, float b, float a) override {
    char text[96];
    std::snprintf(text, sizeof text, "setClearColor %g %g %g %g", r, g, b, a);
    note(text);
  }
  PResult beginScene(bool clear) override { return note(clear ? "beginScene clear" : "beginScene"); }
  PResult endScene() override { return note("endScene"); }
  void setScenePass(const char* name) override { note(std::string("pass ") + name); }
  PResult swapBuffers() override { return note("swapBuffers"); }
  PResult submitCommands() override { return note("submitCommands"); }
  void waitForRenderThread() override { note("waitForRenderThread"); }
  PResult readPixels(uint8_t* rows, uint32_t pitch) override {
    for (uint32_t y = 0; y < m_backBufferHeight; ++y)
      for (uint32_t x = 0; x < m_backBufferWidth; ++x)
        for (int k = 0; k < 3; ++k) rows[static_cast<size_t>(y) * pitch + x * 3 + k] = pixel[k];
    return note("readPixels");
  }

  size_t count(const std::string& call) const {
    size_t n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  void clear() { calls.clear(); }
  // The recorded calls are kept unless `keep` is false (benchmarks).
  bool keep = true;

 private:
  PResult note(const std::string& call) {
    if (keep) calls.push_back(call);
    const std::string name = call.substr(0, call.find(' '));
    if (name != failCall && call != failCall) return PE_NOERROR;
    return (failNth == 0 || ++m_failSeen == failNth) ? failResult : PE_NOERROR;
  }
  static std::string rect(const PViewportRect& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
  }
  PRenderHost* m_previous = nullptr;
  size_t m_failSeen = 0;
};

class FakeClock : public PFrameClock {
 public:
  FakeClock() { m_previous = SetFrameClock(this); }
  ~FakeClock() override { SetFrameClock(m_previous); }
  double now() override { return time; }
  void sleepZero() override {
    ++sleeps;
    time += sleepStep;
  }
  double time = 0.0;
  double sleepStep = 0.001;
  int sleeps = 0;

 private:
  PFrameClock* m_previous = nullptr;
};

}  // namespace kxtest
