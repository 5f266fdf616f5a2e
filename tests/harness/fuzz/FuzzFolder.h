#pragma once
// A folder of the run's own for fuzz targets that read their input as a
// file (under TMPDIR, made once, left for the harness to remove), and the
// input written there as a file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kxfuzz {

inline const std::string& RunFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/kxfuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return folder;
}

// Writes the bytes as RunFolder()/name (replacing the file) and gives its path.
inline std::string WriteInputFile(const std::string& name, const void* data, size_t size) {
    const std::string path = RunFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || (size != 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
    return path;
}

}  // namespace kxfuzz
