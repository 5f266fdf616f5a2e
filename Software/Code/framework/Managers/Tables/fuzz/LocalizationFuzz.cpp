// Fuzz target of the localisation parser, for English and for a language the
// input may lack: an accepted table gives a terminated text for every id.
#include <cstdint>
#include <cstdlib>

#include "Kavex/Core/PResult.h"
#include "vgm/LocalizationTable.h"

namespace {
class Quiet : public PTTYCallback {
public:
    int output(int, const char*) override { return 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Quiet quiet;
    static const bool installed = (PTTYCallback::SetCurrent(&quiet), true);
    (void)installed;
    for (const char* language : {"English", "Polish"}) {
        vgm::LocalizationTable t;
        if (t.Parse(data, size, language) != PE_NOERROR) {
            if (t.GetTextIdCount() != 0) std::abort();
            continue;
        }
        for (uint32_t id = 0; id < t.GetTextIdCount() && id < 4096; ++id) {
            const char32_t* text = t.GetString(static_cast<int32_t>(id));
            if (text == nullptr) std::abort();
            size_t n = 0;
            while (text[n] != 0) ++n;
            if (n > size) std::abort();
        }
    }
    return 0;
}
