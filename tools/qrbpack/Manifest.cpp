/*
 * Reads a source folder's manifest.xml and the files it names into a Game. LoadSourceFolder reads
 * the text under a size bound, evens out its line ends, parses it and gives the root element to a
 * Reader. The Reader goes over the elements twice, first to number the named resources and then to
 * fill the Game, so that a reference may name something that comes later. Attribute lookups are
 * recorded on the way, and a last walk over the tree refuses whatever was not asked for. Problems
 * below the root are thrown as exceptions, which LoadSourceFolder turns into its error text and a
 * false return.
 */
#include "Manifest.h"

#include "resources/Picture.h"

#include <tinyxml.h>

#include "kxplat/QuotedInput.h"
#include "kxplat/TextInput.h"
#include "kxplat/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace qrb {

namespace {

// A failure while reading the manifest, with the element it concerns.
struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string where(const TiXmlElement* e) {
    // Appended piece by piece: a literal put before a temporary string draws
    // false -Wrestrict reports from GCC 12 at -O3.
    std::string text = "<";
    text += kxplat::QuotedInput(e->Value());
    text += "> at line ";
    text += std::to_string(e->Row());
    return text;
}

// An attribute as the input gives it, `name="value"`, both quoted as the
// tools quote input (a huge or binary value shows its printable start).
std::string quotedAttribute(std::string_view name, std::string_view value) {
    std::string text = kxplat::QuotedInput(name);
    text += "=\"";
    text += kxplat::QuotedInput(value);
    text += "\"";
    return text;
}

// A code file (a script, an event's code) is read within the bound of every
// tool's program texts.
constexpr size_t kMaxCodeBytes = size_t{16} << 20;

// A FIFO, a device or a folder is refused (not waited on, nor read), as is a
// file over `maxBytes` (the platform's bound for a data file).
std::vector<uint8_t> readBytes(const std::string& path, size_t maxBytes = kxplat::kMaxRegularFileBytes) {
    // On failure the reader puts its reason in why. The exception carries it up to
    // LoadSourceFolder, which adds the manifest's name in front.
    std::string bytes, why;
    if (!kxplat::ReadRegularFile(path, bytes, maxBytes, &why))
        throw ManifestError("cannot read " + why);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// "sounds/beep.wav" gives "beep.wav", and a path without a slash is returned as it is.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns the extension in lower case with its dot: "Beep.WAV" gives ".wav". It works on the base
// name, so the dot in "v1.2/beep" is not taken for the start of an extension. The lambda takes an
// unsigned char because tolower is not defined for negative values.
std::string extensionOf(const std::string& path) {
    const std::string base = baseName(path);
    const size_t dot = base.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : base.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Turns one parsed manifest into a Game. The name tables and the record of asked attributes belong
// to a single document, so a Reader serves for one call of Read. It keeps a reference to the Game,
// which must outlive it.
class Reader {
public:
    Reader(std::string folder, Game& game) : folder_(std::move(folder)), game_(game) {}

    void Read(const TiXmlElement* root) {
        // Pass 1: the names of every resource, so that references may point
        // forwards.
        for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            // The element's tag doubles as the resource kind, the same word that ref receives as
            // "sprite", "object" or "room".
            const std::string tag = e->Value();
            if (names_.count(tag) == 0) names_[tag] = {};
            auto& list = names_[tag];
            const char* named = e->Attribute("name");  // not yet read: the element's reader reads it
            const std::string name = named != nullptr ? named : "";
            // For a name given twice, the first element keeps it. An element without a name gets
            // no entry but still counts below.
            if (!name.empty() && list.count(name) == 0) {
                const int32_t index = static_cast<int32_t>(counts_[tag]);
                list[name] = index;
            }
            // Counts every element of the tag, so an index equals the position at which the second
            // pass appends the resource. With sprites "a", one unnamed and "b", the names stand
            // for 0 and 2. This holds as long as a reader appends exactly one item for its
            // element.
            ++counts_[tag];
        }
        game_.game_id = intAttr(root, "id", 0);
        game_.debug = boolAttr(root, "debug", false);
        game_.seed = intAttr(root, "seed", game_.seed);
        readGuid(root);
        // Passed by reference through all rooms, so that ids given automatically do not start
        // again in the next room.
        int32_t nextInstance = 100001, nextTile = 10000001;
        for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            const std::string tag = e->Value();
            if (tag == "options") readOptions(e);
            else if (tag == "sound") readSound(e);
            else if (tag == "sprite") readSprite(e);
            else if (tag == "background") readBackground(e);
            else if (tag == "path") readPath(e);
            else if (tag == "script") game_.scripts.push_back(readScript(e));
            else if (tag == "font") readFont(e);
            else if (tag == "timeline") readTimeLine(e);
            else if (tag == "object") readObject(e);
            else if (tag == "room") readRoom(e, nextInstance, nextTile);
            else if (tag == "roomorder") readRoomOrder(e);
            else if (tag == "datafile") readDataFile(e);
            else if (tag == "extension") readExtension(e);
            else if (tag == "gameinfo") readHelp(e);
            else if (tag == "initcode") game_.init_code.push_back(code(e));
            else throw ManifestError(where(e) + ": unknown element");
        }
        // The counters hold the next free id, hence the minus one. Without an instance in the
        // manifest the result is at least 100000, and a larger value already in the game stays.
        game_.room_maxid = std::max(game_.room_maxid, nextInstance - 1);
        game_.room_maxtileid = std::max(game_.room_maxtileid, nextTile - 1);
        // Runs last, because it compares the document with what the readers above have asked for.
        // Earlier, elements not read yet would be refused.
        checkAttributes(root);
    }

private:
    // Every attribute is read through here: what an element was asked for is
    // what its reader knows (checkAttributes refuses the rest).
    const char* look(const TiXmlElement* e, const char* name) const {
        // The entry is made whether or not the attribute is present, since a reader's question is
        // what counts. The map is keyed by the element's address, which stays the same while the
        // document lives.
        asked_[e].insert(name);
        return e->Attribute(name);
    }
    // An element whose reader takes no attribute.
    void visit(const TiXmlElement* e) const { asked_[e]; }

    // The fallback stands for an absent attribute only: name="" yields an empty text, not the
    // fallback.
    std::string attr(const TiXmlElement* e, const char* name, const std::string& fallback = "") const {
        const char* v = look(e, name);
        return v != nullptr ? std::string(v) : fallback;
    }

    int32_t intAttr(const TiXmlElement* e, const char* name, int32_t fallback) const {
        const char* v = look(e, name);
        if (v == nullptr) return fallback;
        char* end = nullptr;
        // Base 0 lets the prefix choose: "16" and "0x10" are both 16, and "010" is octal 8. The
        // wide type lets the range test below see a value such as 3000000000 before it is
        // narrowed.
        const long long n = std::strtoll(v, &end, 0);
        // The first test catches a text without digits, including an empty one, and the second
        // catches leftovers as in "12px".
        if (end == v || *end != '\0' || n < INT32_MIN || n > INT32_MAX)
            throw ManifestError(where(e) + ": " + quotedAttribute(name, v) + " is not a whole number");
        return static_cast<int32_t>(n);
    }

    double realAttr(const TiXmlElement* e, const char* name, double fallback) const {
        const char* v = look(e, name);
        if (v == nullptr) return fallback;
        char* end = nullptr;
        // Accepts the forms of strtod, so "1e3" is 1000. As with whole numbers, the text must be
        // used up to its end.
        const double d = std::strtod(v, &end);
        if (end == v || *end != '\0')
            throw ManifestError(where(e) + ": " + quotedAttribute(name, v) + " is not a number");
        return d;
    }

    bool boolAttr(const TiXmlElement* e, const char* name, bool fallback) const {
        const char* v = look(e, name);
        if (v == nullptr) return fallback;
        // The words are compared as written: "True" or "on" is refused, not read as false.
        const std::string s = v;
        if (s == "1" || s == "true" || s == "yes") return true;
        if (s == "0" || s == "false" || s == "no") return false;
        throw ManifestError(where(e) + ": " + quotedAttribute(name, s) + " is not true or false");
    }

    // An attribute no reader asked for would be dropped without a word (a
    // mistyped "frams" giving one frame), and an element no reader took
    // likewise: both are refused by name.
    void checkAttributes(const TiXmlElement* e) const {
        // An element is missing from the record if no reader called look or visit on it. A reader
        // must therefore ask at least one thing of each child it accepts, even if the answer is
        // not used. A <points> in a path is refused this way, as readPath looks for <point>.
        const auto asked = asked_.find(e);
        if (asked == asked_.end()) throw ManifestError(where(e) + ": unknown element");
        for (const TiXmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next())
            if (asked->second.count(a->Name()) == 0)
                throw ManifestError(where(e) + ": unknown attribute " + quotedAttribute(a->Name(), a->Value()));
        // Goes down the whole tree, since the nested elements have been recorded by the same
        // lookups as the top ones.
        for (const TiXmlElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
            checkAttributes(c);
    }

    std::string path(const std::string& relative) const {
        // A path with a leading slash is taken as it is; others count from the manifest's folder,
        // not from the working directory.
        return !relative.empty() && relative[0] == '/' ? relative : folder_ + "/" + relative;
    }

    // Code from the element's file attribute, or its own text.
    std::string code(const TiXmlElement* e) const {
        // A file wins over the element's text, which is then ignored. Its bytes are taken
        // unchanged, whereas element text has had its line ends evened out before parsing.
        const std::string file = attr(e, "file");
        if (!file.empty()) {
            std::vector<uint8_t> b = readBytes(path(file), kMaxCodeBytes);
            return std::string(b.begin(), b.end());
        }
        // The parser returns text only if it is the element's first child, and null otherwise.
        // Code written beside child elements must therefore come before them.
        const char* text = e->GetText();
        return text != nullptr ? text : "";
    }

    // A resource reference: a name of that kind, a number, or empty (-1).
    int32_t ref(const TiXmlElement* e, const char* name, const std::string& kind) const {
        // Names go before numbers: a sprite called "3" is found by its name, not as index 3. A
        // number is taken without comparing it with the count of resources, and "-1" says the same
        // as leaving the attribute out.
        const std::string v = attr(e, name);
        if (v.empty()) return -1;
        // Uses find, because operator[] would add an entry and does not work in a const method. A
        // kind that the manifest does not contain has no table at all.
        auto list = names_.find(kind);
        if (list != names_.end()) {
            auto it = list->second.find(v);
            if (it != list->second.end()) return it->second;
        }
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        if (end != v.c_str() && *end == '\0') return static_cast<int32_t>(n);
        throw ManifestError(where(e) + ": no " + kind + " named \"" + kxplat::QuotedInput(v) + "\"");
    }

    // Turns the loader's false return into an exception that names the element. An absent
    // attribute would resolve to the folder itself, so the callers test for an empty value first,
    // or mean the picture to be required.
    Image image(const TiXmlElement* e, const char* name) const {
        Image img;
        std::string error;
        if (!LoadImageFile(path(attr(e, name)), img, error)) throw ManifestError(where(e) + ": " + error);
        return img;
    }

    void readGuid(const TiXmlElement* root) {
        const std::string hex = attr(root, "guid");
        // Without a guid the bytes already in the game stay.
        if (hex.empty()) return;
        // Checked in full before the conversion, so the stoi below sees just pairs of hexadecimal
        // digits: "1F" becomes 31. Without the check a pair such as "zz" would make it throw an
        // error that names no element.
        if (hex.size() != 32 || !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
            throw ManifestError(where(root) + ": guid must be 32 hexadecimal digits");
        for (size_t i = 0; i < 16; ++i)
            game_.guid[i] = static_cast<uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
    }

    void readOptions(const TiXmlElement* e) {
        // A reference into the game, so each fallback below is the field's present value and an
        // attribute left out changes nothing.
        Options& o = game_.options;
        o.fullscreen = boolAttr(e, "fullscreen", o.fullscreen);
        o.interpolate = boolAttr(e, "interpolate", o.interpolate);
        o.noborder = boolAttr(e, "noborder", o.noborder);
        o.showcursor = boolAttr(e, "showcursor", o.showcursor);
        o.scale = intAttr(e, "scale", o.scale);
        o.sizeable = boolAttr(e, "sizeable", o.sizeable);
        o.stayontop = boolAttr(e, "stayontop", o.stayontop);
        o.windowcolor = intAttr(e, "windowcolor", o.windowcolor);
        o.changeresolution = boolAttr(e, "changeresolution", o.changeresolution);
        o.colordepth = intAttr(e, "colordepth", o.colordepth);
        o.resolution = intAttr(e, "resolution", o.resolution);
        o.frequency = intAttr(e, "frequency", o.frequency);
        o.nobuttons = boolAttr(e, "nobuttons", o.nobuttons);
        o.sync = boolAttr(e, "sync", o.sync);
        o.screenkey = boolAttr(e, "screenkey", o.screenkey);
        o.helpkey = boolAttr(e, "helpkey", o.helpkey);
        o.quitkey = boolAttr(e, "quitkey", o.quitkey);
        o.savekey = boolAttr(e, "savekey", o.savekey);
        o.screenshotkey = boolAttr(e, "screenshotkey", o.screenshotkey);
        o.closeesc = boolAttr(e, "closeesc", o.closeesc);
        o.priority = intAttr(e, "priority", o.priority);
        o.freeze = boolAttr(e, "freeze", o.freeze);
        o.showprogress = boolAttr(e, "showprogress", o.showprogress);
        // The same lookup is made twice, first to see whether a picture is wanted. An empty value
        // keeps the picture already set, if there is one.
        if (!attr(e, "backimage").empty()) o.backimage = image(e, "backimage");
        if (!attr(e, "frontimage").empty()) o.frontimage = image(e, "frontimage");
        if (!attr(e, "loadimage").empty()) o.loadimage = image(e, "loadimage");
        o.loadtransparent = boolAttr(e, "loadtransparent", o.loadtransparent);
        o.loadalpha = intAttr(e, "loadalpha", o.loadalpha);
        o.scaleprogress = boolAttr(e, "scaleprogress", o.scaleprogress);
        o.displayerrors = boolAttr(e, "displayerrors", o.displayerrors);
        o.writeerrors = boolAttr(e, "writeerrors", o.writeerrors);
        o.aborterrors = boolAttr(e, "aborterrors", o.aborterrors);
        o.variableerrors = boolAttr(e, "variableerrors", o.variableerrors);
        // Constants keep the manifest's order, and one name given twice is stored twice.
        for (const TiXmlElement* c = e->FirstChildElement("constant"); c; c = c->NextSiblingElement("constant"))
            o.constants.emplace_back(attr(c, "name"), attr(c, "value"));
    }

    void readSound(const TiXmlElement* e) {
        Sound s;
        s.name = attr(e, "name");
        const std::string file = attr(e, "file");
        // A sound may do without a file; its type then stays as the Sound starts out.
        if (!file.empty()) {
            s.data = readBytes(path(file));
            s.file_name = baseName(file);
            s.file_type = extensionOf(file);
        }
        // The default depends on the extension found above, so the file comes first: "Beep.WAV"
        // gives 0 and an .mp3 gives 1. An explicit kind wins over both.
        s.kind = intAttr(e, "kind", s.file_type == ".wav" ? 0 : 1);
        s.effects = intAttr(e, "effects", 0);
        s.volume = realAttr(e, "volume", 1.0);
        s.pan = realAttr(e, "pan", 0.0);
        s.preload = boolAttr(e, "preload", true);
        game_.sounds.push_back(s);
    }

    void readSprite(const TiXmlElement* e) {
        Sprite s;
        s.name = attr(e, "name");
        s.transparent = boolAttr(e, "transparent", true);
        s.smooth = boolAttr(e, "smooth", false);
        s.preload = boolAttr(e, "preload", true);
        s.precise = boolAttr(e, "precise", true);
        s.bboxmode = intAttr(e, "bboxmode", 0);
        s.xorigin = intAttr(e, "xorigin", 0);
        s.yorigin = intAttr(e, "yorigin", 0);
        // A strip of no frame, or of more frames than it has columns, would
        // make frames of no width.
        const int32_t frames = intAttr(e, "frames", 1);
        // An absent attribute gives 1 and passes, so the message has a written value to quote.
        if (frames < 1)
            throw ManifestError(where(e) + ": " + quotedAttribute("frames", attr(e, "frames")) + " is not 1 or more");
        // Without an image the sprite is stored with no frames.
        if (!attr(e, "image").empty()) {
            const Image strip = image(e, "image");
            // At least one column for each frame keeps the width computed below above zero.
            if (frames > strip.width)
                throw ManifestError(where(e) + ": the image is " + std::to_string(strip.width) +
                                    " pixels wide, too narrow for " + std::to_string(frames) + " frames");
            // Whole pixels only: a strip of 100 columns with 3 frames gives frames 33 wide, and
            // the last column is not used.
            s.width = strip.width / frames;
            s.height = strip.height;
            for (int32_t f = 0; f < frames; ++f) {
                Image frame;
                frame.width = s.width;
                frame.height = s.height;
                // Copies row by row, because the frames lie side by side in the strip. The row
                // offset uses the strip's width, not the frame's: with frames 33 wide, pixel 5 of
                // frame 2 comes from column 2 * 33 + 5 = 71.
                for (int32_t y = 0; y < s.height; ++y)
                    for (int32_t x = 0; x < s.width; ++x)
                        frame.pixels.push_back(strip.pixels[static_cast<size_t>(y) * strip.width + f * s.width + x]);
                s.frames.push_back(frame);
            }
        }
        // The automatic box of the opaque pixels, as the runner computes it.
        int32_t l = s.width - 1, t = s.height - 1, r = 0, b = 0;
        // One box serves all frames together. A pixel counts if its alpha, the top byte, is not
        // zero; for a sprite that is not transparent each pixel counts and the box is the whole
        // frame. Starting from the far corner lets the first counted pixel set all four sides. In
        // a 16x16 frame with pixels at (3,4) and (9,7), the result is 3, 4, 9, 7, with right and
        // bottom inclusive.
        for (const Image& f : s.frames)
            for (int32_t y = 0; y < f.height; ++y)
                for (int32_t x = 0; x < f.width; ++x)
                    if (!s.transparent || (f.pixels[static_cast<size_t>(y) * f.width + x] >> 24) != 0) {
                        l = std::min(l, x);
                        t = std::min(t, y);
                        r = std::max(r, x);
                        b = std::max(b, y);
                    }
        // With no frames the start values come from a size that no image has set, so the box
        // becomes zeros.
        if (s.frames.empty()) l = t = r = b = 0;
        // Each side can be given on its own; the ones left out keep the computed value.
        s.left = intAttr(e, "left", l);
        s.top = intAttr(e, "top", t);
        s.right = intAttr(e, "right", r);
        s.bottom = intAttr(e, "bottom", b);
        game_.sprites.push_back(s);
    }

    void readBackground(const TiXmlElement* e) {
        Background b;
        b.name = attr(e, "name");
        b.transparent = boolAttr(e, "transparent", false);
        b.smooth = boolAttr(e, "smooth", false);
        b.preload = boolAttr(e, "preload", false);
        // The size comes from the picture and cannot be set by attributes. A background without an
        // image is still stored, so the indices after it stay right.
        if (!attr(e, "image").empty()) {
            b.image = image(e, "image");
            b.width = b.image->width;
            b.height = b.image->height;
        }
        game_.backgrounds.push_back(b);
    }

    void readPath(const TiXmlElement* e) {
        Path p;
        p.name = attr(e, "name");
        p.kind = intAttr(e, "kind", 0);
        p.closed = boolAttr(e, "closed", true);
        p.precision = intAttr(e, "precision", 4);
        // The points are stored in document order, which is the order of the path. Children with
        // another tag are not read here and are refused in the final check.
        for (const TiXmlElement* c = e->FirstChildElement("point"); c; c = c->NextSiblingElement("point"))
            p.points.push_back({realAttr(c, "x", 0), realAttr(c, "y", 0), realAttr(c, "speed", 100)});
        game_.paths.push_back(p);
    }

    // Returns the script and leaves the append to Read, so it needs no write access to the game.
    Script readScript(const TiXmlElement* e) const {
        Script s;
        s.name = attr(e, "name");
        s.text = code(e);
        return s;
    }

    void readFont(const TiXmlElement* e) {
        Font f;
        f.name = attr(e, "name");
        f.fontname = attr(e, "fontname", f.name);
        f.size = intAttr(e, "size", 12);
        f.bold = boolAttr(e, "bold", false);
        f.italic = boolAttr(e, "italic", false);
        // The glyph table is indexed by character code, so both ends are held within 0 to 255. If
        // first is greater than last, the loop below runs zero times and no glyph is set.
        f.first = std::clamp(intAttr(e, "first", 32), 0, 255);
        f.last = std::clamp(intAttr(e, "last", 127), 0, 255);
        // Both cell sizes are at least 1, as the atlas width is divided by the cell width below.
        // The advance, shift, follows the cell width unless it is given.
        const int32_t cw = std::max(1, intAttr(e, "cellwidth", 8));
        const int32_t ch = std::max(1, intAttr(e, "cellheight", 8));
        const int32_t shift = intAttr(e, "shift", cw);
        if (!attr(e, "atlas").empty()) {
            const Image atlas = image(e, "atlas");
            // At least one column, even if the atlas is narrower than a cell, because the loop
            // below divides by this number.
            const int32_t columns = std::max(1, atlas.width / cw);
            f.atlas_width = atlas.width;
            f.atlas_height = atlas.height;
            // Keeps the low byte of each pixel word, which is red in this bitmap layout. A
            // greyscale atlas therefore loses nothing by it.
            for (uint32_t p : atlas.pixels) f.atlas.push_back(static_cast<uint8_t>(p & 0xFF));
            for (int32_t c = f.first; c <= f.last; ++c) {
                // Cells are numbered from the first character, left to right and then down. With
                // an atlas 128 wide, 8x8 cells and first = 32, there are 16 columns; code 65 is
                // cell 33, so column 1 and row 2, at x = 8 and y = 16.
                const int32_t cell = c - f.first;
                f.glyphs[static_cast<size_t>(c)] = {cell % columns * cw, cell / columns * ch, cw, ch, shift, 0};
            }
        }
        game_.fonts.push_back(f);
    }

    // The element's own code becomes one code action; <action> children
    // follow in order: a function call (function="name") with its <arg>
    // texts, or a piece of code.
    std::vector<Action> actions(const TiXmlElement* e) const {
        std::vector<Action> list;
        // The element's own code runs as the first action. Without code no empty action is made,
        // so an element holding just <action> children gives exactly those.
        const std::string text = code(e);
        if (!text.empty()) list.push_back(Action::Code(text));
        for (const TiXmlElement* a = e->FirstChildElement("action"); a; a = a->NextSiblingElement("action"))
            list.push_back(action(a));
        return list;
    }

    Action action(const TiXmlElement* e) const {
        // Code is looked up only for an action without a function. An action that has one is not
        // asked for "file", so giving both is refused in the final check, and so are <arg>
        // children of an action without a function.
        Action a = attr(e, "function").empty() ? Action::Code(code(e)) : Action();
        if (!attr(e, "function").empty()) {
            a.kind = 0;
            a.execution_kind = 1;
            a.function_name = attr(e, "function");
            // Starts from empty lists, so the two grow in step and an argument's kind and text
            // share one index.
            a.argument_kinds.clear();
            a.argument_texts.clear();
            for (const TiXmlElement* g = e->FirstChildElement("arg"); g; g = g->NextSiblingElement("arg")) {
                const std::string kind = attr(g, "kind", "expression");
                if (kind != "expression" && kind != "string")
                    throw ManifestError(where(g) + ": " + quotedAttribute("kind", kind) +
                                        " is not expression or string");
                // An empty <arg> gives null here and is stored as an empty text, so it still takes
                // its place among the arguments.
                const char* value = g->GetText();
                a.argument_kinds.push_back(kind == "string" ? 1 : 0);
                a.argument_texts.push_back(value != nullptr ? value : "");
            }
            // Eight arguments pass and a ninth is refused. The count is then taken from the list,
            // so the two cannot differ.
            if (a.argument_texts.size() > 8) throw ManifestError(where(e) + ": more than 8 arguments");
            a.argument_count = static_cast<int32_t>(a.argument_texts.size());
        }
        a.may_be_relative = boolAttr(e, "mayberelative", true);
        a.relative = boolAttr(e, "relative", false);
        a.question = boolAttr(e, "question", false);
        a.not_flag = boolAttr(e, "not", false);
        const std::string target = attr(e, "appliesto", "self");
        // The values -1 and -2 are kept for self and other, and an object is stored by its index
        // from 0 up. An empty value comes back from ref as -1 and so means self too. An object
        // that is itself named "self" or "other" can be reached by its number only.
        a.applies_to = target == "self" ? -1 : target == "other" ? -2 : ref(e, "appliesto", "object");
        return a;
    }

    void readTimeLine(const TiXmlElement* e) {
        TimeLine t;
        t.name = attr(e, "name");
        for (const TiXmlElement* m = e->FirstChildElement("moment"); m; m = m->NextSiblingElement("moment"))
            t.moments.push_back({intAttr(m, "step", 0), actions(m)});
        // The moments may stand in any order in the manifest. Sorting also brings equal steps
        // together, so the loop below finds duplicates by comparing neighbours; steps 5, 1, 5
        // become 1, 5, 5 and are refused.
        std::sort(t.moments.begin(), t.moments.end(), [](const Moment& a, const Moment& b) { return a.step < b.step; });
        for (size_t i = 1; i < t.moments.size(); ++i)
            if (t.moments[i].step == t.moments[i - 1].step)
                throw ManifestError(where(e) + ": two moments at step " + std::to_string(t.moments[i].step));
        game_.timelines.push_back(t);
    }

    int32_t eventType(const TiXmlElement* e) const {
        // Static, so the table is built on the first call and shared by the later ones.
        static const std::map<std::string, int32_t> types = {
            {"create", 0}, {"destroy", 1}, {"alarm", 2}, {"step", 3}, {"collision", 4}, {"keyboard", 5},
            {"mouse", 6},  {"other", 7},   {"draw", 8},  {"keypress", 9}, {"keyrelease", 10}};
        const std::string t = attr(e, "type");
        auto it = types.find(t);
        if (it != types.end()) return it->second;
        char* end = nullptr;
        const long n = std::strtol(t.c_str(), &end, 10);
        // The empty text needs its own test: strtol reads no digits from it, but the end pointer
        // then stands on the closing zero as it does after a valid number, and the event would
        // become type 0.
        if (t.empty() || *end != '\0' || n < 0 || n > 10)
            throw ManifestError(where(e) + ": unknown event type \"" + kxplat::QuotedInput(t) + "\"");
        return static_cast<int32_t>(n);
    }

    void readObject(const TiXmlElement* e) {
        Object o;
        o.name = attr(e, "name");
        // These three may name resources further down, the object itself included, because the
        // first pass has numbered them. An absent attribute gives -1, for none.
        o.sprite = ref(e, "sprite", "sprite");
        o.mask = ref(e, "mask", "sprite");
        o.parent = ref(e, "parent", "object");
        o.depth = intAttr(e, "depth", 0);
        o.solid = boolAttr(e, "solid", false);
        o.visible = boolAttr(e, "visible", true);
        o.persistent = boolAttr(e, "persistent", false);
        for (const TiXmlElement* ev = e->FirstChildElement("event"); ev; ev = ev->NextSiblingElement("event")) {
            Event event;
            event.type = eventType(ev);
            // For a collision the number is the other object, given by name or index. For other
            // types it is a plain number such as the alarm, 0 if left out.
            event.number = event.type == 4 ? ref(ev, "number", "object") : intAttr(ev, "number", 0);
            // Also catches a collision without an object, for which ref has returned -1.
            if (event.number < 0) throw ManifestError(where(ev) + ": an event needs a number of 0 or more");
            event.actions = actions(ev);
            o.events.push_back(event);
        }
        game_.objects.push_back(o);
    }

    // Fills one room from its attributes and then from its children in any order. The two counters
    // belong to Read and are moved on here.
    void readRoom(const TiXmlElement* e, int32_t& nextInstance, int32_t& nextTile) {
        Room r;
        r.name = attr(e, "name");
        r.caption = attr(e, "caption");
        r.width = intAttr(e, "width", 640);
        r.height = intAttr(e, "height", 480);
        r.speed = intAttr(e, "speed", 30);
        r.persistent = boolAttr(e, "persistent", false);
        r.color = intAttr(e, "color", 12632256);
        r.showcolor = boolAttr(e, "showcolor", true);
        r.views_enabled = boolAttr(e, "views", false);
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            const std::string tag = c->Value();
            if (tag == "code") {
                // A second <code> in the same room replaces the first.
                r.code = code(c);
            } else if (tag == "background") {
                RoomBackground b;
                b.index = ref(c, "index", "background");
                b.visible = boolAttr(c, "visible", true);
                b.foreground = boolAttr(c, "foreground", false);
                b.x = intAttr(c, "x", 0);
                b.y = intAttr(c, "y", 0);
                b.htiled = boolAttr(c, "htiled", true);
                b.vtiled = boolAttr(c, "vtiled", true);
                b.hspeed = intAttr(c, "hspeed", 0);
                b.vspeed = intAttr(c, "vspeed", 0);
                b.stretch = boolAttr(c, "stretch", false);
                // Tested before the append, so the eighth background is still taken and the ninth
                // refused. The views below work the same way.
                if (r.backgrounds.size() == 8) throw ManifestError(where(c) + ": a room has at most 8 backgrounds");
                r.backgrounds.push_back(b);
            } else if (tag == "view") {
                RoomView v;
                v.visible = boolAttr(c, "visible", true);
                v.xview = intAttr(c, "xview", 0);
                v.yview = intAttr(c, "yview", 0);
                v.wview = intAttr(c, "wview", 640);
                v.hview = intAttr(c, "hview", 480);
                v.xport = intAttr(c, "xport", 0);
                v.yport = intAttr(c, "yport", 0);
                // The size on screen follows the size of the view, so a view of 320 by 240 is
                // shown unscaled unless a port size is given. The view size has to be read first
                // for this.
                v.wport = intAttr(c, "wport", v.wview);
                v.hport = intAttr(c, "hport", v.hview);
                v.hborder = intAttr(c, "hborder", 32);
                v.vborder = intAttr(c, "vborder", 32);
                v.hspeed = intAttr(c, "hspeed", -1);
                v.vspeed = intAttr(c, "vspeed", -1);
                v.object = ref(c, "object", "object");
                if (r.views.size() == 8) throw ManifestError(where(c) + ": a room has at most 8 views");
                r.views.push_back(v);
            } else if (tag == "instance") {
                RoomInstance i;
                i.object = ref(c, "object", "object");
                // The reference is optional elsewhere, but an instance cannot be made from none,
                // so -1 is refused here.
                if (i.object < 0) throw ManifestError(where(c) + ": an instance needs an object");
                i.x = intAttr(c, "x", 0);
                i.y = intAttr(c, "y", 0);
                i.id = intAttr(c, "id", nextInstance);
                // An explicit id pushes the counter on: after id 100500 the next automatic id is
                // 100501. An id below the counter leaves it where it is.
                nextInstance = std::max(nextInstance, i.id + 1);
                i.code = code(c);
                r.instances.push_back(i);
            } else if (tag == "tile") {
                Tile t;
                t.background = ref(c, "background", "background");
                t.x = intAttr(c, "x", 0);
                t.y = intAttr(c, "y", 0);
                t.left = intAttr(c, "left", 0);
                t.top = intAttr(c, "top", 0);
                t.width = intAttr(c, "width", 16);
                t.height = intAttr(c, "height", 16);
                t.depth = intAttr(c, "depth", 1000000);
                t.id = intAttr(c, "id", nextTile);
                // Tiles count separately from instances but by the same rule.
                nextTile = std::max(nextTile, t.id + 1);
                r.tiles.push_back(t);
            } else {
                // Thrown at once, since this loop looks at each child, while readers that ask for
                // children by tag leave strangers to the final check.
                throw ManifestError(where(c) + ": unknown element in a room");
            }
        }
        game_.rooms.push_back(r);
    }

    void readRoomOrder(const TiXmlElement* e) {
        // The element has no attributes to ask for, so without this call the final check would
        // take it for unknown.
        visit(e);
        // The order of the children is the order of the rooms. A room may be named again, and a
        // second <roomorder> adds to the first.
        for (const TiXmlElement* c = e->FirstChildElement("room"); c; c = c->NextSiblingElement("room"))
            game_.room_order.push_back(ref(c, "name", "room"));
    }

    void readDataFile(const TiXmlElement* e) {
        DataFile d;
        d.name = attr(e, "name");
        // Either attribute is enough: the file defaults to the name, and below an empty name is
        // taken from the file. With neither, the path is the folder itself and the read fails.
        const std::string file = attr(e, "file", d.name);
        // Keeps the path as the manifest wrote it, without the folder in front.
        d.source_path = file;
        d.data = readBytes(path(file));
        if (d.name.empty()) d.name = baseName(file);
        d.export_kind = intAttr(e, "export", 2);
        d.export_folder = attr(e, "folder");
        d.overwrite = boolAttr(e, "overwrite", false);
        d.free_after_export = boolAttr(e, "free", true);
        d.remove_at_end = boolAttr(e, "remove", true);
        game_.datafiles.push_back(d);
    }

    void readExtension(const TiXmlElement* e) {
        ExtPackage p;
        p.name = attr(e, "name");
        p.folder = attr(e, "folder", p.name);
        p.seed = intAttr(e, "seed", p.seed);
        // The files, and the functions and constants in them, keep the manifest's order.
        for (const TiXmlElement* f = e->FirstChildElement("file"); f; f = f->NextSiblingElement("file")) {
            ExtFile file;
            file.file_name = attr(f, "name");
            file.kind = intAttr(f, "kind", 4);
            file.init_function = attr(f, "init");
            file.final_function = attr(f, "final");
            const std::string source = attr(f, "source");
            // Source is looked up for kind 3 as well, although nothing is read then, so the
            // attribute is accepted on such a file.
            if (file.kind != 3 && !source.empty()) file.contents = readBytes(path(source));
            for (const TiXmlElement* fn = f->FirstChildElement("function"); fn; fn = fn->NextSiblingElement("function")) {
                ExtFunction x;
                x.name = attr(fn, "name");
                x.external_name = attr(fn, "external", x.name);
                x.id = intAttr(fn, "id", 0);
                x.argument_count = intAttr(fn, "args", -1);
                x.result_kind = intAttr(fn, "result", 2);
                x.convention = intAttr(fn, "convention", 12);
                std::stringstream kinds(attr(fn, "kinds"));
                std::string k;
                // Reads a comma list such as "1,2,1" into the first places, 17 at most. Places
                // without an entry keep their initial value, entries beyond the limit are not
                // read, and atoi turns text that is no number into 0.
                for (size_t i = 0; i < 17 && std::getline(kinds, k, ','); ++i) x.argument_kinds[i] = std::atoi(k.c_str());
                file.functions.push_back(x);
            }
            for (const TiXmlElement* c = f->FirstChildElement("constant"); c; c = c->NextSiblingElement("constant"))
                file.constants.push_back({attr(c, "name"), attr(c, "value")});
            p.files.push_back(file);
        }
        game_.extensions.push_back(p);
    }

    void readHelp(const TiXmlElement* e) {
        // As with the options, fallbacks are the present values, so attributes left out keep them.
        // The text is the exception: it is set each time and becomes empty if the element has
        // none.
        Help& h = game_.help;
        h.mimic = boolAttr(e, "mimic", h.mimic);
        h.caption = attr(e, "caption", h.caption);
        h.left = intAttr(e, "left", h.left);
        h.top = intAttr(e, "top", h.top);
        h.width = intAttr(e, "width", h.width);
        h.height = intAttr(e, "height", h.height);
        h.border = boolAttr(e, "border", h.border);
        h.sizeable = boolAttr(e, "sizeable", h.sizeable);
        h.ontop = boolAttr(e, "ontop", h.ontop);
        h.modal = boolAttr(e, "modal", h.modal);
        h.text = code(e);
    }

    std::string folder_;
    Game& game_;
    // From the tag to the name to the index; filled in the first pass and only read afterwards.
    std::map<std::string, std::map<std::string, int32_t>> names_;
    // How many elements of each tag have been seen, named or not, which is also the index for the
    // next one.
    std::map<std::string, size_t> counts_;
    // Mutable because the const lookup methods write to it. It is keyed by element, so an
    // attribute known for one tag is not accepted on another by accident.
    mutable std::map<const TiXmlElement*, std::set<std::string>> asked_;
};

}  // namespace

// On failure the image is left as it was and error names the file with the loader's reason.
bool LoadImageFile(const std::string& path, Image& image, std::string& error) {
    // The runner's own picture loader: the same declared-size checks, the
    // same decoder (loaded on the first picture).
    std::string why;
    std::unique_ptr<tarvo::TBITMAP> picture = tarvo::LoadPictureFile(path, &why);
    if (!picture) {
        error = "cannot read the image " + kxplat::QuotedName(path) + ": " + why;
        return false;
    }
    image.width = picture->width;
    image.height = picture->height;
    // The pixels are moved, not copied, as the picture is dropped at the end of this function. The
    // words keep the bitmap's layout, which the alpha test for sprites and the font atlas rely on.
    image.pixels = std::move(picture->pixels);
    return true;
}

// A manifest names the game's pieces: some megabytes at most.
constexpr size_t kMaxManifestBytes = size_t{16} << 20;

// Returns false with a message that names the manifest. Game is filled as the elements are read,
// so after a failure in the middle it may hold the part read up to then and should not be used.
bool LoadSourceFolder(const std::string& folder, Game& game, std::string& error) {
    const std::string manifest = folder + "/manifest.xml";
    // Read here, not by the parser: a FIFO, a device or a folder is refused.
    std::string text;
    if (!kxplat::ReadRegularFile(manifest, text, kMaxManifestBytes, &error)) return false;
    // The parser would end the document at a NUL byte and take what stands
    // before it for the whole.
    if (!kxplat::HoldsNoNul(manifest, text, &error)) return false;
    // Line ends as the parser's own file loading gives them: CR LF and a
    // lone CR become LF.
    std::string lines;
    lines.reserve(text.size());
    // A CR followed by an LF is dropped and the LF copied in the next step; any other CR, also one
    // at the very end, becomes an LF. "a\r\nb\rc" turns into three lines, a, b and c.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') lines += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n') lines += '\n';
    }
    text = std::move(lines);
    // The document owns the elements that the Reader works with, so it has to live until Read
    // returns. The name passed in does not load anything.
    TiXmlDocument doc(manifest.c_str());
    // Code is element text: its line breaks must survive, or a "//" comment
    // would swallow every line after it (and error lines would be wrong).
    // The parser's setting is global; it is put back afterwards.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    const bool loaded = !doc.Error();
    // Put back before the error is looked at, so the return below cannot leave the parser's
    // setting changed for other users.
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    if (!loaded) {
        error = kxplat::QuotedName(manifest) + ": " + doc.ErrorDesc() + " (line " + std::to_string(doc.ErrorRow()) +
                ")";
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    // The null test comes first, as a document may parse without having any element to ask for its
    // tag.
    if (root == nullptr || std::string(root->Value()) != "game") {
        error = kxplat::QuotedName(manifest) + ": the root element must be <game>";
        return false;
    }
    try {
        // A temporary Reader starts with empty tables and is gone after this statement, while the
        // result stays in game.
        Reader(folder, game).Read(root);
    } catch (const std::exception& e) {
        // Catching the base class covers ManifestError as well as what the standard library
        // throws, such as a failed allocation, so these leave as an error text too.
        error = kxplat::QuotedName(manifest) + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace qrb
