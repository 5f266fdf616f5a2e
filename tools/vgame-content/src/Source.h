#pragma once
// The content pack's source (Software/Content/content.txt: its line kinds
// are listed at its top) and the tables the pack writes from it, in memory:
// vgame-content reads and writes them, its fuzz target reads and builds them.
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "collisiondata/CollisionDataWriter.h"
#include "tablewriter/TableWriter.h"
#include "vgm/DataTables.h"
#include "vgm/PlaceholderScreens.h"

namespace vgcontent {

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
    // The first line of a record each count bounds (0 while none has come):
    // a count line after it would shrink what the record was checked
    // against.
    int roomsBound = 0, spritesBound = 0, fontsBound = 0;
};

// The next line of a text of the pack's sources, without its line end (LF
// or CR LF); false at the end.
bool NextLine(std::istream& in, std::string& line);

// The source's lines into `s`, the file named `name` in messages; false with
// one "NAME:LINE: why" (or "NAME: why") in `errors` for each line that is
// malformed, out of range, or a count after the records it bounds. A line
// may end in CR LF.
bool ParseSource(const std::string& text, const std::string& name, Source& s, std::vector<std::string>& errors);

// The quoted texts of a line after its key ("page ..."); false when a text
// is not closed or holds a character outside printable ASCII.
bool QuotedTexts(const std::string& line, size_t from, std::vector<std::string>& texts);

// The object records the pack holds (the compiled game's parents and
// collision events, then the source's cells); the collision entries too
// when `collisions` is given.
std::vector<vgm::ObjectRecord> BuildObjects(const Source& s, std::vector<collisiondata::EventEntry>* collisions);

// One file of the pack's data folder.
struct PackFile {
    const char* name;
    tablewriter::Bytes bytes;
};

// Every file of the pack of a source read by ParseSource; false with *error
// ("NAME: instance id N placed twice") when the source places an id twice.
bool BuildPack(const Source& s, const std::string& name, std::vector<PackFile>& files, std::string& error);

}  // namespace vgcontent
