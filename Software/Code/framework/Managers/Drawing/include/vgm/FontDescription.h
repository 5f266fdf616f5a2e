#pragma once
// The metrics of one bitmap font, read from its XML descriptor ("info",
// "common", "pages"/"page", "chars"/"char", "kernings"/"kerning") by walking
// the parsed document with a visitor.
#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vgm {

struct FontGlyph {
    int32_t id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl;
};
static_assert(sizeof(FontGlyph) == 40);

struct FontPage {
    int32_t id = 0;
    std::string file;
};

struct FontKerning {
    int32_t first, second, amount;
};

struct FontInfo {
    std::string face, charset;
    int16_t size = 0;
    bool bold = false, italic = false;
    int32_t unicode = 0, stretchH = 0, smooth = 0, aa = 0, outline = 0;
    uint8_t padding[4] = {};
    uint8_t spacing[2] = {};
};

struct FontCommon {
    int32_t lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0, packed = 0;
    int32_t alphaChnl = 0, redChnl = 0, greenChnl = 0, blueChnl = 0;
};

class FontDescription : public TiXmlVisitor {
public:
    // A description of the document (whatever was read before a parse
    // error). Declared counts are bounded by what a document of that length
    // can hold (a larger one is refused: 0, logged); arrays start zeroed and
    // elements past their declared count are ignored.
    static std::unique_ptr<FontDescription> Parse(const char* text);
    // The parser's complaint about the document ("" when it parsed whole).
    const std::string& GetParseError() const { return m_parseError; }

    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first) override;

    const FontGlyph* FindGlyph(int32_t code) const;
    const FontGlyph* FindGlyphOrFallback(int32_t code, int32_t fallback) const;
    int32_t GetKerning(const FontGlyph* a, const FontGlyph* b) const;
    int32_t GetKerningForCodes(int32_t a, int32_t b) const;
    const FontInfo& GetInfo() const { return m_info; }
    const FontCommon& GetCommon() const { return m_common; }
    int32_t GetPageCount() const { return int32_t(m_pages.size()); }
    const FontPage* GetPage(int32_t index) const;
    int32_t GetGlyphCount() const { return int32_t(m_glyphs.size()); }
    int32_t GetKerningCount() const { return int32_t(m_kernings.size()); }
    bool IsIconFont() const { return m_common.redChnl == 3 && m_common.greenChnl == 3 && m_common.blueChnl == 3; }

private:
    // A declared count, or 0 (logged) when the document cannot hold it.
    int32_t BoundedCount(int32_t declared, const char* what) const;

    size_t m_documentLength = 0;
    std::string m_parseError;
    FontInfo m_info;
    FontCommon m_common;
    std::vector<FontGlyph> m_glyphs;
    std::vector<FontPage> m_pages;
    std::vector<FontKerning> m_kernings;
    int32_t m_pagesRead = 0, m_glyphsRead = 0, m_kerningsRead = 0;
};

}  // namespace vgm
