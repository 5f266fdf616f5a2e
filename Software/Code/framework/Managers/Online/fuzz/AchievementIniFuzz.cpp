// The achievement ini text comes from the data archive or the disk: parse any
// bytes without reading past them, and keep the table within its 40 records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QuietLog.h"
#include "vgm/Achievements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::InstallQuietLog();
    // An exact-size copy, so a read past the end is caught by the sanitizer.
    std::vector<char> text(data, data + size);
    vgm::CAchievement table;
    table.ParseIni(text.data(), text.size());
    if (table.GetCount() > vgm::CAchievement::kCapacity) std::abort();
    for (int i = 0; i < table.GetCount(); ++i) {
        const vgm::AchievementRecord* record = table.GetRecord(i);
        if (std::strlen(record->name) > 31 || std::strlen(record->displayName) > 31) std::abort();
    }
    return 0;
}
