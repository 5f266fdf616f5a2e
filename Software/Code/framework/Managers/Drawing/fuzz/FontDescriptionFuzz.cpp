// Fuzz target of the bitmap-font description: any text parses into a
// description whose look-ups stay inside its arrays.
#include <cstdint>
#include <string>

#include "Kavex/Core/PResult.h"
#include "vgm/FontDescription.h"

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
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto font = vgm::FontDescription::Parse(text.c_str());
    for (int32_t code = -1; code < 128; ++code) font->GetKerningForCodes(code, font->FindGlyphOrFallback(code, 37) ? 37 : code);
    for (int32_t i = -1; i <= font->GetPageCount(); ++i) font->GetPage(i);
    return 0;
}
