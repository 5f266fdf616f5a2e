// The localised dialogue rows (data/dialogue-localized.txt) turned into the
// row list the dialogue script walks: one initialiser a row, constants named
// by their compile-time accessors so that a row naming a sprite or room
// without a constant does not build. The file is refused, with one line per
// fault naming the file and line, when a block is split or its room-level
// row is not first, or when the text ids are not 1-644 and 781-1052, each
// once, rising from row to row.
#include "DialogueTable.h"

#include "RowFiles.h"
#include "kxtool/Input.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rowfiles::Number;
using rowfiles::Refuse;
using rowfiles::Trim;

// "-" or a number: -1 for the dash.
bool Optional(const std::string& s, int& out) {
    if (s == "-") {
        out = -1;
        return true;
    }
    return Number(s, out);
}

struct Row {
    std::string where;
    std::string roomKey;  // as written, for the block rule
    int room = -1, room2 = -1;
    std::string speaker;  // "object", "number", "any", "twice"
    int speakerNumber = 0;
    int boxSprite = -1, objectSprite = -1;
    int last = -1, first = -1, var65 = -1;
    int boxSlot = -1, boxValue = 0;
    int globalSlot = -1, globalValue = 0;
    std::string lamp;  // "", "aqua", "yellow", "red"
    bool mark = false, fill = false;
    std::string scale;  // "", "object", "each"
};

bool ParseEffect(const std::string& text, Row& row) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.size() == 4 && (w[0] == "global" || w[0] == "box") && w[2] == ":=") {
        int slot = 0, value = 0;
        if (!Number(w[1], slot) || !Number(w[3], value)) return false;
        if (w[0] == "global") {
            if (row.globalSlot >= 0 || slot > 784) return false;
            row.globalSlot = slot;
            row.globalValue = value;
        } else {
            if (row.boxSlot >= 0 || slot > 572) return false;
            row.boxSlot = slot;
            row.boxValue = value;
        }
        return true;
    }
    if (w.size() == 2 && w[0] == "lamps" && (w[1] == "aqua" || w[1] == "yellow" || w[1] == "red") && row.lamp.empty()) {
        row.lamp = w[1];
        return true;
    }
    if (w.size() == 2 && w[0] == "mark" && w[1] == "260") return row.mark = true;
    if (w.size() == 2 && w[0] == "scale" && (w[1] == "object" || w[1] == "each") && row.scale.empty()) {
        row.scale = w[1];
        return true;
    }
    if (w.size() == 2 && w[0] == "fill" && w[1] == "lines") return row.fill = true;
    return false;
}

bool ParseRow(const std::string& line, Row& row) {
    std::istringstream in(line);
    std::string room, speaker, sprite, last, first, var65;
    if (!(in >> room >> speaker >> sprite >> last >> first >> var65)) return false;
    row.roomKey = room;
    if (!rowfiles::NumberOrPair(room, row.room, row.room2, false)) return false;
    if (speaker == "object66" || speaker == "object84") {
        row.speaker = "object";
        row.speakerNumber = speaker == "object66" ? 66 : 84;
    } else if (speaker == "any" || speaker == "0twice") {
        row.speaker = speaker == "any" ? "any" : "twice";
    } else {
        row.speaker = "number";
        if (!Number(speaker, row.speakerNumber)) return false;
    }
    if (!rowfiles::NumberOrPair(sprite, row.boxSprite, row.objectSprite, true, true)) return false;
    if (!Optional(last, row.last) || !Optional(first, row.first) || !Optional(var65, row.var65)) return false;
    if ((row.last < 0) != (row.first < 0)) return false;
    std::string rest;
    std::getline(in, rest);
    std::stringstream effects(rest);
    for (std::string e; std::getline(effects, e, ';');) {
        if (Trim(e).empty() && rest.find_first_not_of(' ') == std::string::npos) break;
        if (!ParseEffect(Trim(e), row)) return false;
    }
    return true;
}

std::string Constant(const char* kind, int index) {
    return index < 0 ? "nullptr" : std::string("&") + kind + "<" + std::to_string(index) + ">";
}

}  // namespace

int WriteDialogueTable(const char* input, const char* output) {
    std::istringstream file;
    rowfiles::OpenInput(input, file);
    std::vector<Row> rows;
    std::string line;
    for (int n = 1; std::getline(file, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        Row row;
        row.where = std::string(input) + ":" + std::to_string(n);
        if (!ParseRow(line, row)) {
            Refuse(row.where, "not a dialogue row: " + kxplat::QuotedInput(line));
            continue;
        }
        rows.push_back(row);
    }
    // Blocks: consecutive rows of one room, each room in one block, the
    // room-level row first.
    std::set<std::string> closed;
    int blocks = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        bool opens = i == 0 || rows[i].roomKey != rows[i - 1].roomKey;
        if (opens) {
            ++blocks;
            if (!closed.insert(rows[i].roomKey).second)
                Refuse(rows[i].where, "room " + kxplat::QuotedInput(rows[i].roomKey) + " has a second block");
        } else if (rows[i].speaker == "any") {
            Refuse(rows[i].where, "the room-level row comes first in its block");
        }
    }
    // Text ids: 1-644 and 781-1052, each once, rising.
    int expected = 1;
    for (const Row& row : rows) {
        if (row.first < 0) continue;
        if (expected == 645) expected = 781;
        if (row.first != expected) {
            Refuse(row.where, "first text id " + std::to_string(row.first) + ", expected " + std::to_string(expected));
            expected = row.first;
        }
        expected += 2 * (row.last + 1);
    }
    if (expected != 1053) Refuse(input, "the text ids end at " + std::to_string(expected - 1) + ", not 1052");
    if (rowfiles::Faults() != 0) return 1;

    std::ostringstream c;
    c << "// Written by vgame-tablegen from data/dialogue-localized.txt; do not edit.\n";
    for (const Row& r : rows) {
        const char* speaker = r.speaker == "object" ? "Object" : r.speaker == "any" ? "Any" : r.speaker == "twice" ? "ZeroTwice" : "Number";
        const char* lamp = r.lamp.empty() ? "None" : r.lamp == "aqua" ? "Aqua" : r.lamp == "yellow" ? "Yellow" : "Red";
        const char* scale = r.scale.empty() ? "None" : r.scale == "object" ? "Object" : "Each";
        c << "{" << Constant("Room", r.room) << ", " << Constant("Room", r.room2) << ", DialogueSpeaker::" << speaker
          << ", " << r.speakerNumber << ", " << (r.speaker == "object" ? Constant("Object", r.speakerNumber) : "nullptr")
          << ", " << Constant("Sprite", r.boxSprite) << ", " << Constant("Sprite", r.objectSprite) << ", " << r.last
          << ", " << r.first << ", " << r.var65 << ", " << r.boxSlot << ", " << r.boxValue << ", DialogueLamp::" << lamp
          << ", " << (r.mark ? "true" : "false") << ", DialogueScale::" << scale << ", " << r.globalSlot << ", "
          << r.globalValue << ", " << (r.fill ? "true" : "false") << "},\n";
    }
    if (!rowfiles::WriteOut(output, c.str())) return 1;
    std::printf("vgame-tablegen: %zu dialogue rows in %d blocks\n", rows.size(), blocks);
    return 0;
}
