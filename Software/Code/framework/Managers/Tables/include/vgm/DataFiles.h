// Whole-file reads of the game's data files ("GL/<name>": data tables and the
// localisation table), through the asset reader: the archive first, then the
// loose file on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"

namespace vgm {

// The folder under which data files are named in the archive.
inline constexpr const char* kDataFolderName = "GL";

// "GL/<fileName>".
std::string DataFilePath(const char* fileName);

// Reads the data file's bytes: PE_NOERROR, or PE_FILE_MISSING when the file
// is neither in the archive nor on disk.
PResult ReadDataFile(const char* fileName, std::vector<uint8_t>& bytes);

}  // namespace vgm
