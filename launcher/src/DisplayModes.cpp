/*
 * Turns display modes into the sorted resolution texts that the launcher lists and matches
 * against.
 */
#include "DisplayModes.h"

#include <algorithm>

namespace kxlauncher {

bool CompareDisplayModes(const DisplayMode& a, const DisplayMode& b) {
    if (a.height != b.height) return a.height > b.height;
    return a.width > b.width;
}

// SaveConfig scans this text back with "%i x %i", so the two formats must change together.
std::string ResolutionText(long long width, long long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::vector<std::string> ResolutionTexts(std::vector<DisplayMode> modes) {
    std::stable_sort(modes.begin(), modes.end(), CompareDisplayModes);
    std::vector<std::string> texts;
    for (const DisplayMode& m : modes) {
        std::string text = ResolutionText(m.width, m.height);
        // Only first occurrences are appended, which keeps the sorted order.
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace kxlauncher
