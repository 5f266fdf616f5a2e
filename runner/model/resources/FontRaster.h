#pragma once
// A system font found by fontconfig (the named face or its substitute) and
// rasterised by FreeType for the texture fonts' atlases. The em is the
// point size in pixels; glyphs are rendered without antialiasing (a pixel
// is covered or not). Bold and italic come from the matching face, else
// FreeType emboldens or slants the outlines. Bytes 128-255 are Latin-1.
#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TSYSTEMFONT {
public:
    // Opens the face; Ok() is false when no face at all can be had.
    TSYSTEMFONT(const std::string& name, int32_t size, bool bold, bool italic);
    ~TSYSTEMFONT();
    TSYSTEMFONT(const TSYSTEMFONT&) = delete;
    TSYSTEMFONT& operator=(const TSYSTEMFONT&) = delete;

    bool Ok() const;
    // The face's file (for the log and the tests).
    const std::string& File() const;
    // Ascender minus descender, rounded up; the ascender rounded up.
    int32_t LineHeight() const;
    int32_t Ascender() const;
    // The hinted advance of a character; 0 when the face lacks it.
    int32_t Advance(uint8_t character);
    // Sets to 255 the atlas bytes the glyph covers, its pen at (x, baseline
    // y), clipped to the atlas (rows of `width` bytes).
    void Render(uint8_t character, int32_t x, int32_t baseline, uint8_t* atlas, int32_t width, int32_t height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tarvo
