// vgame-content: writes the compiled game's content pack, the data tables and
// texts the managers' loaders read, from the text source Software/Content/
// content.txt and the compiled game's own tables (object parents, creation
// code keys).
//
//   vgame-content SOURCE.txt OUT-DIR    writes OUT-DIR/GL/velmora_*.bin
//
// Exit status: 0 written, 1 a malformed source (FILE:LINE: message) or a
// file that could not be written, 2 wrong arguments.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kxplat/AtomicFile.h"
#include "tablewriter/TableWriter.h"
#include "vgame/CreationCode.h"
#include "vgame/EventTables.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/LocalizationTable.h"

namespace {

struct Source {
    int rooms = 176, roomWidth = 1280, roomHeight = 720;
    int placed = 2;
    int sprites = 1508, spriteWidth = 16, spriteHeight = 16;
    int fonts = 56, sounds = 79;
    int firstText = 0, lastText = 0;
    std::vector<std::pair<std::string, std::string>> languages;  // name, suffix
};

bool ReadSource(const char* path, Source& s) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "vgame-content: %s: cannot be read\n", path);
        return false;
    }
    std::string line;
    bool ok = true;
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key;
        if (!(words >> key)) continue;
        bool good = true;
        if (key == "rooms") good = static_cast<bool>(words >> s.rooms >> s.roomWidth >> s.roomHeight);
        else if (key == "placed") good = static_cast<bool>(words >> s.placed);
        else if (key == "sprites") good = static_cast<bool>(words >> s.sprites >> s.spriteWidth >> s.spriteHeight);
        else if (key == "fonts") good = static_cast<bool>(words >> s.fonts);
        else if (key == "sounds") good = static_cast<bool>(words >> s.sounds);
        else if (key == "texts") good = static_cast<bool>(words >> s.firstText >> s.lastText);
        else if (key == "language") {
            std::string name, suffix;
            good = static_cast<bool>(words >> name >> suffix);
            s.languages.emplace_back(name, suffix == "-" ? "" : " " + suffix);
        } else {
            good = false;
        }
        std::string rest;
        if (!good || (words >> rest) || s.rooms < 1 || s.rooms > 176 || s.placed < 0 ||
            s.placed >= vgame::kTableSize || s.sprites < 0 || s.sprites > 1508 || s.firstText < 0 ||
            s.lastText < s.firstText || s.lastText > 100000) {
            std::fprintf(stderr, "vgame-content: %s:%d: malformed or out of range\n", path, n);
            ok = false;
        }
    }
    if (ok && s.languages.empty()) {
        std::fprintf(stderr, "vgame-content: %s: no language\n", path);
        ok = false;
    }
    return ok;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vgame-content SOURCE.txt OUT-DIR\n");
        return 2;
    }
    Source s;
    if (!ReadSource(argv[1], s)) return 1;

    std::vector<vgm::ObjectRecord> objects;
    for (int o = 0; o < vgame::kTableSize; ++o) objects.push_back(tablewriter::MakeObject(o, vgame::kObjectParent[o]));

    std::vector<tablewriter::RoomSource> rooms;
    std::vector<int32_t> order;
    for (int r = 0; r < s.rooms; ++r) {
        rooms.push_back(tablewriter::MakeRoom(r, s.roomWidth, s.roomHeight));
        order.push_back(r);
    }
    // A placed instance for every creation-code key, on a grid of the room.
    int column = 0;
    for (int i = 0; i < vgame::kCreationEntryCount; ++i) {
        const vgame::CreationEntry& e = vgame::kCreationEntries[i];
        if (e.room >= s.rooms) continue;
        if (i == 0 || e.room != vgame::kCreationEntries[i - 1].room) column = 0;
        const int32_t x = 32 * (column % (s.roomWidth / 32));
        const int32_t y = 32 * (column / (s.roomWidth / 32));
        rooms[static_cast<size_t>(e.room)].instances.push_back({e.id, s.placed, x, y, 0});
        ++column;
    }

    std::vector<vgm::SpriteRecord> sprites;
    for (int i = 0; i < s.sprites; ++i)
        sprites.push_back(tablewriter::MakeSprite(i, "spr_" + std::to_string(i), s.spriteWidth, s.spriteHeight));
    std::vector<vgm::FontRecord> fonts;
    for (int i = 0; i < s.fonts; ++i) fonts.push_back(tablewriter::MakeFont(i, "fnt_" + std::to_string(i)));
    std::vector<vgm::SoundRecord> sounds;
    for (int i = 0; i < s.sounds; ++i) sounds.push_back(tablewriter::MakeSound(i, "snd_" + std::to_string(i)));
    std::vector<tablewriter::LanguageBlock> languages;
    for (const auto& [name, suffix] : s.languages) {
        tablewriter::LanguageBlock block{Wide(name), {}};
        for (int id = s.firstText; id <= s.lastText; ++id)
            block.texts.emplace_back(static_cast<uint32_t>(id), Wide("T" + std::to_string(id) + suffix));
        languages.push_back(std::move(block));
    }

    const std::filesystem::path folder = std::filesystem::path(argv[2]) / vgm::kDataFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::vector<std::pair<const char*, tablewriter::Bytes>> files = {
        {vgm::kBackgroundsFile, tablewriter::WriteBackgrounds({tablewriter::MakeBackground(0, "bg_0")})},
        {vgm::kRoomsFile, tablewriter::WriteRooms(rooms, order)},
        {vgm::kClustersFile, tablewriter::WriteRoomClusters({})},
        {vgm::kSpritesFile, tablewriter::WriteSprites(sprites)},
        // Placeholder: every sprite in one atlas until the pictures exist.
        {"velmora_atlases.bin", tablewriter::WriteAtlases({"atlas_0"}, std::vector<int32_t>(sprites.size(), 0))},
        {vgm::kObjectsFile, tablewriter::WriteObjects(objects)},
        {vgm::kFontsFile, tablewriter::WriteFonts(fonts)},
        {vgm::kSoundsFile, tablewriter::WriteSounds(sounds)},
        {vgm::kLocalizationFile,
         tablewriter::WriteLocalization(static_cast<uint32_t>(s.lastText + 1), languages)},
    };
    for (const auto& [name, bytes] : files) {
        std::string error;
        if (!kxplat::WriteFileAtomically((folder / name).string(), bytes.data(), bytes.size(), &error)) {
            std::fprintf(stderr, "vgame-content: %s: %s\n", (folder / name).string().c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
