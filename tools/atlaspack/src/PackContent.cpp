// The pictures and fonts of a content folder, made from its own tables.
#include "atlaspack/PackContent.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>

#include "atlaspack/AtlasPack.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/RegularFile.h"
#include "kxplat/TextInput.h"
#include "tablewriter/TableWriter.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"

namespace atlaspack {

namespace {

namespace fs = std::filesystem;

// A table, a list or a picture source of the content folder: a FIFO, a
// device or a folder is refused (not waited on, nor read), as is a file over
// the platform's bound.
bool ReadText(const fs::path& path, std::string& text, std::string& error) {
    return kxplat::ReadRegularFile(path.string(), text, kxplat::kMaxRegularFileBytes, &error);
}

bool ReadBytes(const fs::path& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::string text;
    if (!ReadText(path, text, error)) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

// Lines "SPRITE VALUE" of a folder's file, each VALUE read by `take`
// (false for a value out of range); a folder without the file has none.
// False with "FILE:LINE: not "SPRITE <what>"" for a malformed line.
template <typename Take>
bool ReadSpriteLines(const fs::path& path, const char* what, Take&& take, std::string& error, bool& unreadable) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    std::string text;
    if (!ReadText(path, text, error)) return unreadable = true, false;
    if (!kxplat::HoldsNoNul(path.string(), text, &error)) return false;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream words(line);
        long sprite = 0;
        std::string value, rest;
        if (line.empty()) continue;
        if (!(words >> sprite >> value) || (words >> rest) || sprite < 0 || !take(int32_t(sprite), value)) {
            error = kxplat::QuotedName(path.string()) + ":" + std::to_string(n) + ": not \"SPRITE " + what + "\"";
            return false;
        }
    }
    return true;
}

// "SPRITE FRAMES" lines; a sprite without a line (or a folder without the
// file) has one frame.
bool ReadFrameCounts(const fs::path& path, std::map<int32_t, uint32_t>& frames, std::string& error,
                     bool& unreadable) {
    auto take = [&](int32_t sprite, const std::string& value) {
        char* end = nullptr;
        const long count = std::strtol(value.c_str(), &end, 10);
        if (end == value.c_str() || *end != '\0' || count < 1 || count > 1000) return false;
        frames[sprite] = uint32_t(count);
        return true;
    };
    return ReadSpriteLines(path, "FRAMES", take, error, unreadable);
}

// "SPRITE LOOK" lines (LookNamed's words); a sprite without a line (or a
// folder without the file) is numbered.
bool ReadLooks(const fs::path& path, std::map<int32_t, Look>& looks, std::string& error, bool& unreadable) {
    auto take = [&](int32_t sprite, const std::string& value) { return LookNamed(value, looks[sprite]); };
    return ReadSpriteLines(path, "LOOK", take, error, unreadable);
}

// A name that becomes a file name under the folder (the check every tool
// makes on a name it reads).
bool PlainName(const std::string& name) { return kxplat::IsPlainFileName(name); }

// The rest of a line, without the blanks around it.
std::string Rest(std::istringstream& words) {
    std::string text;
    std::getline(words >> std::ws, text);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace

bool ReadPictureSource(const std::string& path, PictureSource& pictures, std::string& error) {
    std::string text;
    if (!ReadText(path, text, error)) return false;
    if (!kxplat::HoldsNoNul(path, text, &error)) return false;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key;
        if (!(words >> key)) continue;
        std::string rest;
        bool good = true;
        if (key == "face") {
            pictures.face = Rest(words);
            good = !pictures.face.empty();
        } else if (key == "size") {
            long size = 0;
            good = (words >> size) && !(words >> rest) && size >= 1 && size <= 512;
            pictures.size = uint32_t(size);
        } else if (key == "characters") {
            long first = 0, last = 0;
            good = (words >> first >> last) && !(words >> rest) && first >= 32 && last >= first && last <= 0xFFFF;
            for (long c = first; good && c <= last; ++c) pictures.characters.push_back(char32_t(c));
        } else if (key == "font") {
            long index = 0, size = 0;
            std::string face;
            // The size is a word of its own: "12zz" is no size followed by a face.
            good = (words >> index >> size) && (words.peek() == EOF || std::isspace(words.peek())) && index >= 0 &&
                   index <= 0xFFFF && size >= 1 && size <= 512;
            std::string pattern = Rest(words);
            const bool outlined = pattern == "outlined" || pattern.rfind("outlined ", 0) == 0;
            if (outlined) pattern = pattern.size() > 9 ? pattern.substr(9) : std::string();
            pictures.fonts[int32_t(index)] = {uint32_t(size), pattern, outlined};
        } else if (key == "icon") {
            PictureSource::Icon icon;
            long width = 0, height = 0, frames = 0;
            good = (words >> icon.name >> width >> height >> frames) && !(words >> rest) && PlainName(icon.name) &&
                   width >= 1 && width <= 4096 && height >= 1 && height <= 4096 && frames >= 1 && frames <= 1000;
            icon.width = uint32_t(width), icon.height = uint32_t(height), icon.frames = uint32_t(frames);
            pictures.icons.push_back(icon);
        } else if (key == "splash") {
            PictureSource::Icon splash;
            long width = 0, height = 0;
            good = (words >> splash.name >> width >> height) && !(words >> rest) && PlainName(splash.name) &&
                   width >= 1 && width <= 4096 && height >= 1 && height <= 4096;
            splash.width = uint32_t(width), splash.height = uint32_t(height);
            pictures.splashes.push_back(splash);
        } else {
            good = false;
        }
        if (!good) {
            error = kxplat::QuotedName(path) + ":" + std::to_string(n) + ": malformed or out of range";
            return false;
        }
    }
    if (pictures.characters.empty())
        for (char32_t c = 32; c < 127; ++c) pictures.characters.push_back(c);
    return true;
}

bool PackContent(const std::string& dir, const PictureSource& pictures, uint32_t maxSide, ContentCensus& census,
                 std::vector<std::string>& entries, std::string& error, bool* unreadableInput,
                 kxplat::AtomicFileSet* files) {
    const fs::path root(dir), data = root / vgm::kDataFolderName;
    // Every file or none: the caller's set, or one committed at the end.
    kxplat::AtomicFileSet own;
    kxplat::AtomicFileSet& set = files != nullptr ? *files : own;
    const auto save = [&](const fs::path& path, const void* bytes, size_t size, std::string& why) {
        return set.AddMakingFolders(path.string(), bytes, size, &why);
    };
    census = {};
    entries.clear();
    bool unreadable = false;
    if (unreadableInput) *unreadableInput = false;
    // A table that cannot be read at all (a FIFO, a device, a folder, over
    // the bound), told apart from one that is read and refused.
    const auto read = [&](const fs::path& path, std::vector<uint8_t>& bytes) {
        if (ReadBytes(path, bytes, error)) return true;
        if (unreadableInput) *unreadableInput = true;
        return false;
    };

    // Sprites: the records of the sprite table, each frame a picture of the
    // record's size in the sprite's look.
    std::vector<uint8_t> bytes;
    vgm::ZPXDataManager tables;
    if (!read(data / vgm::kSpritesFile, bytes)) return false;
    if (PResult result = tables.ParseSprites(bytes.data(), bytes.size())) {
        error = kxplat::QuotedName((data / vgm::kSpritesFile).string()) + ": refused (" + std::to_string(int(result)) + ")";
        return false;
    }
    std::map<int32_t, uint32_t> frameCounts;
    std::map<int32_t, Look> looks;
    if (!ReadFrameCounts(data / "velmora_frames.txt", frameCounts, error, unreadable) ||
        !ReadLooks(data / "velmora_looks.txt", looks, error, unreadable)) {
        if (unreadableInput) *unreadableInput = unreadable;
        return false;
    }
    std::vector<SpriteSource> sprites;
    std::vector<int32_t> indices;
    int32_t highest = -1;
    for (uint32_t i = 0; i < tables.GetSpriteCount(); ++i) {
        const vrt::SpriteRecord* r = tables.GetSpriteRecordAt(int32_t(i));
        if (!r || r->width < 1 || r->height < 1) continue;
        const auto found = frameCounts.find(r->spriteIndex);
        const uint32_t frames = found == frameCounts.end() ? 1 : found->second;
        SpriteSource s;
        s.name.assign(r->name, strnlen(r->name, sizeof r->name));
        s.frames = frames;
        const auto look = looks.find(r->spriteIndex);
        s.strip = LookFrames(uint32_t(r->width), uint32_t(r->height), frames, uint32_t(r->spriteIndex),
                             look == looks.end() ? Look::Numbered : look->second);
        sprites.push_back(std::move(s));
        indices.push_back(r->spriteIndex);
        highest = std::max(highest, r->spriteIndex);
        census.frames += frames;
    }
    census.sprites = uint32_t(sprites.size());
    std::vector<PackedAtlas> atlases;
    std::vector<uint32_t> atlasOf;
    if (!sprites.empty() && !PackAtlases(sprites, maxSide, atlases, atlasOf, error)) return false;
    std::vector<std::string> names;
    for (size_t a = 0; a < atlases.size(); ++a) {
        names.push_back("atlas_" + std::to_string(a));
        const std::string entry = "GL/AssetScripts/" + names.back() + ".kvs.kavex";
        if (!save(root / entry, atlases[a].cluster.data(), atlases[a].cluster.size(), error)) return false;
        entries.push_back(entry);
        census.atlasSides.emplace_back(atlases[a].width, atlases[a].height);
    }
    std::vector<int32_t> spriteAtlas(size_t(highest + 1), -1);
    for (size_t i = 0; i < indices.size(); ++i) spriteAtlas[size_t(indices[i])] = int32_t(atlasOf[i]);
    const tablewriter::Bytes table = tablewriter::WriteAtlases(names, spriteAtlas);
    if (!save(data / "velmora_atlases.bin", table.data(), table.size(), error)) return false;
    entries.push_back("GL/velmora_atlases.bin");

    // Fonts: one page and description per font record.
    vgm::ZPXDataManager fontTables;
    if (!read(data / vgm::kFontsFile, bytes)) return false;
    if (PResult result = fontTables.ParseFonts(bytes.data(), bytes.size())) {
        error = kxplat::QuotedName((data / vgm::kFontsFile).string()) + ": refused (" + std::to_string(int(result)) + ")";
        return false;
    }
    for (uint32_t i = 0; i < fontTables.GetFontCount(); ++i) {
        const vgm::FontRecord* r = fontTables.GetFontRecordAt(int32_t(i));
        if (!r) continue;
        FontSource source;
        source.name.assign(r->name, strnlen(r->name, sizeof r->name));
        source.family = pictures.face;
        source.pixelSize = pictures.size;
        source.characters = pictures.characters;
        const auto own = pictures.fonts.find(r->fontIndex);
        if (own != pictures.fonts.end()) {
            source.pixelSize = own->second.size;
            source.outlined = own->second.outlined;
            if (!own->second.face.empty()) source.family = own->second.face;
        }
        PackedFont font;
        if (!PlainName(source.name)) {
            error = kxplat::QuotedName((data / vgm::kFontsFile).string()) + ": font " + std::to_string(r->fontIndex) + ": the name \"" +
                    kxplat::QuotedInput(source.name) + "\" is no plain file name";
            return false;
        }
        if (!PackFont(source, font, error)) {
            error = "font " + std::to_string(r->fontIndex) + ": " + error;
            return false;
        }
        const std::string page = "GL/Fonts/" + source.name + "_0.png.kavex", description = "Fonts/" + source.name + ".fnt";
        if (!save(root / page, font.pageCluster.data(), font.pageCluster.size(), error) ||
            !save(root / description, font.description.data(), font.description.size(), error))
            return false;
        entries.push_back(page);
        entries.push_back(description);
        ++census.fonts;
    }

    // Icons: an atlas of their own each, one animation of numbered frames.
    for (size_t i = 0; i < pictures.icons.size(); ++i) {
        const PictureSource::Icon& icon = pictures.icons[i];
        std::vector<uint8_t> cluster;
        const SpriteSource s{icon.name, NumberedFrames(icon.width, icon.height, icon.frames, uint32_t(100000 + i)),
                             icon.frames};
        if (!PackAtlas({s}, cluster, error)) return false;
        const std::string entry = "GL/AssetScripts/" + icon.name + ".kvs.kavex";
        if (!save(root / entry, cluster.data(), cluster.size(), error)) return false;
        entries.push_back(entry);
        ++census.icons;
    }

    // Splash pictures: one texture each, a placeholder of the stated size.
    for (size_t i = 0; i < pictures.splashes.size(); ++i) {
        const PictureSource::Icon& splash = pictures.splashes[i];
        std::vector<uint8_t> cluster;
        if (!PackImage(NumberedFrames(splash.width, splash.height, 1, uint32_t(200000 + i)), cluster, error))
            return false;
        const std::string entry = std::string("GL/Assets/") + vgm::kDataFolderName + "/" + splash.name + ".png.kavex";
        if (!save(root / entry, cluster.data(), cluster.size(), error)) return false;
        entries.push_back(entry);
    }
    return files != nullptr || set.Commit(&error);
}

}  // namespace atlaspack
