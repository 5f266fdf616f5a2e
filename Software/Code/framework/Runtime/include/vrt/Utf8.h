#pragma once
// UTF-8 forms of the runtime's texts (one 32-bit code point per character),
// for logs, files and tools. Code points past U+10FFFF are written as "?";
// bytes that are not UTF-8 are read as the characters of the same value.

#include <string>

namespace vrt {

std::string ToUtf8(const std::u32string& text);
std::u32string FromUtf8(const std::string& text);

}  // namespace vrt
