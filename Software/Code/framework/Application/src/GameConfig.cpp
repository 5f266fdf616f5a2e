#include "velmora/GameConfig.h"

#include "Kavex/Core/PResult.h"
#include "LauncherConfig.h"
#include "velmora/UserPaths.h"

namespace {

kxlauncher::LauncherConfig gameDefaults() {
  kxlauncher::LauncherConfig c;
  c.width = 1280;
  c.height = 720;
  c.windowed = 1;
  c.vsync = 0;
  return c;
}

}  // namespace

void GameConfig::assign(const kxlauncher::LauncherConfig& c) {
  *this = GameConfig{};
  m_language = static_cast<uint32_t>(c.language);
  m_width = static_cast<uint32_t>(c.width);
  m_height = static_cast<uint32_t>(c.height);
  m_windowed = c.windowed != 0;
  m_alienware = c.alienware != 0;
  m_rumble = c.rumble != 0;
  m_vsync = c.vsync != 0;
  m_triggerswap = c.triggerswap != 0;
  // A size of 0, or one the file holds as a negative number (which would
  // otherwise wrap to about 4 billion pixels a side), cannot be used: it is
  // reported as the file holds it.
  if (c.width <= 0 || c.height <= 0) {
    PTTYCallback::Printf(PLOG_WARNING, "velmora.cfg: a size of %d x %d cannot be used; the window is 1280 x 720\n",
                         static_cast<int>(c.width), static_cast<int>(c.height));
    m_width = 1280;
    m_height = 720;
  }
}

void GameConfig::Load(const char* fileName) {
  char path[kPathBufferSize];
  GetUserDataPath(fileName, path, sizeof path);
  if (path[0] == '\0') return;
  // A file that cannot be read, or that is no regular file (never waited
  // for: a FIFO there would hang the start), keeps the defaults, as a
  // missing one does.
  assign(kxlauncher::ReadConfigFile(path, gameDefaults()).config);
}

void GameConfig::LoadFromBytes(std::string_view bytes) { assign(kxlauncher::ParseConfig(bytes, gameDefaults())); }
