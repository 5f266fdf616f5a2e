// The content pack's source and the tables written from it.
#include "Source.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>

#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/EventTables.h"
#include "vgm/DataFiles.h"
#include "vgm/LocalizationTable.h"
#include "vrt/Events.h"

namespace vgcontent {

namespace {

// The looks the pack's picture writer draws (atlaspack's looks file).
bool IsLook(const std::string& word) {
    for (const char* look : {"figure", "actor", "block", "item", "panel", "backdrop", "grain", "numbered"})
        if (word == look) return true;
    return false;
}

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// A count line after the first record it bounds; false, with `why`.
bool CountAfterRecords(int bound, const char* key, std::string& why) {
    if (bound == 0) return false;
    why = std::string("the ") + key + " line comes after line " + std::to_string(bound) +
          ", whose record it bounds (counts come first)";
    return true;
}

// A value of the pack's own: its records' coordinates and ids are 32-bit.
bool Fits32(long long v) { return v >= INT32_MIN && v <= INT32_MAX; }

// One line of the source, line `n`; false when it is malformed or out of
// range, with `why` when a plainer reason than that is known.
bool ReadLine(std::istringstream& words, const std::string& key, int n, Source& s, std::string& why) {
    // The grid of placed instances has room width / 32 columns: at least one.
    if (key == "rooms") return !CountAfterRecords(s.roomsBound, "rooms", why) &&
                               static_cast<bool>(words >> s.rooms >> s.roomWidth >> s.roomHeight) &&
                               InRange(s.rooms, 1, 176) && s.roomWidth >= 32 && s.roomHeight > 0;
    // The records a count bounds: the first such line is kept.
    auto bounds = [n](int& bound) {
        if (bound == 0) bound = n;
    };
    if (key == "placed") return static_cast<bool>(words >> s.placed) && InRange(s.placed, 0, vgame::kTableSize - 1);
    if (key == "sprites") return !CountAfterRecords(s.spritesBound, "sprites", why) &&
                                 static_cast<bool>(words >> s.sprites >> s.spriteWidth >> s.spriteHeight) &&
                                 InRange(s.sprites, 0, 1508) && s.spriteWidth > 0 && s.spriteHeight > 0;
    if (key == "fonts")
        return !CountAfterRecords(s.fontsBound, "fonts", why) && static_cast<bool>(words >> s.fonts) &&
               InRange(s.fonts, 0, 56);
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
        if (kind == "sprite") bounds(s.spritesBound);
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
        bounds(s.roomsBound);
        bounds(s.fontsBound);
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
        bounds(s.roomsBound);
        while (words >> room) {
            if (!InRange(room, 0, s.rooms - 1)) return false;
            for (int r : s.order)
                if (r == room) return false;
            s.order.push_back(room);
            any = true;
        }
        return any && words.eof();
    }
    if (key == "sprite") {
        SpriteLine l{};
        bounds(s.spritesBound);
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
            if (cell == "sprite" || cell == "mask") bounds(s.spritesBound);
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
        bounds(s.roomsBound);
        if (!(words >> l.room)) return false;
        for (int& w : l.words)
            if (!(words >> w) || w < 0) return false;
        s.views.push_back(l);
        return InRange(l.room, 0, s.rooms - 1);
    }
    if (key == "key") {
        KeyLine l{};
        bounds(s.roomsBound);
        if (!(words >> l.room >> l.id >> l.object >> l.x >> l.y) || !InRange(l.room, 0, s.rooms - 1) ||
            !InRange(l.object, 0, vgame::kTableSize - 1) || s.keys.count({l.room, l.id}) != 0)
            return false;
        if (vgame::FindCreationEntry(l.room, l.id) == nullptr) return false;  // no key of that room
        s.keys[{l.room, l.id}] = l;
        return true;
    }
    if (key == "layout") {
        std::string kind;
        bounds(s.roomsBound);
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
    if (key == "instance" || key == "row") {
        InstanceLine l{};
        int dx = 0, dy = 0, count = 1;
        bounds(s.roomsBound);
        if (!(words >> l.room >> l.id >> l.object >> l.x >> l.y)) return false;
        if (key == "row" && !(words >> dx >> dy >> count)) return false;
        if (!InRange(l.room, 0, s.rooms - 1) || !InRange(l.object, 0, vgame::kTableSize - 1) || l.id < 1 ||
            !InRange(count, 1, 10000))
            return false;
        // The row's last instance: its id and place are 32-bit values too.
        const long long last = count - 1;
        if (!Fits32(l.id + last) || !Fits32(l.x + last * dx) || !Fits32(l.y + last * dy)) return false;
        for (int i = 0; i < count; ++i)
            s.instances.push_back({l.room, l.id + i, l.object, l.x + i * dx, l.y + i * dy});
        return true;
    }
    return false;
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

}  // namespace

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

namespace {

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

}  // namespace

bool NextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool ParseSource(const std::string& text, const std::string& name, Source& s, std::vector<std::string>& errors) {
    std::istringstream in(text);
    std::string line;
    const size_t before = errors.size();
    for (int n = 1; NextLine(in, line); ++n) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key, rest, why;
        if (!(words >> key)) continue;
        if (!ReadLine(words, key, n, s, why) || (words >> rest))
            errors.push_back(name + ":" + std::to_string(n) + ": " + (why.empty() ? "malformed or out of range" : why));
    }
    for (const auto& [room, kind] : s.layouts) LayOut(s, room, kind);
    bool ok = errors.size() == before;
    const auto refuse = [&](const std::string& why) {
        errors.push_back(name + ": " + why);
        ok = false;
    };
    if (ok && s.languages.empty()) refuse("no language");
    // A placeholder screen shows readable texts, in a room that holds nothing
    // else: no creation-code key and no placed instance of the source.
    for (const vgm::PlaceholderScreen& p : s.placeholders) {
        for (int id : {p.nameText, p.hintText})
            if (ok && s.texts.count(id) == 0)
                refuse("the placeholder screen of room " + std::to_string(p.room) + " shows text " + std::to_string(id) +
                       ", which has no text line");
        bool holds = false;
        for (int i = 0; i < vgame::kCreationEntryCount; ++i) holds = holds || vgame::kCreationEntries[i].room == p.room;
        for (const InstanceLine& l : s.instances) holds = holds || l.room == p.room;
        if (ok && holds) refuse("room " + std::to_string(p.room) + " has a placeholder screen but holds instances");
    }
    for (const auto& [id, text] : s.texts)
        if (ok && !InRange(id, s.firstText, s.lastText))
            refuse("text " + std::to_string(id) + " lies outside the texts " + std::to_string(s.firstText) + "-" +
                   std::to_string(s.lastText));
    return ok;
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

bool BuildPack(const Source& s, const std::string& name, std::vector<PackFile>& files, std::string& error) {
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
            error = name + ": instance id " + std::to_string(l.id) + " placed twice";
            return false;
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
    files = {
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
    return true;
}

}  // namespace vgcontent
