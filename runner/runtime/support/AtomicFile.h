#pragma once
// Files written for the user are replaced whole: the contents go to a
// temporary file in the same folder, which is then renamed over the target,
// so a reader sees the old file or the new one, never a part. Both calls are
// the platform's (kxplat::WriteFileAtomically, kxplat::ReadRegularFile).
#include <string>

namespace tarvo {

// True when `path` holds exactly `contents` afterwards.
bool WRITE_FILE_ATOMICALLY(const std::string& path, const std::string& contents);

// The whole file; false (contents unchanged) when it cannot be opened or
// read, is not a regular file (a FIFO, a device) or is larger than the
// platform's bound.
bool READ_WHOLE_FILE(const std::string& path, std::string& contents);

}  // namespace tarvo
