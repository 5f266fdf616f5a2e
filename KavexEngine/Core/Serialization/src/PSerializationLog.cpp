/*
 * Formats printf-style serialization messages and hands each one to a single process-wide sink
 * with its user pointer, or to PTTYCallback while no sink is set.
 */
#include "Kavex/Serialization/PSerializationLog.h"

#include <cstdio>
#include <string>

#include "Kavex/Core/PResult.h"

namespace Kavex::PSerialization {
namespace {
PLogSink g_sink = nullptr;
void* g_user = nullptr;
}  // namespace

void SetLogSink(PLogSink sink, void* user) {
    g_sink = sink;
    g_user = user;
}

void GetLogSink(PLogSink* sink, void** user) {
    *sink = g_sink;
    *user = g_user;
}

void LogPrintf(int level, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string big;
    const char* text = small;
    // vsnprintf returns the full length without the terminator, so 512 or more means the text was
    // cut. The second pass needs the copied list because the first has used up args.
    if (n >= static_cast<int>(sizeof small)) {
        big.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        text = big.c_str();
    }
    va_end(copy);
    if (n < 0) text = "";
    if (g_sink)
        g_sink(level, text, g_user);
    else
        PTTYCallback::Print(level, text);
}

}  // namespace Kavex::PSerialization
