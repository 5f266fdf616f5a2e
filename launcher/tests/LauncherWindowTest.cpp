// The real GTK window, driven as the player would, under Xvfb.
#include "FakeBundle.h"
#include "LauncherWindow.h"
#include "Sdl2DisplayModes.h"

#include <gtest/gtest.h>

#include <memory>

namespace kxlauncher {
namespace {

using namespace testing_support;

// A fixed screen in place of the real one, so the tests can name exact rows. 1920 x 1080 comes
// twice, with different refresh rates, and the modes are out of size order, which exercises both
// merging and sorting of the list.
class FixedModes : public DisplayModeSource {
public:
    std::vector<DisplayMode> AllModes() override {
        return {{1280, 720, 60}, {1920, 1080, 60}, {1280, 800, 60}, {1920, 1080, 144}};
    }
    bool MainScreenSize(int& w, int& h) override {
        w = 1920;
        h = 1080;
        return true;
    }
};

// Handles what is pending now and returns; it does not wait for a timer that is not yet due.
void pump() {
    while (gtk_events_pending()) gtk_main_iteration();
}

bool active(GtkWidget* toggle) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)) != FALSE; }

// GTK hands over a newly allocated string, or null when no row is active; null becomes an empty
// string here, and g_free accepts it.
std::string comboText(GtkWidget* combo) {
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo));
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

// Answers every alert that appears with OK and remembers its texts.
struct AlertAnswerer {
    // Main text first, secondary text second, in the order the alerts were answered.
    std::vector<std::pair<std::string, std::string>> seen;
    guint source = 0;

    // Runs from the main loop, also from a loop nested inside a click. The tests read `seen`
    // straight after a click without pumping, so they rely on the alert being shown and answered
    // before that click returns. An alert still visible at the next tick would be recorded again
    // and upset the exact counts.
    static gboolean tick(gpointer data) {
        auto* self = static_cast<AlertAnswerer*>(data);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w != nullptr; w = w->next) {
            GtkWidget* widget = GTK_WIDGET(w->data);
            if (!GTK_IS_MESSAGE_DIALOG(widget) || !gtk_widget_get_visible(widget)) continue;
            gchar* text = nullptr;
            gchar* secondary = nullptr;
            // g_object_get returns copies of string properties, which the caller has to free.
            g_object_get(widget, "text", &text, "secondary-text", &secondary, nullptr);
            self->seen.emplace_back(text != nullptr ? text : "", secondary != nullptr ? secondary : "");
            g_free(text);
            g_free(secondary);
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
            // One alert per tick. The response may destroy windows, and the list holds no
            // references to them, so walking on could touch a widget that is gone.
            break;
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }
    // The timer keeps a pointer to this object, which must therefore stay where it is; the
    // destructor removes the timer before the pointer goes stale.
    AlertAnswerer() { source = g_timeout_add(20, tick, this); }
    ~AlertAnswerer() { g_source_remove(source); }
};

// The delegate started as the program starts it, and its window shown.
struct ShownWindow {
    // The order of the members matters: app points to modes and the window is built on app, so
    // they are made in this order and destroyed in reverse.
    FixedModes modes;
    AppDelegate app{&modes};
    std::unique_ptr<LauncherWindow> window;
    // The configuration is loaded before the window is made, so a test has to put its file in
    // place before it declares a ShownWindow.
    ShownWindow() {
        app.InitDirs();
        app.LoadConfig();
        window = std::make_unique<LauncherWindow>(app);
        window->Show();
        pump();
    }
};

class LauncherWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
        // A misuse of a widget is a failure, not a line on the console.
        g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
    }
    // Clears the path for each test, including an empty folder left in the file's place. A file
    // found there later was written by the test itself.
    void SetUp() override { std::remove(configPath().c_str()); }
};

TEST_F(LauncherWindowTest, PlayerChangesChoicesAndStartsTheOriginalVersion) {
    // Windowed, rumble and vsync start opposite to what the player will choose, so each click
    // below has a visible effect in the saved text.
    writeConfig("4\r\nwidth=1280\r\nheight=720\r\nwindowed=1\r\nlanguage=5\r\nalienware=1\r\nrumble=0\r\n"
                "vsync=0\r\ntriggerswap=1\r\njoystick=3\r\nversion=0\r\n");
    FakeBundle bundle("window-bundle");
    bundle.addProgram("Tarvo70_Original");
    bundle.addProgram("VelmoraDunmere");
    bundle.enter();

    ShownWindow shown;
    AppDelegate& app = shown.app;
    // A reference, not a copy: that is how the check after Start sees c.window turn null.
    const LauncherWindow::Controls& c = shown.window->controls();
    ASSERT_TRUE(gtk_widget_get_visible(c.window));

    // The loaded choices.
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(c.resolution));
    // Four modes make three rows, because the two 1920 x 1080 entries differ only in refresh rate.
    EXPECT_EQ(gtk_tree_model_iter_n_children(model, nullptr), 3);
    EXPECT_EQ(comboText(c.resolution), "1280 x 720");
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(c.language)), 5);
    EXPECT_TRUE(active(c.windowedButton));
    EXPECT_FALSE(active(c.rumbleButton));
    EXPECT_FALSE(active(c.vsyncButton));
    EXPECT_TRUE(active(c.swapTriggerButton));
    EXPECT_TRUE(active(c.updatedCell));
    EXPECT_EQ(app.SaveWarningsShown(), 0) << "filling the window shows no alert";

    // The player's changes.
    AlertAnswerer answerer;
    // Row 0 is 1920 x 1080, as the saved text below confirms, although the mode source lists 1280
    // x 720 first.
    gtk_combo_box_set_active(GTK_COMBO_BOX(c.resolution), 0);
    gtk_combo_box_set_active(GTK_COMBO_BOX(c.language), 2);
    gtk_button_clicked(GTK_BUTTON(c.rumbleButton));
    gtk_button_clicked(GTK_BUTTON(c.vsyncButton));
    gtk_button_clicked(GTK_BUTTON(c.windowedButton));
    gtk_button_clicked(GTK_BUTTON(c.originalCell));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].first, "Save warning");
    EXPECT_EQ(answerer.seen[0].second,
              "The original version does not support the save game from the updated version.");
    gtk_button_clicked(GTK_BUTTON(c.originalCell));  // already chosen: no second alert
    gtk_button_clicked(GTK_BUTTON(c.updatedCell));
    gtk_button_clicked(GTK_BUTTON(c.originalCell));
    // Of the three clicks since the first alert, only the last one warns: the first changes
    // nothing and the second goes to the updated version.
    EXPECT_EQ(answerer.seen.size(), 2u);
    pump();

    gtk_button_clicked(GTK_BUTTON(c.startButton));
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(c.window, nullptr) << "the window is closed";
    // alienware, triggerswap and joystick were not touched and must come through from the loaded
    // file. The original version is stored as version=1, the updated one as 0.
    EXPECT_EQ(readFile(configPath()),
              "4\r\nwidth=1920\r\nheight=1080\r\nwindowed=0\r\nlanguage=2\r\nalienware=1\r\nrumble=1\r\n"
              "vsync=1\r\ntriggerswap=1\r\njoystick=3\r\nversion=1\r\n");
    ASSERT_TRUE(app.LastLaunch().spawn.started) << app.LastLaunch().spawn.error;
    // The child writes its marker itself, so ran() means something only after the child has ended.
    EXPECT_EQ(waitForChild(app.LastLaunch().spawn.pid), 0);
    EXPECT_TRUE(bundle.ran("Tarvo70_Original"));
    EXPECT_FALSE(bundle.ran("VelmoraDunmere"));
}

TEST_F(LauncherWindowTest, ClosingTheWindowNeitherSavesNorLaunches) {
    FakeBundle bundle("close-bundle");
    bundle.addProgram("VelmoraDunmere");
    bundle.enter();
    ShownWindow shown;
    AppDelegate& app = shown.app;
    const LauncherWindow::Controls& c = shown.window->controls();
    // First start: the screen's size, the first language, only vsync on.
    EXPECT_EQ(comboText(c.resolution), "1920 x 1080");
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(c.language)), 0);
    EXPECT_TRUE(active(c.vsyncButton));
    EXPECT_FALSE(active(c.windowedButton) || active(c.rumbleButton) || active(c.swapTriggerButton));
    EXPECT_TRUE(active(c.updatedCell));

    gtk_widget_destroy(c.window);  // as the window manager's close does
    pump();
    EXPECT_TRUE(app.Terminated());
    // SetUp removed the file, so its absence here shows that closing wrote nothing.
    EXPECT_FALSE(fileExists(configPath()));
    EXPECT_FALSE(bundle.ran("VelmoraDunmere"));
    EXPECT_TRUE(app.LastLaunch().program.empty());
}

// A folder where the file should be: it cannot be read nor saved. Read, it
// counts as none (the defaults, no message); the window says the save failed;
// the chosen program still starts.
TEST_F(LauncherWindowTest, TellsWhenTheFileCannotBeSaved) {
    FakeBundle bundle("problem-bundle");
    bundle.addProgram("VelmoraDunmere");
    bundle.enter();
    kxplat::EnsureFolder(configPath());
    ShownWindow shown;
    AppDelegate& app = shown.app;
    const LauncherWindow::Controls& c = shown.window->controls();
    EXPECT_TRUE(active(c.vsyncButton));
    EXPECT_TRUE(active(c.updatedCell));

    AlertAnswerer answerer;
    gtk_button_clicked(GTK_BUTTON(c.startButton));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].first, "The choices could not be saved");
    EXPECT_NE(answerer.seen[0].second.find(configPath()), std::string::npos) << answerer.seen[0].second;
    ASSERT_TRUE(app.LastLaunch().spawn.started);
    EXPECT_EQ(waitForChild(app.LastLaunch().spawn.pid), 0);
    // The game did start, yet the exit status still reports the failed save.
    EXPECT_EQ(app.ExitStatus(), kExitNotSaved);
    ::rmdir(configPath().c_str());
}

// Start with the chosen program missing from the bundle: an alert in the
// window says why before it closes, and nothing starts (status 2).
TEST_F(LauncherWindowTest, TellsInTheWindowWhenTheProgramIsMissing) {
    FakeBundle bundle("missing-window-bundle");
    bundle.addProgram("Tarvo70_Original");  // the updated game, the default choice, is missing
    bundle.enter();
    ShownWindow shown;
    // Declared after the window, so it is destroyed first and its timer does not outlive the
    // window it serves.
    AlertAnswerer answerer;
    gtk_button_clicked(GTK_BUTTON(shown.window->controls().startButton));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].first, "The game could not be started");
    EXPECT_EQ(answerer.seen[0].second, "the program " + bundle.macos() + "/VelmoraDunmere is missing");
    EXPECT_FALSE(shown.app.LastLaunch().spawn.started);
    // The program that is present must not be started in place of the missing one.
    EXPECT_FALSE(bundle.ran("Tarvo70_Original"));
    EXPECT_EQ(shown.app.ExitStatus(), kExitNothingStarted);
}

TEST_F(LauncherWindowTest, RunLoopEndsWithTheExitButton) {
    FixedModes modes;
    AppDelegate app(&modes);
    app.InitDirs();
    // Queued before the loop exists, because RunLauncherWindow makes its own window and blocks.
    // The function runs once, when the loop first goes idle, and needs the window to be visible by
    // then.
    g_idle_add(
        [](gpointer) -> gboolean {
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w != nullptr; w = w->next) {
                GtkWidget* exit = nullptr;
                if (gtk_widget_get_visible(GTK_WIDGET(w->data))) {
                    // The exit button is found by its name in the window.
                    std::vector<GtkWidget*> todo = {GTK_WIDGET(w->data)};
                    // A depth-first walk with its own stack: each container adds its children
                    // until the named button turns up.
                    while (!todo.empty() && exit == nullptr) {
                        GtkWidget* cur = todo.back();
                        todo.pop_back();
                        if (g_strcmp0(gtk_widget_get_name(cur), "exitButton") == 0) exit = cur;
                        if (GTK_IS_CONTAINER(cur)) {
                            GList* kids = gtk_container_get_children(GTK_CONTAINER(cur));
                            for (GList* k = kids; k != nullptr; k = k->next) todo.push_back(GTK_WIDGET(k->data));
                            // Frees the list cells only; the widgets still belong to their
                            // container.
                            g_list_free(kids);
                        }
                    }
                }
                if (exit != nullptr) {
                    // Closing destroys the window's popups too: stop walking.
                    gtk_button_clicked(GTK_BUTTON(exit));
                    break;
                }
            }
            g_list_free(windows);
            return G_SOURCE_REMOVE;
        },
        nullptr);
    EXPECT_EQ(RunLauncherWindow(app), 0);  // returns only when the loop ended
    EXPECT_TRUE(app.Terminated());
}

// SDL 2 sees the Xvfb screen (1280 x 1024 in the test harness).
TEST(Sdl2DisplayModesTest, ListsTheScreenAndItsSize) {
    Sdl2DisplayModes modes;
    std::vector<DisplayMode> all = modes.AllModes();
    ASSERT_FALSE(all.empty());
    int w = 0;
    int h = 0;
    ASSERT_TRUE(modes.MainScreenSize(w, h));
    // Both sides go through the launcher's own formatting, so modes that differ only in refresh
    // rate compare as the same text.
    std::vector<std::string> texts = ResolutionTexts(all);
    EXPECT_NE(std::find(texts.begin(), texts.end(), ResolutionText(w, h)), texts.end())
        << "the screen's own size is one of its modes";
}

}  // namespace
}  // namespace kxlauncher
