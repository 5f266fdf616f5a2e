#pragma once
// Reads a source folder (manifest.xml, ZDR source files, images, sounds and
// other files) into the writer's model. The folder format is described in
// tools/README.md.
#include "QrbWriter.h"

#include <string>

namespace qrb {

// False with a message naming the manifest element when the folder cannot
// be read (missing manifest, unknown resource names, unreadable files).
bool LoadSourceFolder(const std::string& folder, Game& game, std::string& error);

// Reads an image file (BMP, PNG, GIF and the other formats the runner's picture decoder reads)
// into RGBA words.
bool LoadImageFile(const std::string& path, Image& image, std::string& error);

}  // namespace qrb
