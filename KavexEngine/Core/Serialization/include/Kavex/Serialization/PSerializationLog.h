// Log of the serialization module. Lines go to the current sink with a level
// (1 problems worked around, 2 information, 3 failures); without a sink
// installed here they go to the engine log (PTTYCallback).
#pragma once

#include <cstdarg>
#include <string>

namespace Kavex::PSerialization {

using PLogSink = void (*)(int level, const char* text, void* user);

void SetLogSink(PLogSink sink, void* user);
void GetLogSink(PLogSink* sink, void** user);
void LogPrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Collects every line the module logs while it lives (tools and tests use it
// to show or check what a load reported); the sink before it comes back.
struct PLogCapture {
    std::string text;
    PLogCapture() {
        GetLogSink(&m_previous, &m_previousUser);
        SetLogSink([](int, const char* t, void* u) { static_cast<PLogCapture*>(u)->text += t; }, this);
    }
    ~PLogCapture() { SetLogSink(m_previous, m_previousUser); }
    PLogCapture(const PLogCapture&) = delete;
    PLogCapture& operator=(const PLogCapture&) = delete;

private:
    PLogSink m_previous = nullptr;
    void* m_previousUser = nullptr;
};

}  // namespace Kavex::PSerialization
