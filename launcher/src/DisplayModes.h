#pragma once
// Display modes of the main display and the resolution list built from them.
#include <cstdint>
#include <string>
#include <vector>

namespace kxlauncher {

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    int refreshRate = 0;  // Hz, 0 when unknown
};

// Where the launcher gets its display modes; the real one asks SDL 2, tests
// give fixed lists.
class DisplayModeSource {
public:
    virtual ~DisplayModeSource() = default;
    // Every mode of the main display, in any order.
    virtual std::vector<DisplayMode> AllModes() = 0;
    // Size of the first screen; false when there is none.
    virtual bool MainScreenSize(int& width, int& height) = 0;
};

// Sort order of the resolution list: larger heights first, equal heights by
// larger width first. True when `a` goes before `b`.
bool CompareDisplayModes(const DisplayMode& a, const DisplayMode& b);

// "W x H".
std::string ResolutionText(long long width, long long height);

// The texts of the resolution list: the modes sorted with
// CompareDisplayModes, one entry per size (refresh rates fold together).
std::vector<std::string> ResolutionTexts(std::vector<DisplayMode> modes);

}  // namespace kxlauncher
