// The literal dialogue rows (data/dialogue-literal.txt) and their texts
// (Software/Content/dialogue.txt) turned into build-time data: one constant
// list of the distinct texts, the pages as pairs of indices into it, and the
// rows' initialisers with their constants named by their compile-time
// accessors. Refused, with one line per fault naming the file and line: a
// file missing, a row of one file that the other lacks or holds in another
// order, a text over 34 characters or outside printable ASCII, a row whose
// longest line is not the length it states, and counts other than 42 blocks,
// 79 rows, 362 pages, 724 lines and 618 texts.
#include "DialogueTable.h"

#include "RowFiles.h"
#include "kxtool/Input.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rowfiles::Number;
using rowfiles::Refuse;
using rowfiles::Trim;
using rowfiles::WriteOut;

struct TextRow {
    std::string name, where;
    int longest = 0;
    std::vector<std::pair<std::string, std::string>> pages;
};

// `"upper" "lower"`: two quoted texts, nothing else.
bool ParsePage(const std::string& rest, std::string& upper, std::string& lower) {
    std::string* out[2] = {&upper, &lower};
    size_t i = 0;
    for (std::string* text : out) {
        while (i < rest.size() && rest[i] == ' ') ++i;
        if (i >= rest.size() || rest[i] != '"') return false;
        size_t end = rest.find('"', i + 1);
        if (end == std::string::npos) return false;
        *text = rest.substr(i + 1, end - i - 1);
        i = end + 1;
    }
    return Trim(rest.substr(i)).empty();
}

// At most 34 printable ASCII characters.
void CheckLine(const std::string& where, const std::string& text) {
    if (text.size() > 34) Refuse(where, "a line of " + std::to_string(text.size()) + " characters (at most 34)");
    for (char c : text)
        if (c < 0x20 || c > 0x7e) {
            Refuse(where, "a line outside printable ASCII");
            break;
        }
}

// A text as a wide literal of the generated code.
std::string WideLiteral(const std::string& t) {
    std::string out = "U\"";
    for (char ch : t) out += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    return out + "\"";
}

std::vector<TextRow> ReadTexts(const char* path) {
    std::vector<TextRow> rows;
    std::istringstream file;
    rowfiles::OpenInput(path, file);
    std::string line;
    for (int n = 1; std::getline(file, line); ++n) {
        const std::string where = std::string(path) + ":" + std::to_string(n);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "row") {
            TextRow row;
            std::string language, longest;
            if (!(in >> row.name >> language >> longest) || !Number(longest, row.longest)) {
                Refuse(where, "not a row line: " + kxplat::QuotedInput(line));
                continue;
            }
            row.where = where;
            rows.push_back(row);
        } else if (word == "page" && !rows.empty()) {
            std::string upper, lower;
            if (!ParsePage(line.substr(4), upper, lower)) {
                Refuse(where, "not a page of two quoted lines: " + kxplat::QuotedInput(line));
                continue;
            }
            CheckLine(where, upper);
            CheckLine(where, lower);
            rows.back().pages.emplace_back(upper, lower);
        } else {
            Refuse(where, "neither a row nor a page: " + kxplat::QuotedInput(line));
        }
    }
    return rows;
}

struct Row {
    std::string name, where, roomKey;
    int room = -1, room2 = -1;
    std::string test;  // "none", "object", "number"
    int testNumber = 0;
    int sprite = -1, loopSprite = -1;
    bool blockSpeed = false, speedBefore = false, pageTest = false;
    std::vector<std::pair<std::string, int>> settings;  // kind, argument
    int followUp = -1;
};

bool ParseSetting(const std::string& text, Row& row, bool first) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    int n = 0;
    const std::string all = Trim(text);
    if (all == "block speed 0" && first && row.settings.empty() && !row.speedBefore) return row.blockSpeed = true;
    if (all == "speed 0 before" && row.settings.empty()) return row.speedBefore = true;
    if (row.pageTest || row.followUp >= 0) {
        if (w.size() == 3 && w[0] == "then" && w[1] == "global" && Number(w[2], n) && n <= 784 && row.followUp < 0) {
            row.followUp = n;
            return true;
        }
        return false;
    }
    if (all == "speed 0") row.settings.emplace_back("SpeedZero", 0);
    else if (w.size() == 2 && w[0] == "frame" && Number(w[1], n)) row.settings.emplace_back("Frame", n);
    else if (all == "object scale") row.settings.emplace_back("ObjectScale", 0);
    else if (all == "colour aqua") row.settings.emplace_back("ColourAqua", 0);
    else if (all == "colour yellow") row.settings.emplace_back("ColourYellow", 0);
    else if (all == "colour red") row.settings.emplace_back("ColourRed", 0);
    else if (all == "flag loop") row.settings.emplace_back("FlagLoop", 0);
    else if (all == "scaled loop") row.settings.emplace_back("ScaledLoop", 0);
    else if (all == "sprite loop") row.settings.emplace_back("SpriteLoop", 0);
    else if (all == "page test 0") row.pageTest = true;
    else if (w.size() == 3 && w[0] == "then" && w[1] == "global" && Number(w[2], n) && n <= 784) row.followUp = n;
    else return false;
    return row.settings.size() <= 4;
}

bool ParseRow(const std::string& line, Row& row, bool firstOfBlock) {
    std::istringstream in(line);
    std::string room, test, sprite;
    if (!(in >> row.name >> room >> test >> sprite)) return false;
    row.roomKey = room;
    if (!rowfiles::NumberOrPair(room, row.room, row.room2, false)) return false;
    if (test == "none") {
        row.test = "none";
    } else if (test == "object66" || test == "object84") {
        row.test = "object";
        row.testNumber = test == "object66" ? 66 : 84;
    } else {
        row.test = "number";
        if (!Number(test, row.testNumber)) return false;
    }
    if (!rowfiles::NumberOrPair(sprite, row.sprite, row.loopSprite, true)) return false;
    std::string rest;
    std::getline(in, rest);
    if (Trim(rest).empty()) return true;
    std::stringstream settings(rest);
    for (std::string s; std::getline(settings, s, ';');)
        if (!ParseSetting(s, row, firstOfBlock)) return false;
    return true;
}

std::string Accessor(const char* kind, int index) {
    return index < 0 ? "nullptr" : std::string("&") + kind + "<" + std::to_string(index) + ">";
}

}  // namespace

int WriteLiteralDialogue(const char* rowsPath, const char* textsPath, const char* output) {
    std::vector<TextRow> texts = ReadTexts(textsPath);
    std::vector<Row> rows;
    std::istringstream file;
    rowfiles::OpenInput(rowsPath, file);
    std::string line, previousRoom;
    std::set<std::string> rooms;
    int blocks = 0;
    for (int n = 1; std::getline(file, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        Row row;
        row.where = std::string(rowsPath) + ":" + std::to_string(n);
        std::istringstream peek(line);
        std::string name, room;
        peek >> name >> room;
        const bool opens = room != previousRoom;
        if (!ParseRow(line, row, opens)) {
            Refuse(row.where, "not a literal dialogue row: " + kxplat::QuotedInput(line));
            continue;
        }
        if (opens) {
            ++blocks;
            if (!rooms.insert(room).second)
                Refuse(row.where, "room " + kxplat::QuotedInput(room) + " has a second block");
        }
        previousRoom = room;
        rows.push_back(row);
    }
    if (rowfiles::Faults() != 0) return 1;

    // Pages by row name, the texts shared.
    std::map<std::string, size_t> textIndex;
    std::vector<std::string> textList;
    auto indexOf = [&](const std::string& t) {
        auto [it, fresh] = textIndex.emplace(t, textList.size());
        if (fresh) textList.push_back(t);
        return it->second;
    };
    std::ostringstream pages, rowOut;
    size_t pageCount = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (i >= texts.size() || texts[i].name != r.name) {
            Refuse(i < texts.size() ? texts[i].where : std::string(textsPath),
                   "the texts of row " + kxplat::QuotedInput(r.name) + " are missing here");
            return 1;
        }
        const TextRow& t = texts[i];
        size_t longest = 0;
        for (const auto& [upper, lower] : t.pages) {
            pages << "{" << indexOf(upper) << ", " << indexOf(lower) << "},\n";
            longest = std::max({longest, upper.size(), lower.size()});
        }
        if (t.pages.empty()) Refuse(t.where, "row " + kxplat::QuotedInput(t.name) + " has no page");
        if (static_cast<int>(longest) != t.longest)
            Refuse(t.where, "row " + kxplat::QuotedInput(t.name) + " states a longest line of " +
                                std::to_string(t.longest) + ", its lines have " +
                                std::to_string(longest));
        const char* test = r.test == "none" ? "None" : r.test == "object" ? "Object" : "Number";
        rowOut << "{" << Accessor("Room", r.room) << ", " << Accessor("Room", r.room2) << ", "
               << (r.blockSpeed ? "true" : "false") << ", LiteralTest::" << test << ", " << r.testNumber << ", "
               << (r.test == "object" ? Accessor("Object", r.testNumber) : "nullptr") << ", "
               << (r.speedBefore ? "true" : "false") << ", " << Accessor("Sprite", r.sprite) << ", "
               << Accessor("Sprite", r.loopSprite) << ", {";
        for (const auto& [kind, argument] : r.settings) rowOut << "{LiteralSetting::" << kind << ", " << argument << "}, ";
        rowOut << "}, " << r.settings.size() << ", " << (r.pageTest ? "true" : "false") << ", " << pageCount << ", "
               << t.pages.size() << ", " << r.followUp << "},\n";
        pageCount += t.pages.size();
    }
    if (texts.size() > rows.size())
        Refuse(texts[rows.size()].where,
               "row " + kxplat::QuotedInput(texts[rows.size()].name) + " is no literal dialogue row");
    const size_t expected[] = {42, 79, 362, 724, 618};
    const size_t found[] = {static_cast<size_t>(blocks), rows.size(), pageCount, 2 * pageCount, textList.size()};
    const char* what[] = {"blocks", "rows", "pages", "lines", "texts"};
    for (int k = 0; k < 5; ++k)
        if (found[k] != expected[k])
            Refuse(k == 0 || k == 1 ? rowsPath : textsPath,
                   std::to_string(found[k]) + " " + what[k] + ", not " + std::to_string(expected[k]));
    if (rowfiles::Faults() != 0) return 1;

    std::ostringstream c;
    c << "// Written by vgame-tablegen from data/dialogue-literal.txt and Content/dialogue.txt; do not edit.\n"
      << "const char32_t* const kLiteralTexts[] = {\n";
    for (const std::string& t : textList) c << WideLiteral(t) << ",\n";
    c << "};\nconst LiteralPage kLiteralPages[] = {\n" << pages.str() << "};\nconst LiteralRow kLiteralRows[] = {\n"
      << rowOut.str() << "};\n";
    if (!WriteOut(output, c.str())) return 1;
    std::printf("vgame-tablegen: %zu literal dialogue rows, %zu pages, %zu texts\n", rows.size(), pageCount,
                textList.size());
    return 0;
}

int WriteListing(const char* input, const char* output) {
    std::istringstream file;
    rowfiles::OpenInput(input, file);
    std::map<std::string, size_t> index;
    std::vector<std::string> texts;
    std::ostringstream pages;
    int expectedPage = 531, count = 0;
    std::string line;
    for (int n = 1; std::getline(file, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        const std::string where = std::string(input) + ":" + std::to_string(n);
        std::istringstream in(line);
        std::string word, number;
        int page = 0;
        std::string upper, lower;
        if (!(in >> word >> number) || word != "page" || !Number(number, page) ||
            !ParsePage(line.substr(line.find(number) + number.size()), upper, lower)) {
            Refuse(where, "not a page of two quoted lines: " + kxplat::QuotedInput(line));
            continue;
        }
        if (page != expectedPage)
            Refuse(where, "page " + kxplat::QuotedInput(number) + ", expected " + std::to_string(expectedPage));
        expectedPage = page + 1;
        ++count;
        CheckLine(where, upper);
        CheckLine(where, lower);
        pages << "{";
        for (const std::string* t : {&upper, &lower}) {
            auto [it, fresh] = index.emplace(*t, texts.size());
            if (fresh) texts.push_back(*t);
            pages << it->second << (t == &upper ? ", " : "");
        }
        pages << "},\n";
    }
    if (count != 83) Refuse(input, std::to_string(count) + " pages, not 83 (531 to 613)");
    if (texts.size() != 133) Refuse(input, std::to_string(texts.size()) + " texts, not 133");
    if (rowfiles::Faults() != 0) return 1;
    std::ostringstream c;
    c << "// Written by vgame-tablegen from Content/listing.txt; do not edit.\nconst char32_t* const kListingTexts[] = {\n";
    for (const std::string& t : texts) c << WideLiteral(t) << ",\n";
    c << "};\nconst LiteralPage kListingPages[] = {\n" << pages.str() << "};\n";
    if (!WriteOut(output, c.str())) return 1;
    std::printf("vgame-tablegen: %d listing pages, %zu texts\n", count, texts.size());
    return 0;
}
