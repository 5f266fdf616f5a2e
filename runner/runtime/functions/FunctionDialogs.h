#pragma once
// What the dialog built-ins share with their tests: the choosers they call
// (the platform's by default) and the rules of the number input box.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kxplat/Dialogs.h"

namespace tarvo {

struct DialogChoosers {
    std::function<std::string(kxplat::FileDialogAction, const kxplat::FileDialogRequest&)> file;
    std::function<std::string(const std::string& title, const std::string& startFolder)> folder;
    std::function<int(const std::string& title, int initialColor)> colour;
};
// The choosers in use; an empty member falls back to the platform's.
DialogChoosers& DIALOG_CHOOSERS();

// The answer of "get_integer" as a whole number: blanks around an optional
// sign and decimal digits, within 32 bits; nothing otherwise.
std::optional<int32_t> DIALOG_PARSE_INTEGER(const std::string& text);

}  // namespace tarvo
