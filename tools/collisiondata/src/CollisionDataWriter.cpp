/*
 * Converts collision data between source text, plain records and the bytes of the two binary
 * files. On the way out, the text parsers fill EventEntry or MaskRecord lists, the encoders
 * flatten those into 32-bit integers plus raw mask bits, and WriteBytes stores the result. The
 * encoders write what they are given without checking it, so consistency has to come from the
 * parsers or the caller. On the way back, the listing functions take tables that the runtime has
 * already loaded. Nothing is kept between calls, and failures come back as false with a message.
 */
#include "collisiondata/CollisionDataWriter.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/TextInput.h"
#include "vrt/CollisionData.h"

namespace collisiondata {

namespace {

// Lowest byte first, whatever the host's byte order: 258 gives 02 01 00 00. The unsigned copy
// keeps the shifts well defined for negative values, so -1 gives four FF bytes.
void AppendI32(Bytes& b, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

// Returns false so that a parser can report and leave in one statement; a null error only drops
// the message.
bool Fail(std::string* error, int line, const std::string& what) {
    if (error != nullptr) *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// Decimal only, with an optional sign; out keeps its old value on failure. "12x" fails because
// strtol stops before the end of the word.
bool ParseInt(const std::string& word, int32_t& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // The whole word is the number (a NUL inside it does not end it).
    if (end != word.c_str() + word.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Also drops the carriage return that getline leaves on lines ending in CR LF. A blank string
// makes both ends meet and gives an empty result.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

}  // namespace

// Layout: the entry count, then for each entry its object, the number of others and the others.
// The single entry {1, {2}} becomes the integers 1, 1, 1, 2, which is 16 bytes. An entry without
// others still takes two integers.
Bytes EncodeEvents(const std::vector<EventEntry>& entries) {
    Bytes b;
    AppendI32(b, static_cast<int32_t>(entries.size()));
    for (const EventEntry& e : entries) {
        AppendI32(b, e.object);
        AppendI32(b, static_cast<int32_t>(e.others.size()));
        for (int32_t o : e.others) AppendI32(b, o);
    }
    return b;
}

// The length of the bits is not written, so a reader can only derive it from the row bytes, height
// and frame count before it. MaskFromPictures produces exactly that many bytes.
Bytes EncodeMasks(const std::vector<MaskRecord>& masks) {
    Bytes b;
    AppendI32(b, static_cast<int32_t>(masks.size()));
    for (const MaskRecord& m : masks) {
        AppendI32(b, m.sprite);
        AppendI32(b, m.rowBytes);
        AppendI32(b, m.width);
        AppendI32(b, m.height);
        AppendI32(b, m.frameCount);
        b.insert(b.end(), m.bits.begin(), m.bits.end());
    }
    return b;
}

MaskRecord MaskFromPictures(int32_t sprite, const std::vector<std::vector<std::string>>& frames) {
    MaskRecord m;
    m.sprite = sprite;
    m.frameCount = static_cast<int32_t>(frames.size());
    if (!frames.empty()) {
        m.height = static_cast<int32_t>(frames[0].size());
        // The longest row of the first frame sets the width, so trailing clear cells may be left
        // out of the other rows.
        for (const std::string& row : frames[0]) m.width = std::max(m.width, static_cast<int32_t>(row.size()));
    }
    // Rounds up to whole bytes: a width of 16 takes 2 bytes, and so does a width of 9.
    m.rowBytes = (m.width + 7) / 8;
    m.bits.assign(static_cast<size_t>(m.rowBytes) * static_cast<size_t>(m.height) * frames.size(), 0);
    for (size_t f = 0; f < frames.size(); ++f) {
        // The bounds on y and x keep every write inside bits, which was sized from the first frame
        // alone.
        for (size_t y = 0; y < frames[f].size() && y < static_cast<size_t>(m.height); ++y) {
            const std::string& row = frames[f][y];
            for (size_t x = 0; x < row.size() && x < static_cast<size_t>(m.width); ++x) {
                if (row[x] != '#') continue;
                // Frames follow each other, rows lie top to bottom, and the lowest bit of a byte
                // is its leftmost cell. With height 16 and 2 row bytes, frame 1, y 4, x 10 lands
                // in byte (16 + 4) * 2 + 1 = 41, bit 2.
                const size_t at = (f * static_cast<size_t>(m.height) + y) * static_cast<size_t>(m.rowBytes) + x / 8;
                m.bits[at] = static_cast<uint8_t>(m.bits[at] | (1u << (x % 8)));
            }
        }
    }
    return m;
}

// On failure out still holds the entries read before the bad line, so use it only after true.
bool ParseEventsText(const std::string& text, std::vector<EventEntry>& out, std::string* error) {
    out.clear();
    if (const size_t nul = kxplat::LineWithNul(text)) return Fail(error, int(nul), kxplat::kNulInText);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::map<int32_t, int> lineOf;  // the line that gave each object
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return Fail(error, number, "expected \"object: others\"");
        EventEntry e;
        if (!ParseInt(Trim(line.substr(0, colon)), e.object)) return Fail(error, number, "bad object index");
        // A second line would replace the first without a word.
        const auto [first, fresh] = lineOf.emplace(e.object, number);
        // emplace leaves an existing entry alone, so first->second is still the line that gave the
        // object first.
        if (!fresh)
            return Fail(error, number, "object " + std::to_string(e.object) + " again (first on line " +
                                           std::to_string(first->second) + ")");
        std::string rest = line.substr(colon + 1);
        // With commas turned into blanks, "2, 3,,4" splits into 2, 3 and 4 and no empty word can
        // arise.
        for (char& c : rest) {
            if (c == ',') c = ' ';
        }
        std::istringstream words(rest);
        std::string word;
        while (words >> word) {
            int32_t v = 0;
            if (!ParseInt(word, v))
                return Fail(error, number, "bad object index \"" + kxplat::QuotedInput(word) + "\"");
            e.others.push_back(v);
        }
        out.push_back(std::move(e));
    }
    return true;
}

bool ParseMasksText(const std::string& text, std::vector<MaskRecord>& out, std::string* error) {
    out.clear();
    if (const size_t nul = kxplat::LineWithNul(text)) return Fail(error, int(nul), kxplat::kNulInText);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool open = false;
    int32_t sprite = 0;
    std::vector<std::vector<std::string>> frames;
    bool inFrame = false;
    // Turns the collected frames into one record. It runs at each new sprite header and once after
    // the last line; with no sprite open it does nothing, which lets the first header through.
    auto close = [&]() -> bool {
        if (!open) return true;
        if (frames.empty()) return Fail(error, number, "sprite " + std::to_string(sprite) + " has no picture");
        // MaskFromPictures would cut or pad a frame to the height of the first, so a difference
        // has to be refused before the call.
        for (const auto& f : frames) {
            if (f.size() != frames[0].size()) {
                return Fail(error, number, "sprite " + std::to_string(sprite) + ": frames differ in height");
            }
        }
        out.push_back(MaskFromPictures(sprite, frames));
        frames.clear();
        open = false;
        return true;
    };
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        // Tested before the blank line case and without touching inFrame, so a comment between two
        // rows does not split the frame.
        if (!t.empty() && t[0] == ';') continue;
        if (t.empty()) {
            inFrame = false;
            continue;
        }
        if (t.rfind("sprite", 0) == 0) {
            // Must come before ParseInt overwrites sprite, because close reads the previous index
            // by reference.
            if (!close()) return false;
            if (!ParseInt(Trim(t.substr(6)), sprite)) return Fail(error, number, "bad sprite index");
            open = true;
            inFrame = false;
            continue;
        }
        if (t.find_first_not_of("#.") != std::string::npos) return Fail(error, number, "picture rows use '#' and '.'");
        if (!open) return Fail(error, number, "picture before the first \"sprite N\"");
        // A frame starts with its first row, not at the blank line, so several blank lines in a
        // row add no empty frames.
        if (!inFrame) {
            frames.emplace_back();
            inFrame = true;
        }
        frames.back().push_back(t);
    }
    ++number;
    return close();
}

std::string EventsToText(const vrt::CollisionEventTable& table) {
    std::ostringstream s;
    for (size_t object = 0; object < table.entries.size(); ++object) {
        const auto& e = table.entries[object];
        // The position in entries is the object index; objects without events get no line.
        if (e.empty()) continue;
        s << object << ":";
        for (int32_t o : e) s << ' ' << o;
        s << '\n';
    }
    return s.str();
}

std::string MasksToText(const vrt::CollisionMaskSet& masks) {
    std::ostringstream s;
    for (int32_t i = 0; i < masks.Count(); ++i) {
        const vrt::CollisionMask& m = masks.At(i);
        // The size goes on a ';' line, which ParseMasksText skips. Comparing addresses with Get
        // shows whether a lookup by sprite index finds this mask or another one.
        s << "sprite " << m.spriteIndex << "\n; " << m.width << " x " << m.height << ", " << m.frameCount
          << (m.frameCount == 1 ? " frame" : " frames") << ", " << m.rowBytes << " row bytes"
          << (masks.Get(m.spriteIndex) != &m ? " (replaced by a later mask)" : "") << '\n';
        for (int32_t f = 0; f < m.frameCount; ++f) {
            // The blank line goes only between frames, where the parser needs it to start a new
            // one.
            if (f > 0) s << '\n';
            for (int32_t y = 0; y < m.height; ++y) {
                for (int32_t x = 0; x < m.width; ++x) s << (m.Bit(f, x, y) ? '#' : '.');
                s << '\n';
            }
        }
        s << '\n';
    }
    return s.str();
}

bool WriteSampleSet(const std::string& dir, std::string* error) {
    std::vector<std::string> round;
    for (int y = 0; y < 16; ++y) {
        std::string row;
        // A disc of radius 8 around the centre of the 16 x 16 grid: row 0 is solid from x 5 to 10,
        // while the corner, at squared distance 112.5, stays clear.
        for (int x = 0; x < 16; ++x) row += ((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) <= 64.0) ? '#' : '.';
        round.push_back(row);
    }
    // The second frame has the same 16 x 16 size as the first, with an 8 x 8 square in the middle.
    std::vector<std::string> small(16, std::string(16, '.'));
    for (int y = 4; y < 12; ++y) small[static_cast<size_t>(y)] = "....########....";
    // Both files or neither: a run that fails leaves the folder as it was.
    kxplat::AtomicFileSet set;
    const std::string base = dir + "/" + vrt::kDataFolder + "/";
    const Bytes events = EncodeEvents({{1, {2}}, {2, {1}}});
    const Bytes masks = EncodeMasks({MaskFromPictures(0, {round, small})});
    // The chain stops at the first failure, so Commit is reached only when the folder and both
    // files were accepted.
    return set.MakeFolders(dir + "/" + vrt::kDataFolder, error) &&
           set.Add(base + vrt::kCollisionEventsFile, events.data(), events.size(), error) &&
           set.Add(base + vrt::kCollisionMasksFile, masks.data(), masks.size(), error) && set.Commit(error);
}

bool WriteBytes(const std::string& path, const Bytes& bytes, std::string* error) {
    return kxplat::WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

}  // namespace collisiondata
