/*
 * Forwards whole-file writing and reading to the platform library, passing its success flag and
 * the filled contents straight back.
 */
#include "support/AtomicFile.h"

#include "kxplat/AtomicFile.h"
#include "kxplat/RegularFile.h"

namespace tarvo {

bool WRITE_FILE_ATOMICALLY(const std::string& path, const std::string& contents) {
    return kxplat::WriteFileAtomically(path, contents);
}

bool READ_WHOLE_FILE(const std::string& path, std::string& contents) {
    return kxplat::ReadRegularFile(path, contents);
}

}  // namespace tarvo
