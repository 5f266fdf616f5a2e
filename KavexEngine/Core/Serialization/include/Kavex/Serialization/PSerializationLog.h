// Log of the serialization module. Lines go to the current sink with a level
// (1 problems worked around, 2 information, 3 failures); without a sink
// installed here they go to the engine log (PTTYCallback).
#pragma once

#include <cstdarg>

namespace Kavex::PSerialization {

using PLogSink = void (*)(int level, const char* text, void* user);

void SetLogSink(PLogSink sink, void* user);
void LogPrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace Kavex::PSerialization
