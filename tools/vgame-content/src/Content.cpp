// vgame-content: writes the compiled game's content pack, the data tables and
// texts the managers' loaders read, from the text source Software/Content/
// content.txt and the compiled game's own tables (object parents, creation
// code keys).
//
//   vgame-content SOURCE.txt OUT-DIR    writes OUT-DIR/GL/velmora_*.bin (and
//                                       the frame, look and placeholder
//                                       screen lists, velmora_*.txt)
//   vgame-content --texts DIALOGUE.txt LISTING.txt
//                                       checks the literal dialogue texts and
//                                       the listing's fixed rows and prints
//                                       their census
//   vgame-content --census SOURCE.txt   prints the placeholder counts of the
//                                       pack SOURCE.txt writes
//   vgame-content --needs SOURCE.txt CODE-DIR BUILD-DIR
//                                       prints what the compiled game's code
//                                       (its sources under CODE-DIR, the
//                                       tables the build writes under
//                                       BUILD-DIR) needs of that pack's
//                                       objects and sprites, need by need,
//                                       with what the pack gives
//
// Exit status: 0 written, 1 a malformed source (FILE:LINE: message) or a
// file that could not be written, 2 wrong arguments.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kxplat/AtomicFile.h"
#include "collisiondata/CollisionDataWriter.h"
#include "tablewriter/TableWriter.h"
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/EventTables.h"
#include "vrt/Events.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/LocalizationTable.h"
#include "vgm/PlaceholderScreens.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/Usage.h"
#include "vgamecensus/Census.h"

namespace {

struct SpriteLine {
    int index, width, height, frames, originX, originY;
};
struct ObjectLine {
    int index;
    std::vector<std::pair<std::string, int>> cells;
};
struct ViewLine {
    int room;
    int words[8];  // view x, y, w, h, port x, y, w, h as the game sees them
};
struct InstanceLine {
    int room, id, object, x, y;
};
// `key ROOM ID OBJECT X Y`: the instance of a creation-code key placed as
// another object than the grid's, at its own place.
using KeyLine = InstanceLine;

struct Source {
    int rooms = 176, roomWidth = 1280, roomHeight = 720;
    int placed = 2;
    int sprites = 1508, spriteWidth = 16, spriteHeight = 16;
    int fonts = 56, sounds = 79;
    int firstText = 0, lastText = 0;
    std::vector<std::pair<std::string, std::string>> languages;  // name, suffix
    std::vector<int> order;
    std::vector<SpriteLine> spriteLines;
    std::vector<ObjectLine> objectLines;
    std::vector<ViewLine> views;
    std::vector<InstanceLine> instances;
    std::map<std::pair<int, int>, KeyLine> keys;  // by room and key id (an id can be a key of several rooms)
    std::map<int, std::string> texts;  // readable placeholder texts by id (the others read "T<id>")
    std::map<int, std::string> spriteLooks;  // `look WORD sprite N...`
    std::map<int, std::string> familyLooks;  // `look WORD object N`: the object and its descendants
    std::vector<vgm::PlaceholderScreen> placeholders;  // `placeholder ROOM NAME-TEXT NAME-FONT HINT-TEXT HINT-FONT`
    std::vector<std::pair<int, std::string>> layouts;  // `layout KIND ROOM...`, in the order given
};

// The looks the pack's picture writer draws (atlaspack's looks file).
bool IsLook(const std::string& word) {
    for (const char* look : {"figure", "actor", "block", "item", "panel", "backdrop", "numbered"})
        if (word == look) return true;
    return false;
}

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

bool QuotedTexts(const std::string& line, size_t from, std::vector<std::string>& texts);

// One line of the source; false when it is malformed or out of range.
bool ReadLine(std::istringstream& words, const std::string& key, Source& s) {
    if (key == "rooms") return static_cast<bool>(words >> s.rooms >> s.roomWidth >> s.roomHeight) &&
                               InRange(s.rooms, 1, 176) && s.roomWidth > 0 && s.roomHeight > 0;
    if (key == "placed") return static_cast<bool>(words >> s.placed) && InRange(s.placed, 0, vgame::kTableSize - 1);
    if (key == "sprites") return static_cast<bool>(words >> s.sprites >> s.spriteWidth >> s.spriteHeight) &&
                                 InRange(s.sprites, 0, 1508) && s.spriteWidth > 0 && s.spriteHeight > 0;
    if (key == "fonts") return static_cast<bool>(words >> s.fonts) && InRange(s.fonts, 0, 56);
    if (key == "sounds") return static_cast<bool>(words >> s.sounds) && InRange(s.sounds, 0, 80);
    if (key == "texts") return static_cast<bool>(words >> s.firstText >> s.lastText) && s.firstText >= 0 &&
                               InRange(s.lastText, s.firstText, 100000);
    if (key == "text") {
        int id = 0;
        std::string rest;
        std::vector<std::string> quoted;
        if (!(words >> id) || !InRange(id, 0, 100000) || s.texts.count(id) != 0) return false;
        std::getline(words, rest);
        if (!QuotedTexts(rest, 0, quoted) || quoted.size() != 1 || quoted[0].empty()) return false;
        s.texts[id] = quoted[0];
        return true;
    }
    if (key == "look") {
        std::string look, kind;
        int index = 0;
        if (!(words >> look >> kind) || !IsLook(look) || (kind != "sprite" && kind != "object")) return false;
        bool any = false;
        while (words >> index) {
            if (kind == "sprite" ? !InRange(index, 0, s.sprites - 1) || s.spriteLooks.count(index) != 0
                                 : !InRange(index, 0, vgame::kTableSize - 1) || s.familyLooks.count(index) != 0)
                return false;
            (kind == "sprite" ? s.spriteLooks : s.familyLooks)[index] = look;
            any = true;
        }
        return any && words.eof();
    }
    if (key == "placeholder") {
        vgm::PlaceholderScreen p;
        if (!(words >> p.room >> p.nameText >> p.nameFont >> p.hintText >> p.hintFont) ||
            !InRange(p.room, 0, s.rooms - 1) || !InRange(p.nameFont, 0, s.fonts - 1) ||
            !InRange(p.hintFont, 0, s.fonts - 1) || p.nameText < 0 || p.hintText < 0)
            return false;
        for (const vgm::PlaceholderScreen& other : s.placeholders)
            if (other.room == p.room) return false;
        s.placeholders.push_back(p);
        return true;
    }
    if (key == "language") {
        std::string name, suffix;
        if (!(words >> name >> suffix)) return false;
        s.languages.emplace_back(name, suffix == "-" ? "" : " " + suffix);
        return true;
    }
    if (key == "order") {
        int room = 0;
        bool any = false;
        while (words >> room) {
            if (!InRange(room, 0, s.rooms - 1)) return false;
            for (int r : s.order)
                if (r == room) return false;
            s.order.push_back(room);
            any = true;
        }
        return any && words.eof();
    }
    if (key == "layout") {
        std::string kind;
        if (!(words >> kind) || (kind != "level" && kind != "car" && kind != "level-car" && kind != "linked")) return false;
        int room = 0;
        bool any = false;
        while (words >> room) {
            if (!InRange(room, 0, s.rooms - 1)) return false;
            for (const auto& l : s.layouts)
                if (l.first == room) return false;
            s.layouts.emplace_back(room, kind);
            any = true;
        }
        return any && words.eof();
    }
    if (key == "sprite") {
        SpriteLine l{};
        if (!(words >> l.index >> l.width >> l.height >> l.frames)) return false;
        l.originX = l.width / 2;
        l.originY = l.height / 2;
        int originX = 0;
        if (words >> originX) {
            if (!(words >> l.originY)) return false;
            l.originX = originX;
        } else if (!words.eof()) {
            return false;
        }
        s.spriteLines.push_back(l);
        return InRange(l.index, 0, s.sprites - 1) && InRange(l.width, 1, 4096) && InRange(l.height, 1, 4096) &&
               InRange(l.frames, 1, 1000);
    }
    if (key == "object") {
        ObjectLine l{};
        if (!(words >> l.index) || !InRange(l.index, 0, vgame::kTableSize - 1)) return false;
        std::string cell;
        int value = 0;
        while (words >> cell) {
            static const char* const kCells[] = {"sprite", "mask", "depth", "solid", "visible", "persistent", "collision", "pooled"};
            bool known = false;
            for (const char* k : kCells) known = known || cell == k;
            if (!known || !(words >> value)) return false;
            if (cell != "depth" && !InRange(value, cell == "sprite" || cell == "mask" ? -1 : 0,
                                            cell == "sprite" || cell == "mask" ? s.sprites - 1 : 1))
                return false;
            l.cells.emplace_back(cell, value);
        }
        s.objectLines.push_back(l);
        return !l.cells.empty();
    }
    if (key == "view") {
        ViewLine l{};
        if (!(words >> l.room)) return false;
        for (int& w : l.words)
            if (!(words >> w) || w < 0) return false;
        s.views.push_back(l);
        return InRange(l.room, 0, s.rooms - 1);
    }
    if (key == "key") {
        KeyLine l{};
        if (!(words >> l.room >> l.id >> l.object >> l.x >> l.y) || !InRange(l.room, 0, s.rooms - 1) ||
            !InRange(l.object, 0, vgame::kTableSize - 1) || s.keys.count({l.room, l.id}) != 0)
            return false;
        if (vgame::FindCreationEntry(l.room, l.id) == nullptr) return false;  // no key of that room
        s.keys[{l.room, l.id}] = l;
        return true;
    }
    if (key == "instance" || key == "row") {
        InstanceLine l{};
        int dx = 0, dy = 0, count = 1;
        if (!(words >> l.room >> l.id >> l.object >> l.x >> l.y)) return false;
        if (key == "row" && !(words >> dx >> dy >> count)) return false;
        if (!InRange(l.room, 0, s.rooms - 1) || !InRange(l.object, 0, vgame::kTableSize - 1) || l.id < 1 ||
            !InRange(count, 1, 10000))
            return false;
        for (int i = 0; i < count; ++i)
            s.instances.push_back({l.room, l.id + i, l.object, l.x + i * dx, l.y + i * dy});
        return true;
    }
    return false;
}

// A source, a dialogue text or a listing is some thousands of lines: a
// larger file is refused before it is read.
constexpr size_t kMaxSourceBytes = size_t{16} << 20;

// The whole text of `path`, or kxtool::kUnreadableStatus in `status` (a
// FIFO, a device, a folder, a file over the bound: one line on stderr).
bool ReadText(const char* path, std::string& text, int& status) {
    if (kxtool::ReadInput("vgame-content", path, text, kMaxSourceBytes)) return true;
    status = kxtool::kUnreadableStatus;
    return false;
}

// The rooms `layout` lines lay out from their creation code (ours, not the
// game's). Their instances take the ids 400000 + 200 x ROOM + N. A `level`
// or `car` room gets a ring of solid wall blocks (object 9) along its
// border and every key whose code names a destination (variable 78) as the
// room-exit door (object 164), above the ring's wall its stretch loop heads
// for (a door without a loop stands in the room): the doors to the next room
// in the room order on the right, the others (back, or to a named room) on
// the left, out of the way of a player carried in through a door on. A
// `level` room also holds the player (object 0) at (400, 400) and one
// walking actor (object 6) ahead of it; a `car` room the exit car (object
// 95) in its middle, which the player carried in walks into; a `level-car`
// room both, for a level's room whose doors lead on to no room of its
// level (the car leaves for the results). A `linked` room
// holds the car, the driving figure (object 67) in it and the level control
// (object 1), as the car room after the results. Keys that `key` lines place
// stay as they place them.
constexpr int kLayoutIds = 400000;

void LayOut(Source& s, int room, const std::string& kind) {
    const int w = s.roomWidth, h = s.roomHeight;
    int n = 0;
    auto place = [&](int object, int x, int y) { s.instances.push_back({room, kLayoutIds + 200 * room + n++, object, x, y}); };
    if (kind == "linked") {
        place(95, w / 2, 420);
        place(67, w / 2, 400);
        place(1, w / 2, h / 2);
        return;
    }
    for (int x = 16; x < w; x += 32) place(9, x, 16);
    for (int x = 16; x < w; x += 32) place(9, x, h - 16);
    for (int y = 48; y < h - 16; y += 32) place(9, 16, y);
    for (int y = 48; y < h - 16; y += 32) place(9, w - 16, y);
    if (kind != "car") {
        place(0, 400, 400);
        place(6, w - 416, 200);
    }
    if (kind != "level") place(95, w / 2, 420);
    using S = vgame::CreationStatement;
    int on[4] = {}, back[4] = {};  // doors placed so far, by loop direction
    for (int i = 0; i < vgame::kCreationEntryCount; ++i) {
        const vgame::CreationEntry& e = vgame::kCreationEntries[i];
        if (e.room != room || s.keys.count({room, e.id}) != 0) continue;
        bool exit = false, next = false;
        S::Stretch stretch = S::Stretch::None;
        for (int k = e.first; k < e.first + e.count; ++k) {
            const S& st = vgame::kCreationStatements[k];
            if (st.stretch != S::Stretch::None) stretch = st.stretch;
            if (!st.global && st.variable == 78) {
                exit = true;
                next = st.value == S::Value::RoomNext;
            }
        }
        if (!exit) continue;
        const int d = static_cast<int>(stretch);
        const int k = next ? on[d]++ : back[d]++;
        int x = next ? w - 180 - 200 * k : 180 + 200 * k;
        int y = 200;
        if (stretch == S::Stretch::Down) y = h - 80;
        if (stretch == S::Stretch::Up) y = 80;
        if (stretch == S::Stretch::Right) {
            x = w - 80;
            y = next ? h / 2 - 160 * k : h / 2 + 160 * (k + 1);
        }
        s.keys[{room, e.id}] = {room, e.id, 164, x, y};
    }
}

// The source's lines into `s`; false, with the lines named on stderr, when
// one is malformed (status 1) or the file cannot be read (status 2).
bool ReadSource(const char* path, Source& s, int& status) {
    status = 1;
    std::string text;
    if (!ReadText(path, text, status)) return false;
    std::istringstream in(text);
    text = std::string();
    std::string line;
    bool ok = true;
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key, rest;
        if (!(words >> key)) continue;
        if (!ReadLine(words, key, s) || (words >> rest)) {
            std::fprintf(stderr, "vgame-content: %s:%d: malformed or out of range\n", kxplat::QuotedName(path).c_str(), n);
            ok = false;
        }
    }
    for (const auto& [room, kind] : s.layouts) LayOut(s, room, kind);
    if (ok && s.languages.empty()) {
        std::fprintf(stderr, "vgame-content: %s: no language\n", kxplat::QuotedName(path).c_str());
        ok = false;
    }
    // A placeholder screen shows readable texts, in a room that holds nothing
    // else: no creation-code key and no placed instance of the source.
    for (const vgm::PlaceholderScreen& p : s.placeholders) {
        for (int id : {p.nameText, p.hintText})
            if (ok && s.texts.count(id) == 0) {
                std::fprintf(stderr, "vgame-content: %s: the placeholder screen of room %d shows text %d, which has no text line\n",
                             kxplat::QuotedName(path).c_str(), p.room, id);
                ok = false;
            }
        bool holds = false;
        for (int i = 0; i < vgame::kCreationEntryCount; ++i) holds = holds || vgame::kCreationEntries[i].room == p.room;
        for (const InstanceLine& l : s.instances) holds = holds || l.room == p.room;
        if (ok && holds) {
            std::fprintf(stderr, "vgame-content: %s: room %d has a placeholder screen but holds instances\n", kxplat::QuotedName(path).c_str(),
                         p.room);
            ok = false;
        }
    }
    for (const auto& [id, text] : s.texts)
        if (ok && !InRange(id, s.firstText, s.lastText)) {
            std::fprintf(stderr, "vgame-content: %s: text %d lies outside the texts %d-%d\n", kxplat::QuotedName(path).c_str(), id, s.firstText,
                         s.lastText);
            ok = false;
        }
    return ok;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A horizontal view word as the table holds it: the loader multiplies it by
// the room scale.
int32_t Unscaled(int word) { return static_cast<int32_t>(std::lround(word / vgm::kRoomScale)); }

// The port space views are placed in, whatever the window's size: 4096 / 3
// units wide (as a whole word) by 768. A port over all of it fills the
// window's view; a port of the room's pixel size (1280 x 720) covered 15/16
// of it, pinned to the top-left corner.
constexpr int kPortSpaceWidth = 1365, kPortSpaceHeight = 768;

// The quoted texts of a line after its key ("page ..."); false when a text
// is not closed or holds a character outside printable ASCII.
bool QuotedTexts(const std::string& line, size_t from, std::vector<std::string>& texts) {
    size_t i = from;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] != '"') return false;
        const size_t end = line.find('"', i + 1);
        if (end == std::string::npos) return false;
        const std::string text = line.substr(i + 1, end - i - 1);
        for (char c : text)
            if (c < 32 || c > 126) return false;
        texts.push_back(text);
        i = end + 1;
    }
    return true;
}

// Checks the literal dialogue texts ("row ID LANGUAGE LONGEST", then "page
// UPPER LOWER" lines) and the listing's fixed rows ("page N ROW1 ROW2",
// pages 531 to 613 in order), and prints their census.
int CheckTexts(const char* dialoguePath, const char* listingPath) {
    std::set<std::string> dialogueTexts;
    int rows = 0, pages = 0, lines = 0;
    size_t longest = 0;
    {
        int status = 0;
        std::string text;
        if (!ReadText(dialoguePath, text, status)) return status;
        std::istringstream in(text);
        std::string line, rowName;
        size_t rowLongest = 0, stated = 0;
        auto rowDone = [&](int n) {
            if (rows > 0 && rowLongest != stated) {
                std::fprintf(stderr, "vgame-content: %s:%d: row %s: its longest line has %zu characters, not %zu\n",
                             kxplat::QuotedName(dialoguePath).c_str(), n, rowName.c_str(), rowLongest, stated);
                return false;
            }
            return true;
        };
        int n = 0;
        for (n = 1; std::getline(in, line); ++n) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string key, language, rest;
            std::vector<std::string> texts;
            if (line.rfind("row ", 0) == 0) {
                if (!rowDone(n)) return 1;
                long statedLongest = 0;
                if (!(words >> key >> rowName >> language >> statedLongest) || (words >> rest) ||
                    (language != "English" && language != "French" && language != "none") || statedLongest < 0) {
                    std::fprintf(stderr, "vgame-content: %s:%d: malformed row\n", kxplat::QuotedName(dialoguePath).c_str(), n);
                    return 1;
                }
                ++rows;
                rowLongest = 0;
                stated = static_cast<size_t>(statedLongest);
            } else if (line.rfind("page ", 0) == 0 && rows > 0 && QuotedTexts(line, 5, texts) && texts.size() == 2) {
                ++pages;
                for (const std::string& t : texts) {
                    ++lines;
                    dialogueTexts.insert(t);
                    rowLongest = std::max(rowLongest, t.size());
                    longest = std::max(longest, t.size());
                }
            } else {
                std::fprintf(stderr, "vgame-content: %s:%d: malformed page\n", kxplat::QuotedName(dialoguePath).c_str(), n);
                return 1;
            }
        }
        if (!rowDone(n)) return 1;
    }
    std::set<std::string> listingTexts;
    int listingPages = 0, listingRows = 0;
    {
        int status = 0;
        std::string text;
        if (!ReadText(listingPath, text, status)) return status;
        std::istringstream in(text);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> texts;
            const size_t space = line.find(' ', 5);
            const bool good = line.rfind("page ", 0) == 0 && space != std::string::npos &&
                              line.substr(5, space - 5) == std::to_string(531 + listingPages) &&
                              QuotedTexts(line, space, texts) && texts.size() == 2;
            if (!good) {
                std::fprintf(stderr, "vgame-content: %s:%d: malformed page (pages run from 531 in order)\n",
                             kxplat::QuotedName(listingPath).c_str(), n);
                return 1;
            }
            ++listingPages;
            for (const std::string& t : texts) {
                ++listingRows;
                listingTexts.insert(t);
            }
        }
    }
    int blankEdged = 0, shared = 0;
    size_t listingLongest = 0;
    for (const std::string& t : listingTexts) {
        blankEdged += !t.empty() && (t.front() == ' ' || t.back() == ' ');
        shared += dialogueTexts.count(t) != 0;
        listingLongest = std::max(listingLongest, t.size());
    }
    std::printf("dialogue: %d rows, %d pages, %d lines, %zu texts, longest %zu\n", rows, pages, lines,
                dialogueTexts.size(), longest);
    std::printf("listing: %d pages, %d rows, %zu texts, longest %zu, %d with edge blanks, %d shared with the dialogue\n",
                listingPages, listingRows, listingTexts.size(), listingLongest, blankEdged, shared);
    return 0;
}

// The object records: parents from the compiled game's parent table, the
// collision flag on both sides of every collision event (an object tests the
// objects it has a collision handler for, its own or inherited; no precise
// masks), then the source's object lines (sprites, masks and the other
// flags; an instance gets a collision body when its object has the flag and
// names a sprite or a mask).
std::vector<vgm::ObjectRecord> BuildObjects(const Source& s, std::vector<collisiondata::EventEntry>* collisions) {
    std::vector<vgm::ObjectRecord> objects;
    for (int o = 0; o < vgame::kTableSize; ++o) objects.push_back(tablewriter::MakeObject(o, vgame::kObjectParent[o]));
    for (int o = 0; o < vgame::kTableSize; ++o) {
        collisiondata::EventEntry entry;
        entry.object = o;
        for (int other = 0; other < vgame::kTableSize; ++other)
            if (vgame::DispatchOf(o, vrt::ev_collision, other)) {
                entry.others.push_back(other);
                objects[static_cast<size_t>(o)].collision = 1;
                objects[static_cast<size_t>(other)].collision = 1;
            }
        if (!entry.others.empty() && collisions != nullptr) collisions->push_back(entry);
    }
    for (const ObjectLine& l : s.objectLines) {
        vgm::ObjectRecord& o = objects[static_cast<size_t>(l.index)];
        for (const auto& [cell, value] : l.cells) {
            int32_t* field = cell == "sprite"       ? &o.spriteIndex
                             : cell == "mask"       ? &o.maskIndex
                             : cell == "depth"      ? &o.depth
                             : cell == "solid"      ? &o.solid
                             : cell == "visible"    ? &o.visible
                             : cell == "persistent" ? &o.persistent
                             : cell == "collision"  ? &o.collision
                                                    : &o.pooled;
            *field = value;
        }
    }
    return objects;
}

// The placeholder counts of a source (Software/Content/README.md lists
// them): what the pack writes from it and from the compiled game's tables.
int PrintCensus(const Source& s) {
    const std::vector<vgm::ObjectRecord> objects = BuildObjects(s, nullptr);
    std::set<int> byEvents;
    for (int o = 0; o < vgame::kTableSize; ++o)
        for (int other = 0; other < vgame::kTableSize; ++other)
            if (vgame::DispatchOf(o, vrt::ev_collision, other)) byEvents.insert({o, other});
    std::set<int> stated;
    for (const ObjectLine& l : s.objectLines) stated.insert(l.index);
    int flagged = 0, byLines = 0, bodies = 0;
    for (const vgm::ObjectRecord& o : objects) {
        if (o.collision == 0) continue;
        ++flagged;
        byLines += byEvents.count(o.objectIndex) == 0;
        bodies += o.spriteIndex >= 0 || o.maskIndex >= 0;
    }
    std::set<int> laidOut, viewed;
    for (const InstanceLine& l : s.instances) laidOut.insert(l.room);
    for (const ViewLine& l : s.views) viewed.insert(l.room);
    int keys = 0, keyRooms = 0, placeholders = 0;
    for (int i = 0; i < vgame::kCreationEntryCount; ++i) {
        const vgame::CreationEntry& e = vgame::kCreationEntries[i];
        if (e.room >= s.rooms) continue;
        ++keys;
        placeholders += e.placeholder;
        if (i == 0 || e.room != vgame::kCreationEntries[i - 1].room) ++keyRooms;
    }
    std::map<int, int> frames;  // the last line of a sprite holds
    for (const SpriteLine& l : s.spriteLines) frames[l.index] = l.frames;
    int allFrames = s.sprites - static_cast<int>(frames.size());
    for (const auto& [sprite, count] : frames) allFrames += count;
    std::printf("objects: %zu records, %zu with object lines, %d with the collision flag (%zu by collision events, "
                "%d by lines only), %d with a body\n",
                objects.size(), stated.size(), flagged, byEvents.size(), byLines, bodies);
    std::printf("rooms: %d records, %zu at the order's head, %zu with a view line, %zu laid out by instance lines "
                "(%zu instances)\n",
                s.rooms, s.order.size(), viewed.size(), laidOut.size(), s.instances.size());
    std::printf("creation code: %d keys placed in %d rooms, %d entries with placeholder values\n", keys, keyRooms,
                placeholders);
    std::printf("sprites: %d records, %zu with sprite lines, %d frames\n", s.sprites, frames.size(), allFrames);
    std::printf("fonts: %d, sounds: %d\n", s.fonts, s.sounds);
    std::printf("texts: %d ids in %zu language%s, %zu readable\n", s.lastText - s.firstText + 1, s.languages.size(),
                s.languages.size() == 1 ? "" : "s", s.texts.size());
    std::string screenRooms;
    for (const vgm::PlaceholderScreen& p : s.placeholders) {
        screenRooms += ' ';  // appended in two steps: a literal joined to a temporary warns falsely at -O3
        screenRooms += std::to_string(p.room);
    }
    std::printf("placeholder screens: %zu%s%s\n", s.placeholders.size(), screenRooms.empty() ? "" : ", rooms",
                screenRooms.c_str());
    return 0;
}

// What the pack of a source gives the census: the object records as
// BuildObjects makes them, and the frame count of every sprite (the last
// line of a sprite holds; one frame without a line).
vgamecensus::PackGiven PackOf(const Source& s) {
    vgamecensus::PackGiven pack;
    for (const vgm::ObjectRecord& o : BuildObjects(s, nullptr))
        pack.objects.push_back({o.spriteIndex, o.maskIndex, o.collision});
    pack.frames.assign(static_cast<size_t>(s.sprites), 1);
    for (const SpriteLine& l : s.spriteLines) pack.frames[static_cast<size_t>(l.index)] = l.frames;
    return pack;
}

// The census of the code's needs on the pack of a source: one line a need
// (its kind, object, sprite, what is needed and given, and why), then the
// counts Software/Content/README.md gives.
int PrintNeeds(const Source& s, const char* code, const char* build) {
    for (const char* dir : {code, build})
        if (!std::filesystem::is_directory(dir)) {
            std::fprintf(stderr, "vgame-content: %s: not a folder\n", kxplat::QuotedName(dir).c_str());
            return kxtool::kUnreadableStatus;
        }
    const vgamecensus::Sources sources(vgamecensus::Sources::GameFiles(code, build));
    const vgamecensus::Census census(sources, std::filesystem::path(code) / "data");
    // A census without one of its inputs would pass what that input needs.
    for (const std::string& e : census.Errors()) std::fprintf(stderr, "vgame-content: %s\n", e.c_str());
    if (!census.Errors().empty()) return kxtool::kUnreadableStatus;
    const std::vector<vgamecensus::Finding> findings = census.Check(PackOf(s));
    std::map<vgamecensus::NeedKind, std::pair<int, int>> counts;  // needs, unmet
    std::set<int> objects, sprites;
    for (const vgamecensus::Finding& f : findings) {
        std::printf("%s object %d", vgamecensus::KindName(f.kind), f.object);
        if (f.kind == vgamecensus::NeedKind::Frames) {
            if (f.sprite >= 0) std::printf(" sprite %d: needs %d frames, has %d", f.sprite, f.needed, f.given);
            else std::printf(" (no sprite): needs %d frames", f.needed);
        }
        if (f.kind == vgamecensus::NeedKind::StartSprite) {
            std::printf(": starts on one of");
            for (int o : f.oneOf) std::printf(" %d", o);
            if (f.sprite >= 0) std::printf(", has %d", f.sprite);
            else std::printf(", has none");
        }
        std::printf("%s (%s)\n", f.met ? "" : ": unmet", f.why.c_str());
        ++counts[f.kind].first;
        counts[f.kind].second += f.met ? 0 : 1;
        objects.insert(f.object);
        if (f.kind == vgamecensus::NeedKind::Frames && f.sprite >= 0) sprites.insert(f.sprite);
    }
    for (const std::string& d : census.DataFrames()) std::printf("frame from data: %s\n", d.c_str());
    for (const std::string& r : census.SizeReads()) std::printf("size read: %s\n", r.c_str());
    int unmet = 0;
    for (const auto& [kind, c] : counts) unmet += c.second;
    std::printf("needs: %zu objects, %d frame needs on %zu sprites, %d pictures, %d bodies, %d start sprites; %d unmet; "
                "%zu frame writes from data, %zu size reads\n",
                objects.size(), counts[vgamecensus::NeedKind::Frames].first, sprites.size(),
                counts[vgamecensus::NeedKind::Picture].first, counts[vgamecensus::NeedKind::Body].first,
                counts[vgamecensus::NeedKind::StartSprite].first, unmet,
                census.DataFrames().size(), census.SizeReads().size());
    return 0;
}

}  // namespace

constexpr const char* kUsage =
    "usage: vgame-content SOURCE.txt OUT-DIR | --texts DIALOGUE.txt LISTING.txt | --census SOURCE.txt |\n"
    "       --needs SOURCE.txt CODE-DIR BUILD-DIR\n";

int main(int argc, char** argv) {
    if (kxtool::AnswerHelp(argc, argv, kUsage)) return 0;
    const int literal = kxtool::TakeEndOfOptions(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--texts") return CheckTexts(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--census") {
        Source census;
        int status = 0;
        return ReadSource(argv[2], census, status) ? PrintCensus(census) : status;
    }
    if (argc == 5 && std::string(argv[1]) == "--needs") {
        Source source;
        int status = 0;
        return ReadSource(argv[2], source, status) ? PrintNeeds(source, argv[3], argv[4]) : status;
    }
    if (argc != 3 || kxtool::SwitchWherePathStands(argv, literal, {1, 2})) return kxtool::WrongCall(kUsage);
    Source s;
    int status = 0;
    if (!ReadSource(argv[1], s, status)) return status;

    std::vector<collisiondata::EventEntry> collisions;
    std::vector<vgm::ObjectRecord> objects = BuildObjects(s, &collisions);

    std::vector<tablewriter::RoomSource> rooms;
    for (int r = 0; r < s.rooms; ++r) {
        rooms.push_back(tablewriter::MakeRoom(r, s.roomWidth, s.roomHeight));
        vgm::RoomView& v = rooms.back().header.views[0];  // one view over the room, as the game sees it
        v.viewWidth = Unscaled(s.roomWidth);
        v.portWidth = Unscaled(kPortSpaceWidth);
        v.portHeight = kPortSpaceHeight;
    }
    std::vector<int32_t> order(s.order.begin(), s.order.end());
    for (int r = 0; r < s.rooms; ++r)
        if (std::find(s.order.begin(), s.order.end(), r) == s.order.end()) order.push_back(r);
    for (const ViewLine& l : s.views) {
        vgm::RoomView& v = rooms[static_cast<size_t>(l.room)].header.views[0];
        v.visible = 1;
        v.viewX = Unscaled(l.words[0]);
        v.viewY = l.words[1];
        v.viewWidth = Unscaled(l.words[2]);
        v.viewHeight = l.words[3];
        v.portX = Unscaled(l.words[4]);
        v.portY = l.words[5];
        v.portWidth = Unscaled(l.words[6]);
        v.portHeight = l.words[7];
    }
    // A placed instance for every creation-code key, on a grid of the room,
    // unless a key line places it as another object at its own place.
    int column = 0;
    std::set<int> ids;
    for (int i = 0; i < vgame::kCreationEntryCount; ++i) {
        const vgame::CreationEntry& e = vgame::kCreationEntries[i];
        if (e.room >= s.rooms) continue;
        if (i == 0 || e.room != vgame::kCreationEntries[i - 1].room) column = 0;
        const int32_t x = 32 * (column % (s.roomWidth / 32));
        const int32_t y = 32 * (column / (s.roomWidth / 32));
        const auto keyed = s.keys.find({e.room, e.id});
        if (keyed != s.keys.end())
            rooms[static_cast<size_t>(e.room)].instances.push_back(
                {e.id, keyed->second.object, keyed->second.x, keyed->second.y, 0});
        else
            rooms[static_cast<size_t>(e.room)].instances.push_back({e.id, s.placed, x, y, 0});
        ids.insert(e.id);
        ++column;
    }
    // The instances the source places; an id is the instance's own across
    // every room.
    for (const InstanceLine& l : s.instances) {
        if (!ids.insert(l.id).second) {
            std::fprintf(stderr, "vgame-content: %s: instance id %d placed twice\n", kxplat::QuotedName(argv[1]).c_str(), l.id);
            return 1;
        }
        rooms[static_cast<size_t>(l.room)].instances.push_back({l.id, l.object, l.x, l.y, 0});
    }

    std::vector<vgm::SpriteRecord> sprites;
    std::vector<int> frames(static_cast<size_t>(s.sprites), 1);
    for (int i = 0; i < s.sprites; ++i)
        sprites.push_back(tablewriter::MakeSprite(i, "spr_" + std::to_string(i), s.spriteWidth, s.spriteHeight));
    for (const SpriteLine& l : s.spriteLines) {
        vgm::SpriteRecord& r = sprites[static_cast<size_t>(l.index)];
        r = tablewriter::MakeSprite(l.index, "spr_" + std::to_string(l.index), l.width, l.height);
        r.originX = l.originX;
        r.originY = l.originY;
        frames[static_cast<size_t>(l.index)] = l.frames;
    }
    // Frame counts, one line per sprite, "SPRITE FRAMES": atlaspack draws
    // that many frames into the sprite's atlas (the game keeps them there
    // only); the test world reads this file.
    std::string frameLines;
    for (int i = 0; i < s.sprites; ++i)
        frameLines += std::to_string(i) + " " + std::to_string(frames[static_cast<size_t>(i)]) + "\n";
    // Looks, one line per sprite an object or a `look` line names, "SPRITE
    // LOOK": atlaspack draws each such sprite as what it is. A sprite's own
    // line holds; else the objects that show it decide, the first of: a
    // family's look (the nearest ancestor, the object itself included, with
    // a `look ... object` line), "block" for a solid object, "item" for one
    // with the collision flag. Figures and actors outrank blocks, blocks
    // items. The other sprites stay numbered.
    std::map<int, std::string> looks;
    auto rank = [](const std::string& look) {
        return look == "figure" ? 4 : look == "actor" ? 3 : look == "block" ? 2 : look == "item" ? 1 : 0;
    };
    for (const vgm::ObjectRecord& o : objects) {
        if (o.spriteIndex < 0 || o.spriteIndex >= s.sprites) continue;
        std::string look;
        std::set<int> seen;
        for (int a = o.objectIndex; a >= 0 && a < vgame::kTableSize && seen.insert(a).second;
             a = vgame::kObjectParent[a]) {
            const auto family = s.familyLooks.find(a);
            if (family != s.familyLooks.end()) {
                look = family->second;
                break;
            }
        }
        if (look.empty()) look = o.solid != 0 ? "block" : o.collision != 0 ? "item" : "";
        std::string& kept = looks[o.spriteIndex];
        if (rank(look) > rank(kept)) kept = look;
    }
    for (const auto& [sprite, look] : s.spriteLooks) looks[sprite] = look;
    // Placeholder screens, one line per room, as the managers read them.
    std::string screenLines;
    for (const vgm::PlaceholderScreen& p : s.placeholders)
        screenLines += std::to_string(p.room) + " " + std::to_string(p.nameText) + " " + std::to_string(p.nameFont) +
                       " " + std::to_string(p.hintText) + " " + std::to_string(p.hintFont) + "\n";
    std::string lookLines;
    for (const auto& [sprite, look] : looks)
        if (!look.empty()) lookLines += std::to_string(sprite) + " " + look + "\n";
    // Fonts: the font manager holds 42 slots and loads the first 42 records,
    // so the fonts the game names (its 42 font constants) come first, in
    // ascending index; the others follow.
    std::vector<vgm::FontRecord> fonts;
    std::vector<bool> named(static_cast<size_t>(s.fonts), false);
    for (int index : vgame::kFontOrder)
        if (index < s.fonts) {
            named[static_cast<size_t>(index)] = true;
            fonts.push_back(tablewriter::MakeFont(index, "fnt_" + std::to_string(index)));
        }
    for (int i = 0; i < s.fonts; ++i)
        if (!named[static_cast<size_t>(i)]) fonts.push_back(tablewriter::MakeFont(i, "fnt_" + std::to_string(i)));
    std::vector<vgm::SoundRecord> sounds;
    for (int i = 0; i < s.sounds; ++i) sounds.push_back(tablewriter::MakeSound(i, "snd_" + std::to_string(i)));
    std::vector<tablewriter::LanguageBlock> languages;
    for (const auto& [name, suffix] : s.languages) {
        tablewriter::LanguageBlock block{Wide(name), {}};
        for (int id = s.firstText; id <= s.lastText; ++id) {
            const auto readable = s.texts.find(id);
            const std::string text = readable != s.texts.end() ? readable->second : "T" + std::to_string(id);
            block.texts.emplace_back(static_cast<uint32_t>(id), Wide(text + suffix));
        }
        languages.push_back(std::move(block));
    }

    const std::filesystem::path folder = std::filesystem::path(argv[2]) / vgm::kDataFolderName;
    // Every table or none: a run that fails leaves the folder as it was.
    kxplat::AtomicFileSet set;
    std::string error;
    if (!set.MakeFolders(folder.string(), &error)) {
        std::fprintf(stderr, "vgame-content: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::pair<const char*, tablewriter::Bytes>> files = {
        {vgm::kBackgroundsFile, tablewriter::WriteBackgrounds({tablewriter::MakeBackground(0, "bg_0")})},
        {vgm::kRoomsFile, tablewriter::WriteRooms(rooms, order)},
        {vgm::kClustersFile, tablewriter::WriteRoomClusters({})},
        {vgm::kSpritesFile, tablewriter::WriteSprites(sprites)},
        {vgm::kObjectsFile, tablewriter::WriteObjects(objects)},
        {vgm::kFontsFile, tablewriter::WriteFonts(fonts)},
        {vgm::kSoundsFile, tablewriter::WriteSounds(sounds)},
        {vgm::kLocalizationFile,
         tablewriter::WriteLocalization(static_cast<uint32_t>(s.lastText + 1), languages)},
        {"velmora_frames.txt", tablewriter::Bytes(frameLines.begin(), frameLines.end())},
        {"velmora_looks.txt", tablewriter::Bytes(lookLines.begin(), lookLines.end())},
        {vgm::kPlaceholderScreensFile, tablewriter::Bytes(screenLines.begin(), screenLines.end())},
        {"velmora_collision_events.bin", collisiondata::EncodeEvents(collisions)},
        {"velmora_collision_masks.bin", collisiondata::EncodeMasks({})},
    };
    for (const auto& [name, bytes] : files) {
        if (!set.Add((folder / name).string(), bytes.data(), bytes.size(), &error)) {
            std::fprintf(stderr, "vgame-content: %s\n", error.c_str());
            return 1;
        }
    }
    if (!set.Commit(&error)) {
        std::fprintf(stderr, "vgame-content: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
