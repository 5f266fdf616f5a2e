/*
 * Builds file paths from names in two ways. One takes the name apart as text, so its folders need
 * not exist and links are not followed; the other folds dots only in relative names and gives an
 * absolute name back with them intact.
 */
#include "core/FileNames.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tarvo {

std::string FILE_RESOLVE_NAME(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path == "~" || path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        // Without HOME, "~/a" becomes "/a".
        path = std::string(home ? home : "") + path.substr(1);
    }
    if (path.empty() || path[0] != '/') {
        std::vector<char> cwd(4096);
        while (!::getcwd(cwd.data(), cwd.size()) && cwd.size() < (1u << 20)) cwd.resize(cwd.size() * 2);
        path = std::string(cwd.data()) + "/" + path;
    }
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing to remove: "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (part != "." && !(part.empty() && end < path.size())) {
            // An empty part is kept only at the end, so a trailing slash survives: "/a//b/" gives
            // "/a/b/".
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

bool FILE_NAME_HAS_FOLDER(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

std::string RESOURCE_FILE_PATH(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] != '/') {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec) path = (cwd / path).lexically_normal().string();
    }
    return path;
}

bool RESOURCE_FILE_EXISTS(const std::string& path) {
    std::error_code ec;
    // With the error code, a failed lookup gives false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace tarvo
