#pragma once
// Shared pieces of the achievement, leaderboard and cloud tests: a temporary
// folder, an archive made with the project's writer, and a log sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"
#include "WadWriter.h"
#include "kxtest/LogLines.h"

namespace onlinetest {

inline std::string TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "online.XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

using kxtest::LogLines;

}  // namespace onlinetest
