// The game managers' view of the application and the runtime: the user's game
// folder, the exit and quit flags, the view size, the saving icon, bundle
// resources and localised texts of the application; instance variables, the
// first instance of an object and the save-file loading script of the
// runtime. The managers never link against those areas; whoever assembles
// the program installs one ManagerHost (explicitly, at start-up) and the
// managers call through it. Every operation has a harmless default, so the
// managers work on their own (and in tests).
#pragma once

#include <memory>
#include <string>

namespace vrt {
class InstanceVariableTable;
}

namespace vgm {

// The animated icon drawn while a save is pending or being written. The
// drawing managers make it; without them there is no icon.
class SavingIcon {
public:
    virtual ~SavingIcon();
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetPosition(int x, int y) = 0;
    // One frame of the icon (render pass).
    virtual void Draw() = 0;
};

class ManagerHost {
public:
    virtual ~ManagerHost();

    // Application.
    // The user's game folder, without a trailing slash (kxplat::GameFolder()).
    virtual std::string GetGameFolder();
    // The application was asked to exit (the loading steps stop early): false.
    virtual bool IsExitRequested();
    // The application was asked to quit (dialogs answer -1): false.
    virtual bool IsQuitRequested();
    // The splash screen has finished, so the game had loaded: false.
    virtual bool HasGameLoaded();
    // The view's size in pixels: 0 x 0.
    virtual void GetViewSize(int& width, int& height);
    // A new animated icon of that name at that frame rate, owning its
    // cluster; null (no icon) by default.
    virtual std::unique_ptr<SavingIcon> CreateSavingIcon(const char* name, float framesPerSecond);
    // Path of a bundled resource; empty when absent (kxplat::BundleResourcePath).
    virtual std::string GetBundleResourcePath(const std::string& name);
    // Localised text of an id (the application's localisation table): empty.
    virtual std::u32string GetLocalizedText(int textId);
    // A data file that could not be loaded: `needed` when the game cannot run
    // without it (the program says so and ends), else a piece it plays on
    // without (said once). Nothing by default.
    virtual void ReportDataFault(const std::string& file, bool needed);

    // Runtime.
    // Sets an instance variable to an integer value: nothing (null instance: nothing).
    virtual void SetInstanceVariable(vrt::InstanceVariableTable* instance, int variable, int value);
    // The first instance of an object: null.
    virtual vrt::InstanceVariableTable* FindFirstInstance(int objectIndex);
    // The instance found by the number that the leaderboard-index built-in
    // last stored: null.
    virtual vrt::InstanceVariableTable* GetLeaderboardInstance();
    // Runs the game's save-file loading script with `self` and no other
    // instance: nothing.
    virtual void RunSaveFileLoader(vrt::InstanceVariableTable* self);
};

// Installs the host (null restores the default one); returns the previous.
ManagerHost* SetManagerHost(ManagerHost* host);
ManagerHost& GetManagerHost();

}  // namespace vgm
