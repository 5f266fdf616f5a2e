#pragma once
// How the file built-ins turn a script's file name into a path: backslashes
// become slashes; "~" alone or "~/" at the start is the home folder; a
// relative name goes behind the current working folder; "." segments are
// dropped and ".." removes the segment before it. Paths are kept whole
// (no length limit).
#include <string>

namespace tarvo {

std::string FILE_RESOLVE_NAME(const std::string& name);

// True when the name holds a folder part (a slash or a backslash), as secure
// mode tests it on the name the script gave.
bool FILE_NAME_HAS_FOLDER(const std::string& name);

// How resources name their files: backslashes become slashes; a name not
// starting with a slash is taken relative to the current folder.
std::string RESOURCE_FILE_PATH(const std::string& name);
bool RESOURCE_FILE_EXISTS(const std::string& path);

}  // namespace tarvo
