// Whole-file reads of the game's data files ("GL/<name>": data tables and the
// localisation table), through the asset file reader: the application's
// archive first, then the loose file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Kavex/Core/PResult.h"

namespace vgm {

// The folder under which data files are named in the archive.
inline constexpr const char* kDataFolderName = "GL";

// "GL/<fileName>".
std::string DataFilePath(const char* fileName);

// Hands the data file's bytes to `parse` (no copy; valid during the call) and
// gives them back afterwards. PE_FILE_MISSING when the file is neither in
// the archive nor on disk, else the parser's result.
PResult ParseDataFile(const char* fileName, const std::function<PResult(const uint8_t*, size_t)>& parse);

}  // namespace vgm
