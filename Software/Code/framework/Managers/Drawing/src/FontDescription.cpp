/*
 * Reads a bitmap font's XML description into plain tables and answers glyph, kerning and page
 * lookups from them. Parse walks the document with the description itself as visitor, and
 * VisitEnter fills the tables in document order. The declared counts size each table before its
 * elements arrive, and running counters pick the entry to fill. Damaged XML still yields a
 * description with whatever could be read, plus an error text.
 */
#include "vgm/FontDescription.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Kavex/Core/PResult.h"

namespace vgm {

namespace {

// The smallest element a count can stand for ("<char/>").
constexpr size_t kSmallestElement = 7;

// Gives 0 when the value does not start with a number, since the query then leaves the variable
// untouched.
int32_t IntOf(const TiXmlAttribute* a) {
    int value = 0;
    a->QueryIntValue(&value);
    return value;
}

// The format must hold as many numbers as count, which is 4 or 2. Values missing at the end keep
// their old bytes, and empty text changes nothing because sscanf returns -1. Each number is cut to
// 8 bits, so 260 is stored as 4.
void Bytes(const char* text, const char* format, uint8_t* out, int count) {
    int v[4] = {0, 0, 0, 0};
    const int read = count == 4 ? std::sscanf(text, format, &v[0], &v[1], &v[2], &v[3])
                                : std::sscanf(text, format, &v[0], &v[1]);
    for (int i = 0; i < read && i < count; ++i) out[i] = uint8_t(v[i]);
}

bool Is(const TiXmlAttribute* a, const char* name) { return std::strcmp(a->Name(), name) == 0; }

}  // namespace

// The result is never null: null text gives an empty description, and a parse failure is told
// through m_parseError.
std::unique_ptr<FontDescription> FontDescription::Parse(const char* text) {
    auto description = std::make_unique<FontDescription>();
    if (!text) return description;
    // Must be set before the visit below, because BoundedCount measures the declared counts
    // against it.
    description->m_documentLength = std::strlen(text);
    TiXmlDocument document;
    document.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
        description->m_parseError = std::string(document.ErrorDesc() ? document.ErrorDesc() : "not XML") + " (line " +
                                    std::to_string(document.ErrorRow()) + ")";
    document.Accept(description.get());
    return description;
}

// Keeps a damaged count from causing a huge allocation. A 700-byte document can hold at most 700 /
// 7 = 100 elements, so 100 passes while 101 is logged and becomes 0, which leaves that table
// empty.
int32_t FontDescription::BoundedCount(int32_t declared, const char* what) const {
    if (declared < 0 || size_t(declared) > m_documentLength / kSmallestElement) {
        PTTYCallback::Printf(PLOG_ERROR, "FontDescription: %s count %d cannot be held by the document\n", what, declared);
        return 0;
    }
    return declared;
}

// Elements are matched by name alone, whatever their parent, and unknown elements and attributes
// are passed over. A table's count must come before its entries: until then the table is empty and
// they are dropped.
bool FontDescription::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first) {
    const char* name = element.Value();
    if (std::strcmp(name, "info") == 0) {
        for (const TiXmlAttribute* a = first; a; a = a->Next()) {
            if (Is(a, "face")) m_info.face = a->Value();
            else if (Is(a, "size")) m_info.size = int16_t(IntOf(a));
            else if (Is(a, "bold")) m_info.bold = IntOf(a) != 0;
            else if (Is(a, "italic")) m_info.italic = IntOf(a) != 0;
            else if (Is(a, "charset")) m_info.charset = a->Value();
            else if (Is(a, "unicode")) m_info.unicode = IntOf(a);
            else if (Is(a, "stretchH")) m_info.stretchH = IntOf(a);
            else if (Is(a, "smooth")) m_info.smooth = IntOf(a);
            else if (Is(a, "aa")) m_info.aa = IntOf(a);
            else if (Is(a, "padding")) Bytes(a->Value(), "%d,%d,%d,%d", m_info.padding, 4);
            else if (Is(a, "spacing")) Bytes(a->Value(), "%d,%d", m_info.spacing, 2);
            else if (Is(a, "outline")) m_info.outline = IntOf(a);
        }
    } else if (std::strcmp(name, "common") == 0) {
        for (const TiXmlAttribute* a = first; a; a = a->Next()) {
            if (Is(a, "lineHeight")) m_common.lineHeight = IntOf(a);
            else if (Is(a, "base")) m_common.base = IntOf(a);
            else if (Is(a, "scaleW")) m_common.scaleW = IntOf(a);
            else if (Is(a, "scaleH")) m_common.scaleH = IntOf(a);
            else if (Is(a, "pages")) {
                // m_common.pages keeps the number as declared, while the table gets the bounded
                // one; the two differ when the count was refused.
                m_common.pages = IntOf(a);
                m_pages.assign(size_t(BoundedCount(m_common.pages, "page")), FontPage());
                m_pagesRead = 0;
            } else if (Is(a, "packed")) m_common.packed = IntOf(a);
            else if (Is(a, "alphaChnl")) m_common.alphaChnl = IntOf(a);
            else if (Is(a, "redChnl")) m_common.redChnl = IntOf(a);
            else if (Is(a, "greenChnl")) m_common.greenChnl = IntOf(a);
            else if (Is(a, "blueChnl")) m_common.blueChnl = IntOf(a);
        }
    } else if (std::strcmp(name, "page") == 0) {
        // Entries are placed by order of appearance, not by id. With a count of 2, a third page
        // finds m_pagesRead at 2 and is dropped.
        if (size_t(m_pagesRead) < m_pages.size()) {
            FontPage& page = m_pages[size_t(m_pagesRead)];
            for (const TiXmlAttribute* a = first; a; a = a->Next()) {
                if (Is(a, "id")) page.id = IntOf(a);
                else if (Is(a, "file")) page.file = a->Value();
            }
        }
        ++m_pagesRead;
    } else if (std::strcmp(name, "chars") == 0) {
        for (const TiXmlAttribute* a = first; a; a = a->Next()) {
            if (!Is(a, "count")) continue;
            // A repeated count throws away the glyphs read so far and starts again at the first
            // entry.
            m_glyphs.assign(size_t(BoundedCount(IntOf(a), "glyph")), FontGlyph{});
            m_glyphsRead = 0;
        }
    } else if (std::strcmp(name, "char") == 0) {
        // If fewer elements follow than were declared, the entries left over keep their default
        // values and still take part in FindGlyph.
        if (size_t(m_glyphsRead) < m_glyphs.size()) {
            FontGlyph& g = m_glyphs[size_t(m_glyphsRead)];
            for (const TiXmlAttribute* a = first; a; a = a->Next()) {
                if (Is(a, "id")) g.id = IntOf(a);
                else if (Is(a, "x")) g.x = IntOf(a);
                else if (Is(a, "y")) g.y = IntOf(a);
                else if (Is(a, "width")) g.width = IntOf(a);
                else if (Is(a, "height")) g.height = IntOf(a);
                else if (Is(a, "xoffset")) g.xoffset = IntOf(a);
                else if (Is(a, "yoffset")) g.yoffset = IntOf(a);
                else if (Is(a, "xadvance")) g.xadvance = IntOf(a);
                else if (Is(a, "page")) g.page = IntOf(a);
                else if (Is(a, "chnl")) g.chnl = IntOf(a);
            }
        }
        ++m_glyphsRead;
    } else if (std::strcmp(name, "kernings") == 0) {
        for (const TiXmlAttribute* a = first; a; a = a->Next()) {
            if (!Is(a, "count")) continue;
            m_kernings.assign(size_t(BoundedCount(IntOf(a), "kerning")), FontKerning{});
            m_kerningsRead = 0;
        }
    } else if (std::strcmp(name, "kerning") == 0) {
        if (size_t(m_kerningsRead) < m_kernings.size()) {
            FontKerning& k = m_kernings[size_t(m_kerningsRead)];
            for (const TiXmlAttribute* a = first; a; a = a->Next()) {
                if (Is(a, "first")) k.first = IntOf(a);
                else if (Is(a, "second")) k.second = IntOf(a);
                else if (Is(a, "amount")) k.amount = IntOf(a);
            }
        }
        ++m_kerningsRead;
    }
    // True tells the parser to go on into the children, which is how the nested entries are
    // reached.
    return true;
}

// A linear search in which the first of several equal ids wins. The pointer leads into m_glyphs
// and is good while that table is unchanged.
const FontGlyph* FontDescription::FindGlyph(int32_t code) const {
    for (const FontGlyph& g : m_glyphs)
        if (g.id == code) return &g;
    return nullptr;
}

// Still null when the fallback has no glyph either, so callers must check.
const FontGlyph* FontDescription::FindGlyphOrFallback(int32_t code, int32_t fallback) const {
    const FontGlyph* glyph = FindGlyph(code);
    return glyph ? glyph : FindGlyph(fallback);
}

// The pair is ordered: an entry for A then V says nothing about V then A. A null glyph or an
// unlisted pair gives 0.
int32_t FontDescription::GetKerning(const FontGlyph* a, const FontGlyph* b) const {
    if (!a || !b) return 0;
    for (const FontKerning& k : m_kernings)
        if (k.first == a->id && k.second == b->id) return k.amount;
    return 0;
}

// No fallback glyph is used here, so a character the font lacks gets no kerning even when another
// glyph is drawn in its place.
int32_t FontDescription::GetKerningForCodes(int32_t a, int32_t b) const {
    return GetKerning(FindGlyph(a), FindGlyph(b));
}

const FontPage* FontDescription::GetPage(int32_t index) const {
    return index >= 0 && index < GetPageCount() ? &m_pages[size_t(index)] : nullptr;
}

}  // namespace vgm
