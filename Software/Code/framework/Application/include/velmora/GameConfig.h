#pragma once
// The player's settings as the game reads them from "velmora.cfg" in the
// user folder, once, when the application is built. The file has one
// reader (kxlauncher::ParseConfig); the game starts from its own defaults
// (1280 x 720, windowed, language 0, every other flag off), maps sizes as
// unsigned numbers and flags as "not 0", and ignores joystick and version.
// A width or height of 0 keeps 1280 x 720 (logged).
#include <cstdint>
#include <string_view>

namespace kxlauncher {
struct LauncherConfig;
}

class GameConfig {
 public:
  static constexpr const char* kFileName = "velmora.cfg";

  // Reads the file of that name in the user folder; a missing, empty or
  // unreadable file keeps the defaults.
  void Load(const char* fileName = kFileName);
  // The same over the file's bytes.
  void LoadFromBytes(std::string_view bytes);

  uint32_t GetLanguage() const { return m_language; }
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  bool IsWindowed() const { return m_windowed; }
  bool IsRumbleEnabled() const { return m_rumble; }
  bool IsAlienwareEnabled() const { return m_alienware; }
  bool IsVsyncEnabled() const { return m_vsync; }
  bool IsTriggerSwapEnabled() const { return m_triggerswap; }

 private:
  void assign(const kxlauncher::LauncherConfig& values);

  uint32_t m_language = 0;
  uint32_t m_width = 1280;
  uint32_t m_height = 720;
  bool m_triggerswap = false;
  bool m_windowed = true;
  bool m_rumble = false;
  bool m_alienware = false;
  bool m_vsync = false;
};
