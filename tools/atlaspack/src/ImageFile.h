// Picture files read for the packer (PNG, BMP, GIF, ... through gdk-pixbuf).
#pragma once

#include <cstddef>
#include <string>

#include "atlaspack/AtlasPack.h"

namespace atlaspack {

// The most bytes a picture file may have: a picture of 8192 x 8192 pixels,
// uncompressed, fits.
constexpr size_t kMaxImageFileBytes = size_t{256} << 20;

enum class ImageRead {
    Done,
    Unreadable,  // not a regular file (a FIFO is not waited on), or over the bound
    Refused,     // read, but not a picture the packer can take
};

// RGBA pixels, rows from the top; pictures without alpha are opaque. Not
// Done with the reason in `error` ("PATH: why").
ImageRead ReadImageFile(const std::string& path, Image& image, std::string& error);

}  // namespace atlaspack
