// The data-structure text reader: any input read as the text of each of the
// six kinds either is refused (another kind), throws DsTextError with the
// structure unchanged, or is read; a structure read writes a text that reads
// back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "support/DataStructures.h"

namespace {

template <class T> void check(const std::string& text) {
    T structure;
    const std::string before = structure.WRITETOSTRING();
    bool read = false;
    try {
        read = structure.READFROMSTRING(text);
    } catch (const tarvo::DsTextError&) {
    } catch (const std::bad_alloc&) {
    }
    const std::string after = structure.WRITETOSTRING();
    if (!read) {
        if (after != before) std::abort();
        return;
    }
    T copy;
    if (!copy.READFROMSTRING(after) || copy.WRITETOSTRING() != after) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check<tarvo::CDS_STACK>(text);
    check<tarvo::CDS_QUEUE>(text);
    check<tarvo::CDS_LIST>(text);
    check<tarvo::CDS_MAP>(text);
    check<tarvo::CDS_PRIORITY>(text);
    check<tarvo::CDS_GRID>(text);
    return 0;
}
