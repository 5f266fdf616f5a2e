// String built-ins. Texts are strings of 32-bit characters; positions given
// to and by the game are 1-based. Results are new strings returned by value.
#pragma once

#include <cstdint>
#include <string>

#include "vrt/Value.h"

namespace vrt {

// Narrowing and widening as the built-ins do it: each character keeps its low
// byte; each byte read back becomes a character taken as a signed 8-bit value.
std::string NarrowToBytes(const ScriptString& text);
ScriptString WidenSignedBytes(const std::string& bytes);
// A file name as the file and game built-ins take it: one leading backslash
// dropped, then narrowed.
std::string NarrowFileName(const ScriptString& name);

// Undefined and integer values as the integer, reals in the stream's default
// format (six significant digits: 0.5, 1e+06), strings copied, others empty.
ScriptString Builtin_string(ValueHandle* value);
double Builtin_real(const ScriptString& text);
bool Builtin_is_real(ValueHandle* value);
ScriptString Builtin_chr(int32_t code);
int32_t Builtin_ord(const ScriptString& text);
int32_t Builtin_string_length(const ScriptString& text);
// Overlapping occurrences count; an empty sub-text is found at every position.
int32_t Builtin_string_count(const ScriptString& sub, const ScriptString& text);
// An empty sub-text gives the unchanged copy.
ScriptString Builtin_string_replace_all(const ScriptString& text, const ScriptString& sub,
                                        const ScriptString& replacement);
// An index of 0 or less starts at the first character; a negative count
// means to the end.
ScriptString Builtin_string_copy(const ScriptString& text, int32_t index, int32_t count);
ScriptString Builtin_string_digits(const ScriptString& text);
ScriptString Builtin_string_lower(const ScriptString& text);
ScriptString Builtin_string_upper(const ScriptString& text);

}  // namespace vrt
