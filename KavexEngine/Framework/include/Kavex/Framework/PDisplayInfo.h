#pragma once
// Display settings of the engine application: the configuration gives the
// starting values, the command line may override them, the window uses them.
#include <cstdint>

struct PDisplayInfo {
  uint32_t m_width = 1920;
  uint32_t m_height = 1080;
  uint32_t m_colorBits = 24;
  uint32_t m_alphaBits = 8;
  uint32_t m_depthBits = 24;
  uint32_t m_stencilBits = 8;
  uint32_t m_multisampleCount = 4;
  bool m_verticalSync = true;
  int32_t m_outputMode = 3;  // 0 480 lines, 1 576, 2 720, 3 1080, 4 other
  bool m_unused = false;
  bool m_fullScreen = false;
};
