#pragma once
// The file-system built-ins of the file unit: existence, delete, rename,
// copy, folders, the one search over a folder, attributes, the splitting of
// file names, included files, starting programs, the command line and
// environment variables.
#include <string>
#include <vector>

#include "functions/FileHandles.h"

namespace tarvo {

// The 16 file-system built-ins in their registration order.
const std::vector<FileFunctionRow>& FILE_SYSTEM_ROWS();
// The included-file, program and command-line built-ins, then
// "environment_get_variable".
const std::vector<FileFunctionRow>& FILE_ENVIRONMENT_ROWS();

// The runner's command line for "parameter_count" and "parameter_string":
// the program's path, then its arguments. Until set, the process's own.
void FILE_SET_PARAMETERS(std::vector<std::string> arguments);

// Ends the search under way (a runner that ends, or a test).
void FILE_FIND_RESET();

// Attribute bits of an entry (fa_readonly 1, fa_hidden 2, fa_sysfile 4,
// fa_directory 16, fa_archive 32), links looked through; -1 when nothing
// exists at the path. `ownName` is the entry's name without its folder.
int32_t FILE_ATTRIBUTES_OF(const std::string& path, const std::string& ownName);

// The name-splitting rules: both slash and backslash separate folders.
std::string FILENAME_NAME(const std::string& name);
std::string FILENAME_PATH(const std::string& name);
std::string FILENAME_DIR(const std::string& name);
std::string FILENAME_DRIVE(const std::string& name);
std::string FILENAME_EXT(const std::string& name);
std::string FILENAME_CHANGE_EXT(const std::string& name, const std::string& extension);

}  // namespace tarvo
