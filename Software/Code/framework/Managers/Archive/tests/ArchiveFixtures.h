#pragma once
// Shared helpers of the archive and reader tests: a temporary folder, a log
// sink that records lines, and archives written with the project's writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"
#include "WadWriter.h"
#include "kxtest/Files.h"
#include "kxtest/LogLines.h"

namespace archivetest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wadtest.XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

using kxtest::LogLines;

struct NamedBytes {
    std::string name;
    std::string bytes;
};

// Writes an archive of the given entries with the project's writer.
inline void WriteArchive(const std::string& path, const std::vector<NamedBytes>& entries) {
    wadpack::WadWriter writer;
    for (const auto& e : entries) ASSERT_TRUE(writer.Add(e.name, e.bytes));
    std::string error;
    ASSERT_TRUE(writer.WriteFile(path, &error)) << error;
}

// Bytes 0, 1, 2, ... (mod 251, so that chunk boundaries show).
inline std::string Pattern(size_t n, int seed = 0) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i + seed) % 251);
    return s;
}

}  // namespace archivetest
