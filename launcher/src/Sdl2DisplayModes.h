#pragma once
// Display modes from SDL 2 (display 0). The video subsystem is started once,
// on the first question, and stopped again as soon as the answers are known.
#include "DisplayModes.h"

namespace kxlauncher {

class Sdl2DisplayModes : public DisplayModeSource {
public:
    std::vector<DisplayMode> AllModes() override;
    bool MainScreenSize(int& width, int& height) override;

private:
    void load();
    bool loaded_ = false;
    std::vector<DisplayMode> modes_;
    bool haveScreen_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

}  // namespace kxlauncher
