#include "vgm/DataFiles.h"

#include <cstdio>

namespace vgm {

std::string DataFilePath(const char* fileName) { return std::string(kDataFolderName) + "/" + fileName; }

// Loose file on disk, relative to the working folder.
PResult ReadDataFile(const char* fileName, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const std::string path = DataFilePath(fileName);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return PE_FILE_MISSING;
    PTTYCallback::Printf(PLOG_INFO, "Loading asset %s from disk\n", path.c_str());
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return PE_NOERROR;
}

}  // namespace vgm
