/*
 * Moves the launcher's choices from the configuration file into the window and back, and starts
 * the chosen program. LauncherMain sets the paths and config_ before a window exists; start-up
 * then fills the controls from config_. A click on Start reads the controls back into config_,
 * writes the file, launches by config_.version and closes the window. Failures stay in lastLaunch_
 * and saveFailed_, from which ExitStatus derives the result.
 */
#include "AppDelegate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kxplat/BundlePaths.h"
#include "kxplat/UserPaths.h"
#include "kxplat/QuotedInput.h"

namespace kxlauncher {

namespace {
// ApplyConfig and SaveConfig both loop over this list, so a check box missing from it would be
// neither shown nor saved.
constexpr CheckBox kCheckBoxes[] = {CheckBox::Windowed, CheckBox::Rumble, CheckBox::Vsync, CheckBox::SwapTrigger};

int32_t& fieldOf(LauncherConfig& c, CheckBox box) {
    switch (box) {
        case CheckBox::Windowed: return c.windowed;
        case CheckBox::Vsync: return c.vsync;
        case CheckBox::Rumble: return c.rumble;
        case CheckBox::SwapTrigger: return c.triggerswap;
    }
    return c.windowed;
}
}  // namespace

AppDelegate::AppDelegate(DisplayModeSource* displayModes) : displayModes_(displayModes) {}

void AppDelegate::InitDirs() {
    const std::string folder = kxplat::GameFolder();
    // An empty path stands for no place to save: ReadConfigFile then reports Missing and
    // SaveConfigFile fails with an error.
    configPath_.clear();
    if (folder.empty()) {
        std::fprintf(stderr, "launcher: no home folder; the choices cannot be saved\n");
    } else {
        if (!kxplat::EnsureFolder(folder))
            std::fprintf(stderr, "launcher: cannot create %s: %s\n", kxplat::QuotedName(folder).c_str(), std::strerror(errno));
        configPath_ = folder + "/" + kConfigFileName;
    }
    runnerPath_ = kxplat::AuxiliaryExecutablePath(kRunnerProgram);
    updatedGamePath_ = kxplat::AuxiliaryExecutablePath(kUpdatedGameProgram);
}

void AppDelegate::LoadConfig() {
    ConfigFileResult loaded = ReadConfigFile(configPath_);
    config_ = loaded.config;
    configStatus_ = loaded.status;
}

LaunchResult AppDelegate::LaunchGame() {
    LaunchResult result;
    const bool original = config_.version != 0;
    result.program = original ? kRunnerProgram : kUpdatedGameProgram;
    result.path = original ? runnerPath_ : updatedGamePath_;
    if (result.path.empty()) {
        // The name of the file that is missing (the program's own name names
        // an application, which it is not here).
        std::string file = result.program;
        // Turns "VelmoraDunmere.app" into "VelmoraDunmere" for the message only; result.program
        // keeps the full name.
        if (file.ends_with(".app")) file.resize(file.size() - 4);
        result.spawn.error = "the program " + kxplat::QuotedName(kxplat::ExecutableFolder() + "/" + file) + " is missing";
        std::fprintf(stderr, "launcher: %s; nothing started\n", result.spawn.error.c_str());
    } else {
        result.spawn = kxplat::SpawnProgram(result.path, {}, false);
        if (!result.spawn.started) std::fprintf(stderr, "launcher: %s\n", result.spawn.error.c_str());
    }
    // Kept on failure too, because ExitStatus tells a failed launch from no launch by the
    // non-empty program name.
    lastLaunch_ = result;
    return result;
}

void AppDelegate::ApplicationDidFinishLaunching() {
    if (view_ == nullptr) return;
    if (config_.language >= 0 && config_.language < view_->LanguageItemCount())
        view_->SelectLanguageItem(config_.language);
    // The list has to be filled before ApplyConfig, which can only select a size already in
    // resolutions_.
    InitResolutions();
    ApplyConfig();
}

// Uses view_ unchecked, so callers must test it for null first, as InitResolutions and ApplyConfig
// do.
void AppDelegate::selectResolution(const std::string& text) {
    // A text the list does not hold leaves the selection as it is.
    auto it = std::find(resolutions_.begin(), resolutions_.end(), text);
    if (it != resolutions_.end()) view_->SelectResolutionItem(static_cast<int>(it - resolutions_.begin()));
}

void AppDelegate::InitResolutions() {
    resolutions_ = ResolutionTexts(displayModes_ != nullptr ? displayModes_->AllModes() : std::vector<DisplayMode>{});
    if (view_ == nullptr) return;
    view_->SetResolutionItems(resolutions_);
    int width = 0;
    int height = 0;
    // Preselects the current screen size. It stays selected when ApplyConfig finds no item for the
    // stored size, for example when the default "0 x 0" is not listed.
    if (displayModes_ != nullptr && displayModes_->MainScreenSize(width, height))
        selectResolution(ResolutionText(width, height));
}

void AppDelegate::ApplyConfig() {
    if (view_ == nullptr) return;
    // An index beyond the language list leaves the selection as it is; the
    // stored value is kept on saving while nothing is selected.
    if (config_.language >= 0 && config_.language < view_->LanguageItemCount())
        view_->SelectLanguageItem(config_.language);
    for (CheckBox box : kCheckBoxes) view_->SetCheckBox(box, fieldOf(config_, box) != 0);
    selectResolution(ResolutionText(config_.width, config_.height));
    // Any non-zero version starts the original version, so it marks cell 1.
    view_->SetVersionCell(config_.version != 0 ? 1 : 0);
}

bool AppDelegate::SaveConfig() {
    if (view_ != nullptr) {
        // For "1920 x 1080" this gives 1920 and 1080. With nothing selected the text is empty, no
        // values come back and the stored size stays.
        std::vector<int32_t> size = ScanIntegers(view_->SelectedResolutionText(), "%i x %i");
        if (size.size() >= 1) config_.width = size[0];
        if (size.size() >= 2) config_.height = size[1];
        int language = view_->SelectedLanguageItem();
        if (language >= 0) config_.language = language;
        for (CheckBox box : kCheckBoxes) fieldOf(config_, box) = view_->IsCheckBoxOn(box) ? 1 : 0;
        config_.version = view_->SelectedVersionCell() == 1 ? 1 : 0;
    }
    std::string error;
    saveFailed_ = !SaveConfigFile(configPath_, config_, &error);
    if (saveFailed_) {
        std::fprintf(stderr, "launcher: the choices were not saved: %s\n", error.c_str());
        if (view_ != nullptr) view_->ShowSaveFailure(error);
    }
    return !saveFailed_;
}

int AppDelegate::ExitStatus() const {
    // A failed launch outranks a failed save, so when both happen the result is
    // kExitNothingStarted.
    if (!lastLaunch_.program.empty() && !lastLaunch_.spawn.started) return kExitNothingStarted;
    if (saveFailed_) return kExitNotSaved;
    return kExitOk;
}

void AppDelegate::OriginalSelected() {
    // The warning appears only on a change from the updated game; selecting the original again
    // does nothing.
    if (config_.version != 0) return;
    ++warningsShown_;
    if (view_ != nullptr) view_->ShowSaveWarning();
    config_.version = 1;
}

void AppDelegate::UpdatedSelected() { config_.version = 0; }

void AppDelegate::OnStartClick() {
    // Saving comes first because it moves the selected version cell into config_.version, which
    // LaunchGame reads. A failed save does not stop the launch.
    SaveConfig();
    const LaunchResult launched = LaunchGame();
    // Said in the window before it closes: a player who clicked Start would
    // otherwise see it vanish.
    if (!launched.spawn.started && view_ != nullptr) view_->ShowLaunchFailure(launched.spawn.error);
    WindowWillClose();
}

void AppDelegate::OnExitClick() { WindowWillClose(); }

void AppDelegate::WindowWillClose() {
    if (terminated_) return;
    // Set before Terminate, so a close notification arriving from inside it returns at once
    // instead of terminating twice.
    terminated_ = true;
    if (view_ != nullptr) view_->Terminate();
}

int LauncherMain(int argc, char** argv, AppDelegate& app, const std::function<int(AppDelegate&)>& runApplication) {
    // Every argument but "-skip" is ignored: the window opens.
    app.InitDirs();
    // Must follow InitDirs, which sets the path, and precede the scan below, since LaunchGame
    // picks the program by the loaded version.
    app.LoadConfig();
    for (int i = 0; i < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], kSkipArgument) == 0) {
            app.LaunchGame();
            return app.ExitStatus();
        }
    }
    return runApplication ? runApplication(app) : 0;
}

}  // namespace kxlauncher
