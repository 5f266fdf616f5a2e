#pragma once
// The launcher's logic, without any user interface: configuration folder and
// programs, the resolution list, moving the configuration into the window and
// back, the version choice with its warning, and starting the chosen program.
// A window (LauncherView) shows the state and forwards the player's actions.
#include "DisplayModes.h"
#include "LauncherConfig.h"

#include <functional>
#include <string>
#include <vector>

#include "kxplat/Spawn.h"

namespace kxlauncher {

enum class CheckBox { Windowed, Vsync, Rumble, SwapTrigger };

// The launcher window's controls, as the logic sees them.
class LauncherView {
public:
    virtual ~LauncherView() = default;

    virtual void SetResolutionItems(const std::vector<std::string>& items) = 0;
    virtual void SelectResolutionItem(int index) = 0;
    // Text of the selected resolution item; empty when none is selected.
    virtual std::string SelectedResolutionText() const = 0;

    virtual int LanguageItemCount() const = 0;
    virtual void SelectLanguageItem(int index) = 0;
    virtual int SelectedLanguageItem() const = 0;  // -1 when none

    virtual void SetCheckBox(CheckBox box, bool on) = 0;
    virtual bool IsCheckBoxOn(CheckBox box) const = 0;

    // Radio cells: 0 the updated game, 1 the original version.
    virtual void SetVersionCell(int cell) = 0;
    virtual int SelectedVersionCell() const = 0;

    // The modal "Save warning" alert; returns once the player dismissed it.
    virtual void ShowSaveWarning() = 0;

    // The modal alert saying the choices could not be saved, with the reason;
    // returns once the player dismissed it.
    virtual void ShowSaveFailure(const std::string& reason) = 0;

    // The modal alert saying the chosen program could not be started, with
    // the reason; returns once the player dismissed it.
    virtual void ShowLaunchFailure(const std::string& reason) = 0;

    // Ends the application (closes the window, leaves the event loop).
    virtual void Terminate() = 0;
};

inline constexpr const char* kRunnerProgram = "Tarvo70_Original";
inline constexpr const char* kUpdatedGameProgram = "VelmoraDunmere.app";
inline constexpr const char* kSkipArgument = "-skip";
inline constexpr const char* kSaveWarningMessage = "Save warning";
inline constexpr const char* kSaveWarningInformation =
    "The original version does not support the save game from the updated version.";
inline constexpr const char* kSaveFailedMessage = "The choices could not be saved";
inline constexpr const char* kLaunchFailedMessage = "The game could not be started";

// Exit statuses of the launcher program.
inline constexpr int kExitOk = 0;              // started the chosen program, or the player chose Exit
inline constexpr int kExitNoDisplay = 1;       // the window could not open
inline constexpr int kExitNothingStarted = 2;  // the chosen program was not started
inline constexpr int kExitNotSaved = 3;        // started, but the choices could not be saved

struct LaunchResult {
    std::string program;          // the bundle name of the chosen program
    std::string path;             // its path; empty when it is missing
    kxplat::SpawnResult spawn;    // started, pid, error
};

class AppDelegate {
public:
    explicit AppDelegate(DisplayModeSource* displayModes = nullptr);

    // Start-up, before any window: the configuration folder and file path,
    // the paths of the two programs, then the file itself. A file that is
    // there but cannot be read counts as none: the defaults, no message.
    void InitDirs();
    void LoadConfig();

    // Starts the runner when version is non-zero, else the updated game; no
    // arguments, no wait. A missing program starts nothing.
    LaunchResult LaunchGame();

    // The window side. The view must outlive the calls below.
    void SetView(LauncherView* view) { view_ = view; }
    void ApplicationDidFinishLaunching();
    void InitResolutions();
    void ApplyConfig();
    // Takes the choices from the window and writes the file; false when the
    // file could not be written (the window says so; the launch goes on).
    bool SaveConfig();

    void OriginalSelected();
    void UpdatedSelected();
    void OnStartClick();
    void OnExitClick();
    void WindowWillClose();

    const LauncherConfig& Config() const { return config_; }
    const std::string& ConfigPath() const { return configPath_; }
    const std::string& RunnerPath() const { return runnerPath_; }
    const std::string& UpdatedGamePath() const { return updatedGamePath_; }
    const std::vector<std::string>& Resolutions() const { return resolutions_; }
    int SaveWarningsShown() const { return warningsShown_; }
    bool Terminated() const { return terminated_; }
    // What the last launch did (empty program before any launch).
    const LaunchResult& LastLaunch() const { return lastLaunch_; }
    // How reading the configuration file went (told to nobody: a file that
    // cannot be read counts as none).
    ConfigFileStatus ConfigStatus() const { return configStatus_; }
    // The program's exit status after the window closed or "-skip" ran:
    // kExitNothingStarted when a launch started nothing, kExitNotSaved when
    // the choices could not be saved, else kExitOk.
    int ExitStatus() const;

private:
    void selectResolution(const std::string& text);

    DisplayModeSource* displayModes_;
    LauncherView* view_ = nullptr;
    LauncherConfig config_;
    std::string configPath_;
    std::string runnerPath_;
    std::string updatedGamePath_;
    std::vector<std::string> resolutions_;
    LaunchResult lastLaunch_;
    ConfigFileStatus configStatus_ = ConfigFileStatus::Missing;
    bool saveFailed_ = false;
    int warningsShown_ = 0;
    bool terminated_ = false;
};

// The program: start-up, then "-skip" (anywhere in argv, argv[0] included)
// starts the chosen program at once and returns the exit status (a
// configuration file that cannot be read counts as none: the default
// program). Otherwise `runApplication` shows the window and its result is
// returned.
int LauncherMain(int argc, char** argv, AppDelegate& app, const std::function<int(AppDelegate&)>& runApplication);

}  // namespace kxlauncher
