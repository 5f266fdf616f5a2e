// Picture files read for the packer (PNG, BMP, GIF, ... through gdk-pixbuf).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "atlaspack/AtlasPack.h"

namespace atlaspack {

// The most bytes a picture file may have: a picture of 8192 x 8192 pixels,
// uncompressed, fits.
constexpr size_t kMaxImageFileBytes = size_t{256} << 20;

// The most address space the tool holds (RLIMIT_AS), set at its start by
// BoundAddressSpace: whatever a picture's kind, its loader cannot make the
// tool take more (an allocation past it fails, the picture is refused or
// the run ends). A picture of 4096 x 4096, the largest the packer takes,
// is read within 250 MB (a whole run of the game's content, within 128 MiB).
constexpr uint64_t kMaxAddressSpace = uint64_t{1} << 30;

// Lowers the process's address-space limit to `bytes` (a lower limit of
// the caller's stays). Not in the sanitizers' builds, whose shadow memory
// needs terabytes of address space. False with the reason when it cannot
// be set.
bool BoundAddressSpace(uint64_t bytes, std::string& error);

enum class ImageRead {
    Done,
    Unreadable,  // not a regular file (a FIFO is not waited on), or over the bound
    Refused,     // read, but not a picture the packer can take
};

// RGBA pixels, rows from the top; pictures without alpha are opaque. Not
// Done with the reason in `error` ("PATH: why").
ImageRead ReadImageFile(const std::string& path, Image& image, std::string& error);

}  // namespace atlaspack
