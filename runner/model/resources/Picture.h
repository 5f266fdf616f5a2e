#pragma once
// Picture files for the sprite and background loaders: resource file names,
// the picture library's decoder (TarvoPicture.h, loaded on the first
// picture) and the bytes of GIF files, which always go to our own reader.
#include "core/FileNames.h"
#include "core/PlatformBitmap.h"
#include "graphics/Bitmap32.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

// RESOURCE_FILE_PATH and RESOURCE_FILE_EXISTS: core/FileNames.h.
// The extension is ".gif" in any case.
bool IsGifFileName(const std::string& path);
// The whole file; false when it cannot be read, and then *why (when given)
// says why ("No such file or directory", "not a regular file").
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* why = nullptr);
// A picture file of a kind the picture loader reads, chosen by its name's
// extension (PictureKindOfExtension; a ".gif" file through the runner's own
// reader, its first image): 32-bit words red low, bitsPerPixel 32 when the
// picture has an alpha channel, else 24. None (and `error`) when the file
// cannot be read, its extension names no kind the loader reads, or its
// bytes fail that kind's check (CheckPicture) or its decoder.
std::unique_ptr<TBITMAP> LoadPictureFile(const std::string& path, std::string* error);
// The same for bytes held in memory; `type` is the file's extension
// without its dot (GIF excepted), which names the kind.
std::unique_ptr<TBITMAP> LoadPictureBytes(const uint8_t* data, size_t size, std::string* error,
                                          const char* type);

// PictureKind, PictureKindOfExtension and CheckPicture: core/PlatformBitmap.h.

// A picture file the sprite or background loaders refused, and why: a
// warning in the runner's log ("Could not read "PATH": REASON" from the
// loader's source tag), and the same path and reason to the note a tool
// without a log installs (zdr-run says them on standard error).
void REPORT_PICTURE_REFUSED(const std::string& path, const std::string& reason, const std::string& source);
std::function<void(const std::string& path, const std::string& reason)>& PICTURE_REFUSED_NOTE();
// The bytes of a GIF file for the loaders: false, reported as refused, when
// the file cannot be read or its contents are not a GIF.
bool ReadGifBytes(const std::string& path, std::vector<uint8_t>& bytes, const std::string& source);

// A picture file as one 32-bit bitmap: with `alpha` keeping the picture's
// own alpha channel (no transparent or smooth step), otherwise the picture
// drawn over the key colour (when transparent) with the transparent and
// smooth steps (CBITMAP32::CREATEFROMGRAPHICS). None (and `error`) when the
// picture cannot be read.
std::unique_ptr<CBITMAP32> LoadPictureBitmap(const std::string& path, bool transparent, bool smooth, bool alpha,
                                             std::string* error);

}  // namespace tarvo
