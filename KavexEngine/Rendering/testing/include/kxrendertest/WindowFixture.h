#pragma once
// A renderer drawing into a real window (Xvfb, Mesa): the window and its GL
// context, the live GL table, the render interface on the window's back
// buffer, and frames read back before presenting.
#include <cstdint>
#include <vector>

#include "Kavex/Rendering/PGLContextHelper.h"
#include "RenderTestSupport.h"

class WindowFixture : public RendererFixture {
 protected:
  // A square window of `size` pixels; `textureFormats` registers the
  // texture formats for the test's life.
  explicit WindowFixture(const char* title, int size = 64, bool textureFormats = false)
      : m_title(title), m_size(size), m_textureFormats(textureFormats) {}
  void SetUp() override;
  // Finishes the recorded frames, lets the test release what it made with
  // the context (releaseGLObjects), then closes the window.
  void TearDown() override;
  virtual void releaseGLObjects() {}

  // Pixel (x, y), y from the bottom, of a tightly packed RGB read-back
  // `width` pixels wide, as 0xRRGGBB.
  static uint32_t At(const std::vector<unsigned char>& rgb, int x, int y, int width);
  uint32_t At(const std::vector<unsigned char>& rgb, int x, int y) const { return At(rgb, x, y, m_size); }
  // Clears the whole window to 0xFF202020 (colour and depth), runs
  // `callback` (none when null) in the scene, and reads the frame back.
  std::vector<unsigned char> frame(PRenderCallback callback, void* argument);

  PGLWindowRecord m_window{};

 private:
  const char* m_title;
  int m_size;
  bool m_textureFormats;
};
