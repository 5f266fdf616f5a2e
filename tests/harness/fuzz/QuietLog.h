#pragma once
// A log sink that drops every line, for fuzz targets: refused inputs log by
// design, and printing every line costs a run its speed and the disk
// gigabytes of output.
#include "Kavex/Core/PResult.h"

namespace kxfuzz {

class QuietLog : public PTTYCallback {
public:
    int output(int, const char*) override { return 0; }
};

// Makes one process-wide quiet sink current; later calls do nothing.
inline void InstallQuietLog() {
    static QuietLog quiet;
    static const bool installed = (PTTYCallback::SetCurrent(&quiet), true);
    (void)installed;
}

}  // namespace kxfuzz
