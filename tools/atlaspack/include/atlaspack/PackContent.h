// The pictures and fonts of a content folder, made from the folder's own
// tables (the `content` mode of atlaspack).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kxplat {
class AtomicFileSet;
}

namespace atlaspack {

// What the pictures and fonts are drawn from besides the tables: the faces
// of the fonts (one face and size for every font, fonts of their own size
// and face) and pictures the program asks for by name (such as the saving
// icon).
struct PictureSource {
    struct Own {
        uint32_t size = 16;
        std::string face;  // empty: the common face
        bool outlined = false;
    };
    struct Icon {
        std::string name;  // the cluster "AssetScripts/<name>.kvs"
        uint32_t width = 16, height = 16, frames = 1;
    };
    std::string face = "DejaVu Sans";
    uint32_t size = 16;
    std::u32string characters;  // printable ASCII when the file names none
    std::map<int32_t, Own> fonts;
    std::vector<Icon> icons;
    // Pictures the splash shows by name: the single-image cluster
    // "Assets/GL/<name>.png" each (a placeholder of that size).
    std::vector<Icon> splashes;
};

// Lines "face PATTERN", "size PIXELS", "characters FIRST LAST" (code points,
// as often as needed), "font INDEX PIXELS [PATTERN]", "icon NAME WIDTH
// HEIGHT FRAMES" and "splash NAME WIDTH HEIGHT" (NAME of letters, digits, '_'
// and '-'); '#' starts a
// comment. False with "FILE:LINE: ..." for a malformed line.
bool ReadPictureSource(const std::string& path, PictureSource& source, std::string& error);

struct ContentCensus {
    uint32_t sprites = 0, frames = 0, fonts = 0, icons = 0;
    std::vector<std::pair<uint32_t, uint32_t>> atlasSides;
};

// Reads DIR/GL/velmora_sprites.bin, DIR/GL/velmora_frames.txt ("SPRITE
// FRAMES" lines; without a line, or without the file, a sprite has one
// frame), DIR/GL/velmora_looks.txt ("SPRITE LOOK" lines, LookNamed's words;
// without a line, or without the file, a sprite is numbered) and
// DIR/GL/velmora_fonts.bin and writes, each atomically, the sprites'
// pictures (LookFrames) in atlases of at most `maxSide` a side
// ("GL/AssetScripts/atlas_<n>.kvs.kavex"), the atlas table
// ("GL/velmora_atlases.bin"), every font's page and description
// ("GL/Fonts/<name>_0.png.kavex", "Fonts/<name>.fnt") and each icon's
// numbered frames in an atlas of its own ("GL/AssetScripts/<name>.kvs.kavex"). `entries` gets the
// archive names written, relative to DIR. False with a message naming the
// file or font at fault (a font name that is no plain file name included);
// *unreadableInput (when given) is then true when a table or list could not
// be read at all (a FIFO, a device, a folder, a file over the bound). The
// files are written together: a run that fails leaves DIR as it was. With
// `files` they are added to that set, for the caller to commit with files of
// its own.
bool PackContent(const std::string& dir, const PictureSource& pictures, uint32_t maxSide, ContentCensus& census,
                 std::vector<std::string>& entries, std::string& error, bool* unreadableInput = nullptr,
                 kxplat::AtomicFileSet* files = nullptr);

}  // namespace atlaspack
