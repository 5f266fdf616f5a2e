#pragma once
// The launcher window (GTK 3): resolution and language lists, four check
// boxes, the version choice, exit and start. It only shows what AppDelegate
// decides and forwards the player's actions to it.
#include "AppDelegate.h"

#include <gtk/gtk.h>

namespace kxlauncher {

// The language list; an entry's index is the value stored in the file.
const std::vector<std::string>& LanguageNames();

class LauncherWindow : public LauncherView {
public:
    // Needs GTK to be initialised.
    explicit LauncherWindow(AppDelegate& app);
    ~LauncherWindow() override;
    LauncherWindow(const LauncherWindow&) = delete;
    LauncherWindow& operator=(const LauncherWindow&) = delete;

    // Fills the controls through the delegate, then shows the window.
    void Show();

    void SetResolutionItems(const std::vector<std::string>& items) override;
    void SelectResolutionItem(int index) override;
    std::string SelectedResolutionText() const override;
    int LanguageItemCount() const override;
    void SelectLanguageItem(int index) override;
    int SelectedLanguageItem() const override;
    void SetCheckBox(CheckBox box, bool on) override;
    bool IsCheckBoxOn(CheckBox box) const override;
    void SetVersionCell(int cell) override;
    int SelectedVersionCell() const override;
    void ShowSaveWarning() override;
    void ShowSaveFailure(const std::string& reason) override;
    void ShowLaunchFailure(const std::string& reason) override;
    void Terminate() override;

    // The controls, for tests that drive the window.
    struct Controls {
        GtkWidget* window = nullptr;
        GtkWidget* exitButton = nullptr;
        GtkWidget* startButton = nullptr;
        GtkWidget* windowedButton = nullptr;
        GtkWidget* vsyncButton = nullptr;
        GtkWidget* rumbleButton = nullptr;
        GtkWidget* swapTriggerButton = nullptr;
        GtkWidget* resolution = nullptr;
        GtkWidget* language = nullptr;
        GtkWidget* updatedCell = nullptr;
        GtkWidget* originalCell = nullptr;
    };
    const Controls& controls() const { return c_; }

private:
    GtkWidget* checkBox(CheckBox box) const;
    static void onVersionToggled(GtkToggleButton* button, gpointer self);
    static void onStartClicked(GtkButton* button, gpointer self);
    static void onExitClicked(GtkButton* button, gpointer self);
    static void onDestroy(GtkWidget* widget, gpointer self);

    AppDelegate& app_;
    Controls c_;
    bool applying_ = false;  // set while the delegate moves values into the controls
};

// Opens the display, shows the window and runs the event loop until the
// window closes. Returns the delegate's exit status, kExitNoDisplay when no
// display can be opened.
int RunLauncherWindow(AppDelegate& app);

}  // namespace kxlauncher
