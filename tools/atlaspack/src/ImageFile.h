// Picture files read for the packer (PNG, BMP, GIF, ... through gdk-pixbuf).
#pragma once

#include <string>

#include "atlaspack/AtlasPack.h"

namespace atlaspack {

// RGBA pixels, rows from the top; pictures without alpha are opaque. False
// with the reader's message.
bool ReadImageFile(const std::string& path, Image& image, std::string& error);

}  // namespace atlaspack
