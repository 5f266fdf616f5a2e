#pragma once
// How often a message was shown in the error memo since the last reset.
#include <string>

#include "lang/Errors.h"

namespace tarvo::test {

inline int shownCount(const std::string& message) {
    int n = 0;
    const std::string& memo = ERROR_MEMO_TEXT();
    for (size_t at = memo.find(message); at != std::string::npos; at = memo.find(message, at + 1)) ++n;
    return n;
}

}  // namespace tarvo::test
