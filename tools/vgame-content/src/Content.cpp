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
#include "kxtool/TextInput.h"
#include "kxtool/Usage.h"
#include "vgamecensus/Census.h"
#include "Source.h"

using namespace vgcontent;

namespace {

// A source, a dialogue text or a listing is some thousands of lines: a
// larger file is refused before it is read.
constexpr size_t kMaxSourceBytes = size_t{16} << 20;

// The whole text of `path`, or its status in `status` (2: a FIFO, a device,
// a folder, a file over the bound; 1: a NUL byte; one line on stderr).
bool ReadText(const char* path, std::string& text, int& status) {
    status = kxtool::ReadTextInput("vgame-content", path, text, kMaxSourceBytes);
    return status == 0;
}
// The source's lines into `s`; false, with the lines named on stderr, when
// one is malformed (status 1) or the file cannot be read (status 2).
bool ReadSource(const char* path, Source& s, int& status) {
    std::string text;
    if (!ReadText(path, text, status)) return false;
    std::vector<std::string> errors;
    if (ParseSource(text, kxplat::QuotedName(path), s, errors)) return true;
    for (const std::string& e : errors) std::fprintf(stderr, "vgame-content: %s\n", e.c_str());
    status = 1;
    return false;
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
        for (n = 1; NextLine(in, line); ++n) {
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
        for (int n = 1; NextLine(in, line); ++n) {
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
    // The game's keys, and apart from them the entries of our own layout.
    int keys = 0, keyRooms = 0, placeholders = 0, ours = 0, lastRoom = -1;
    for (int i = 0; i < vgame::kCreationEntryCount; ++i) {
        const vgame::CreationEntry& e = vgame::kCreationEntries[i];
        if (e.room >= s.rooms) continue;
        if (e.ours) {
            ++ours;
            continue;
        }
        ++keys;
        placeholders += e.placeholder;
        if (e.room != lastRoom) ++keyRooms;
        lastRoom = e.room;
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
    std::printf("creation code: %d keys placed in %d rooms, %d entries with placeholder values, %d entries of ours\n",
                keys, keyRooms, placeholders, ours);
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
    for (const auto& [id, text] : s.texts) pack.texts.insert(id);
    for (const InstanceLine& l : s.instances) {
        pack.laidOut.insert(l.room);
        pack.placed[l.room].insert(l.object);
    }
    for (const auto& [at, key] : s.keys) pack.placed[key.room].insert(key.object);
    for (const vgm::PlaceholderScreen& p : s.placeholders) pack.laidOut.insert(p.room);
    // The order's head, then every other room ascending.
    pack.order = s.order;
    for (int r = 0; r < s.rooms; ++r)
        if (std::find(s.order.begin(), s.order.end(), r) == s.order.end()) pack.order.push_back(r);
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
    int notReached = 0;  // rooms no player reaches: listed, not unmet
    for (const vgamecensus::Finding& f : findings) {
        if (f.kind == vgamecensus::NeedKind::Text || f.kind == vgamecensus::NeedKind::Room)
            std::printf("%s %d", vgamecensus::KindName(f.kind), f.sprite);
        else
            std::printf("%s object %d", vgamecensus::KindName(f.kind), f.object);
        if (f.kind == vgamecensus::NeedKind::NewSprite) {
            std::printf(": not one of");
            for (int o : f.oneOf) std::printf(" %d", o);
            std::printf(", has %d", f.sprite);
        }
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
        std::printf("%s (%s)\n", !f.reached ? ": not reached" : f.met ? "" : ": unmet", f.why.c_str());
        ++counts[f.kind].first;
        counts[f.kind].second += f.met || !f.reached ? 0 : 1;
        notReached += f.reached ? 0 : 1;
        if (f.object >= 0) objects.insert(f.object);
        if (f.kind == vgamecensus::NeedKind::Frames && f.sprite >= 0) sprites.insert(f.sprite);
    }
    for (const std::string& d : census.DataFrames()) std::printf("frame from data: %s\n", d.c_str());
    for (const std::string& r : census.SizeReads()) std::printf("size read: %s\n", r.c_str());
    for (const std::string& t : census.DataTexts()) std::printf("text from arithmetic: %s\n", t.c_str());
    int unmet = 0;
    for (const auto& [kind, c] : counts) unmet += c.second;
    std::printf("needs: %zu objects, %d frame needs on %zu sprites, %d pictures, %d bodies, %d start sprites, "
                "%d new sprites, %d texts (%d unmet), %d rooms (%d unmet, %d not reached); %d unmet; "
                "%zu frame writes from data, %zu size reads, %zu texts from arithmetic\n",
                objects.size(), counts[vgamecensus::NeedKind::Frames].first, sprites.size(),
                counts[vgamecensus::NeedKind::Picture].first, counts[vgamecensus::NeedKind::Body].first,
                counts[vgamecensus::NeedKind::StartSprite].first, counts[vgamecensus::NeedKind::NewSprite].first,
                counts[vgamecensus::NeedKind::Text].first, counts[vgamecensus::NeedKind::Text].second,
                counts[vgamecensus::NeedKind::Room].first, counts[vgamecensus::NeedKind::Room].second, notReached,
                unmet, census.DataFrames().size(), census.SizeReads().size(), census.DataTexts().size());
    return 0;
}

}  // namespace
constexpr const char* kUsage =
    "usage: vgame-content SOURCE.txt OUT-DIR | --texts DIALOGUE.txt LISTING.txt | --census SOURCE.txt |\n"
    "       --needs SOURCE.txt CODE-DIR BUILD-DIR\n";

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    // The paths: a mistyped switch there is a wrong call, not a file.
    if (args.SwitchAmong({2, 3, 4})) return kxtool::WrongCall(kUsage);
    if (argc == 4 && args.Is(1, "--texts")) return CheckTexts(argv[2], argv[3]);
    if (argc == 3 && args.Is(1, "--census")) {
        Source census;
        int status = 0;
        return ReadSource(argv[2], census, status) ? PrintCensus(census) : status;
    }
    if (argc == 5 && args.Is(1, "--needs")) {
        Source source;
        int status = 0;
        return ReadSource(argv[2], source, status) ? PrintNeeds(source, argv[3], argv[4]) : status;
    }
    if (argc != 3 || args.SwitchAmong({1, 2})) return kxtool::WrongCall(kUsage);
    Source s;
    int status = 0;
    if (!ReadSource(argv[1], s, status)) return status;
    std::vector<PackFile> files;
    std::string error;
    if (!BuildPack(s, kxplat::QuotedName(argv[1]), files, error)) {
        std::fprintf(stderr, "vgame-content: %s\n", error.c_str());
        return 1;
    }

    const std::filesystem::path folder = std::filesystem::path(argv[2]) / vgm::kDataFolderName;
    // Every table or none: a run that fails leaves the folder as it was.
    kxplat::AtomicFileSet set;
    if (!set.MakeFolders(folder.string(), &error)) {
        std::fprintf(stderr, "vgame-content: %s\n", error.c_str());
        return 1;
    }
    for (const PackFile& file : files) {
        if (!set.Add((folder / file.name).string(), file.bytes.data(), file.bytes.size(), &error)) {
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
