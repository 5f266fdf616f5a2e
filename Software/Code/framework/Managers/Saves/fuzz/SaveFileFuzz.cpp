// Fuzz target of "SaveData.sav" as a file (it comes from the user's disk):
// byte 0 chooses what else lies in the game folder (bit 0: an old loose
// "saves.dat", bit 1: an older "SaveData.sav.bad"), the rest is the save.
// After the start and one frame the save on disk is whole and marked, reads
// back to the store the start made, and a damaged save (or an older copy)
// is kept, never lost; the files it brings back ("achProgress.dat",
// "LeaderboardQueue.dat") are read by their readers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "QuietLog.h"
#include "vgm/Achievements.h"
#include "vgm/FileHandleTable.h"
#include "vgm/LeaderboardQueue.h"
#include "vgm/MemoryFileStore.h"
#include "vgm/MessageDialog.h"
#include "vgm/RecordingManagerHost.h"
#include "vgm/SaveData.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> Names(const vgm::MemoryFileStore& store) {
    std::set<std::string> names;
    store.ForEach([&](const std::string& name, const vgm::MemoryFile&) { names.insert(name); });
    return names;
}

vgm::RecordingManagerHost& Host() {
    static vgm::RecordingManagerHost* host = [] {
        kxfuzz::InstallQuietLog();
        if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();  // the start's own lines
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/save-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        auto* made = new vgm::RecordingManagerHost();
        made->gameFolder = pattern;
        vgm::SetManagerHost(made);
        return made;
    }();
    return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > vgm::kSaveFileSize + 4096) return 0;
    const std::string folder = Host().gameFolder;
    const std::string save = folder + "/" + vgm::kSaveFileName, bad = folder + "/" + vgm::kDamagedSaveFileName;
    for (const std::string& name : {save, bad, bad + ".1", folder + "/saves.dat", folder + "/importedsave.dat"})
        ::unlink(name.c_str());
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    Write(save, file);
    if (data[0] & 1) Write(folder + "/saves.dat", "old progress");
    if (data[0] & 2) Write(bad, "an older copy");

    vgm::MemoryFileStore store;
    std::set<std::string> started;
    {
        vgm::SaveDataManager manager(&store);
        manager.Load();
        manager.Update();
        manager.GetThread().WaitUntilIdle();
        manager.Update();
        started = Names(store);
    }
    vgm::MessageDialog::GetInstance().Close();
    // Whole, and marked (a flag other than 0 read from a whole image stays).
    const std::string written = Read(save);
    if (written.size() != vgm::kSaveFileSize || written[0] == 0) std::abort();
    // An older copy is never lost: it is still there, or moved to ".1".
    if ((data[0] & 2) && Read(bad) != "an older copy" && Read(bad + ".1") != "an older copy") std::abort();

    vgm::FileHandleTable files;
    {
        vgm::SaveDataManager check(&files.GetStore());
        check.Load();
        if (Names(files.GetStore()) != started) std::abort();
    }
    vgm::MessageDialog::GetInstance().Close();
    // What the save brings back goes through its readers: the achievement
    // counters and the queued leaderboard uploads.
    vgm::CAchievement achievements;
    for (const char* name : {"ACH_A", "ACH_B", "ACH_C"}) achievements.Add(name);
    achievements.SetTarget("ACH_A", 10);
    achievements.SetTarget("ACH_C", 3);
    vgm::LoadAchievementProgress(files, achievements);
    vgm::LeaderboardQueue queue(&files);
    queue.Load();
    return 0;
}
