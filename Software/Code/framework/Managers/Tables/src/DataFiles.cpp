#include "vgm/DataFiles.h"

#include "vgm/FileReader.h"

namespace vgm {

std::string DataFilePath(const char* fileName) { return std::string(kDataFolderName) + "/" + fileName; }

// A file read from disk carries one NUL after its content, which no table
// reads.
PResult ParseDataFile(const char* fileName, const std::function<PResult(const uint8_t*, size_t)>& parse) {
    FileReader reader(DataFilePath(fileName).c_str(), false, false, nullptr, 0, true);
    if (reader.GetData() == nullptr) return PE_FILE_MISSING;
    const PResult result = parse(reader.GetData(), reader.GetSize());
    reader.ReleaseData();
    return result;
}

}  // namespace vgm
