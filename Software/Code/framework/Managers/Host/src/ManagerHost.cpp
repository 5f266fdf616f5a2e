/*
 * Gives the managers a working host at any time: the installed one, or a built-in default whose
 * answers are mostly empty, zero or false. The pointer is swapped and read atomically, but the
 * host is not owned, so the installer keeps it alive while managers may still call it.
 */
#include "vgm/ManagerHost.h"

#include <atomic>

#include "kxplat/BundlePaths.h"
#include "kxplat/UserPaths.h"

namespace vgm {

SavingIcon::~SavingIcon() = default;
ManagerHost::~ManagerHost() = default;

std::string ManagerHost::GetGameFolder() { return kxplat::GameFolder(); }
bool ManagerHost::IsExitRequested() { return false; }
bool ManagerHost::IsQuitRequested() { return false; }
bool ManagerHost::HasGameLoaded() { return false; }
void ManagerHost::GetViewSize(int& width, int& height) {
    width = 0;
    height = 0;
}
std::unique_ptr<SavingIcon> ManagerHost::CreateSavingIcon(const char*, float) { return nullptr; }
std::string ManagerHost::GetBundleResourcePath(const std::string& name) { return kxplat::BundleResourcePath(name); }
std::u32string ManagerHost::GetLocalizedText(int) { return {}; }
void ManagerHost::ReportDataFault(const std::string&, bool) {}
void ManagerHost::SetInstanceVariable(vrt::InstanceVariableTable*, int, int) {}
vrt::InstanceVariableTable* ManagerHost::FindFirstInstance(int) { return nullptr; }
vrt::InstanceVariableTable* ManagerHost::GetLeaderboardInstance() { return nullptr; }
void ManagerHost::RunSaveFileLoader(vrt::InstanceVariableTable*) {}

namespace {
// Built on first use, so it is ready even for calls made during static initialisation.
ManagerHost& DefaultHost() {
    static ManagerHost host;
    return host;
}
std::atomic<ManagerHost*> g_host{nullptr};
}  // namespace

// Never returns null: with nothing installed the default host is given, and passing that back
// later restores the same behaviour.
ManagerHost* SetManagerHost(ManagerHost* host) {
    ManagerHost* previous = g_host.exchange(host);
    return previous != nullptr ? previous : &DefaultHost();
}

ManagerHost& GetManagerHost() {
    ManagerHost* host = g_host.load();
    return host != nullptr ? *host : DefaultHost();
}

}  // namespace vgm
