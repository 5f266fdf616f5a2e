// Fuzz target of vgame-content's source: the input is the text of a source
// (Software/Content/content.txt's line kinds). A source the reader takes has
// its whole pack built in memory, as the tool builds it before it writes; a
// refused one names at least one line or reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vgcontent::Source source;
    std::vector<std::string> errors;
    if (!vgcontent::ParseSource(text, "source.txt", source, errors)) {
        if (errors.empty()) std::abort();
        return 0;
    }
    std::vector<vgcontent::PackFile> files;
    std::string error;
    if (!vgcontent::BuildPack(source, "source.txt", files, error) && error.empty()) std::abort();
    return 0;
}
