/*
 * Builds the GTK 3 launcher window and carries values both ways between its controls and the
 * delegate. The constructor creates the widgets, connects the signals and registers the window as
 * the delegate's view; Show() then lets the delegate fill the controls before they are visible.
 * Clicks and radio choices reach the delegate through static callbacks, and the delegate answers
 * through the view methods. c_.window also tells whether the widgets still exist: once it is null,
 * the other pointers in c_ must not be used. applying_ keeps values set by the program from being
 * taken for the player's choices.
 */
#include "LauncherWindow.h"

#include <cstdio>

namespace kxlauncher {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Saved files hold the index, so "Español" must stay at 3; a new language belongs at the end.
const std::vector<std::string>& LanguageNames() {
    static const std::vector<std::string> names = {
        "English", "Français", "Português (Brasil)", "Español", "Русский", "Deutsch", "Polski",
    };
    return names;
}

namespace {
// Puts the text in column 0 and the control in column 1, and returns the control so that creating,
// naming and placing it fit in one expression.
GtkWidget* labelled(GtkWidget* grid, int row, const char* text, GtkWidget* control) {
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
    gtk_widget_set_hexpand(control, TRUE);
    gtk_grid_attach(GTK_GRID(grid), control, 1, row, 1, 1);
    return control;
}

// Returns the widget it was given, so it can wrap the creating call. The name is separate from the
// visible label and survives a change of wording.
GtkWidget* named(GtkWidget* widget, const char* name) {
    gtk_widget_set_name(widget, name);
    return widget;
}
}  // namespace

LauncherWindow::LauncherWindow(AppDelegate& app) : app_(app) {
    c_.window = named(gtk_window_new(GTK_WINDOW_TOPLEVEL), "window");
    gtk_window_set_title(GTK_WINDOW(c_.window), "Velmora Dunmere");
    gtk_window_set_resizable(GTK_WINDOW(c_.window), FALSE);
    gtk_window_set_position(GTK_WINDOW(c_.window), GTK_WIN_POS_CENTER);
    gtk_container_set_border_width(GTK_CONTAINER(c_.window), 16);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_add(GTK_CONTAINER(c_.window), box);

    GtkWidget* title = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(title), "<span size='x-large' weight='bold'>Velmora Dunmere</span>");
    gtk_box_pack_start(GTK_BOX(box), title, FALSE, FALSE, 0);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_box_pack_start(GTK_BOX(box), grid, FALSE, FALSE, 0);
    c_.resolution = labelled(grid, 0, "Resolution", named(gtk_combo_box_text_new(), "resolution"));
    c_.language = labelled(grid, 1, "Language", named(gtk_combo_box_text_new(), "language"));
    // The languages are fixed and added once here, in index order. The resolution list stays empty
    // until the delegate calls SetResolutionItems().
    for (const std::string& name : LanguageNames())
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(c_.language), name.c_str());

    GtkWidget* checks = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_box_pack_start(GTK_BOX(box), checks, FALSE, FALSE, 0);
    c_.windowedButton = named(gtk_check_button_new_with_label("Windowed"), "windowedButton");
    c_.vsyncButton = named(gtk_check_button_new_with_label("Vertical sync"), "vsyncButton");
    c_.rumbleButton = named(gtk_check_button_new_with_label("Controller vibration"), "rumbleButton");
    c_.swapTriggerButton =
        named(gtk_check_button_new_with_label("Swap triggers and shoulder buttons"), "swapTriggerButton");
    for (GtkWidget* w : {c_.windowedButton, c_.vsyncButton, c_.rumbleButton, c_.swapTriggerButton})
        gtk_box_pack_start(GTK_BOX(checks), w, FALSE, FALSE, 0);

    GtkWidget* frame = gtk_frame_new("Version");
    GtkWidget* radios = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(radios), 8);
    gtk_container_add(GTK_CONTAINER(frame), radios);
    gtk_box_pack_start(GTK_BOX(box), frame, FALSE, FALSE, 0);
    // A null group starts a new one, and the second button joins it through the first, so choosing
    // one clears the other. The first button of a group starts active: cell 0, the updated
    // version.
    c_.updatedCell = named(gtk_radio_button_new_with_label(nullptr, "Updated version"), "updatedCell");
    c_.originalCell = named(
        gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(c_.updatedCell), "Original version"),
        "originalCell");
    gtk_box_pack_start(GTK_BOX(radios), c_.updatedCell, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(radios), c_.originalCell, FALSE, FALSE, 0);

    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 8);
    gtk_box_pack_end(GTK_BOX(box), buttons, FALSE, FALSE, 0);
    // Alt+E and Alt+S press them from the keyboard, wherever the focus is.
    c_.exitButton = named(gtk_button_new_with_mnemonic("_Exit"), "exitButton");
    c_.startButton = named(gtk_button_new_with_mnemonic("_Start"), "startButton");
    gtk_container_add(GTK_CONTAINER(buttons), c_.exitButton);
    gtk_container_add(GTK_CONTAINER(buttons), c_.startButton);
    // GTK accepts a default widget only if it can be one, so this comes first. Enter then presses
    // Start unless the focused control uses the key itself.
    gtk_widget_set_can_default(c_.startButton, TRUE);
    gtk_window_set_default(GTK_WINDOW(c_.window), c_.startButton);

    // One choice makes both radio buttons emit "toggled", so both share a handler that sorts out
    // which one went on.
    g_signal_connect(c_.updatedCell, "toggled", G_CALLBACK(onVersionToggled), this);
    g_signal_connect(c_.originalCell, "toggled", G_CALLBACK(onVersionToggled), this);
    g_signal_connect(c_.startButton, "clicked", G_CALLBACK(onStartClicked), this);
    g_signal_connect(c_.exitButton, "clicked", G_CALLBACK(onExitClicked), this);
    g_signal_connect(c_.window, "destroy", G_CALLBACK(onDestroy), this);

    // Comes last, when the controls exist, because the delegate may call the view from here on.
    app_.SetView(this);
}

// The delegate lets go of the view first, so it cannot call into a window being destroyed. The
// handlers are cut before gtk_widget_destroy(), or onDestroy() would report a close from inside
// the destructor. A null window was already destroyed by Terminate() or by the player.
LauncherWindow::~LauncherWindow() {
    app_.SetView(nullptr);
    if (c_.window != nullptr) {
        g_signal_handlers_disconnect_by_data(c_.window, this);
        gtk_widget_destroy(c_.window);
        c_.window = nullptr;
    }
}

// Filling the controls can toggle the radio buttons; without applying_ that would reach the
// delegate as a choice and could raise the save warning.
void LauncherWindow::Show() {
    applying_ = true;
    app_.ApplicationDidFinishLaunching();
    applying_ = false;
    gtk_widget_show_all(c_.window);
}

// Emptying the list also clears the selection, so an entry has to be selected after this call, not
// before.
void LauncherWindow::SetResolutionItems(const std::vector<std::string>& items) {
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(c_.resolution));
    for (const std::string& item : items)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(c_.resolution), item.c_str());
}

void LauncherWindow::SelectResolutionItem(int index) { gtk_combo_box_set_active(GTK_COMBO_BOX(c_.resolution), index); }

// GTK hands over a newly allocated string, which is copied and freed here. With nothing selected
// it returns null, which becomes an empty string.
std::string LauncherWindow::SelectedResolutionText() const {
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(c_.resolution));
    if (text == nullptr) return {};
    std::string result = text;
    g_free(text);
    return result;
}

int LauncherWindow::LanguageItemCount() const { return static_cast<int>(LanguageNames().size()); }

void LauncherWindow::SelectLanguageItem(int index) { gtk_combo_box_set_active(GTK_COMBO_BOX(c_.language), index); }

// Gives -1 while no language is selected.
int LauncherWindow::SelectedLanguageItem() const { return gtk_combo_box_get_active(GTK_COMBO_BOX(c_.language)); }

GtkWidget* LauncherWindow::checkBox(CheckBox box) const {
    switch (box) {
        case CheckBox::Windowed: return c_.windowedButton;
        case CheckBox::Vsync: return c_.vsyncButton;
        case CheckBox::Rumble: return c_.rumbleButton;
        case CheckBox::SwapTrigger: return c_.swapTriggerButton;
    }
    return c_.windowedButton;
}

// No handler listens to the check boxes, so this needs no applying_ guard; their state is read
// when IsCheckBoxOn() asks.
void LauncherWindow::SetCheckBox(CheckBox box, bool on) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(checkBox(box)), on ? TRUE : FALSE);
}

bool LauncherWindow::IsCheckBoxOn(CheckBox box) const {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(checkBox(box))) != FALSE;
}

// Setting a radio button emits "toggled" as a click would, so the callback is muted meanwhile. The
// former value is put back instead of false because Show() may be running: false would end its
// guard too early. A cell other than 1 selects the updated version.
void LauncherWindow::SetVersionCell(int cell) {
    bool wasApplying = applying_;
    applying_ = true;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(cell == 1 ? c_.originalCell : c_.updatedCell), TRUE);
    applying_ = wasApplying;
}

int LauncherWindow::SelectedVersionCell() const {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c_.originalCell)) ? 1 : 0;
}

void LauncherWindow::ShowSaveWarning() {
    // gtk_dialog_run() handles events in a loop of its own and returns once the player answers, so
    // the caller waits here.
    GtkWidget* alert = gtk_message_dialog_new(GTK_WINDOW(c_.window), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                              GTK_BUTTONS_OK, "%s", kSaveWarningMessage);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(alert), "%s", kSaveWarningInformation);
    gtk_widget_set_name(alert, "saveWarning");
    gtk_window_set_role(GTK_WINDOW(alert), "saveWarning");
    gtk_dialog_run(GTK_DIALOG(alert));
    gtk_widget_destroy(alert);
}

namespace {
// A modal error alert over the window: the message, the reason under it.
// Its name is also its window role on the display, where other programs
// (a test driving the launcher from outside) can tell the alerts apart.
void ShowErrorAlert(GtkWidget* window, const char* message, const std::string& reason, const char* name) {
    // Without a window the alert simply has no parent. The "%s" formats keep a percent sign in a
    // message or a path from being read as a format.
    GtkWidget* alert = gtk_message_dialog_new(window != nullptr ? GTK_WINDOW(window) : nullptr, GTK_DIALOG_MODAL,
                                              GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", message);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(alert), "%s", reason.c_str());
    gtk_widget_set_name(alert, name);
    gtk_window_set_role(GTK_WINDOW(alert), name);
    gtk_dialog_run(GTK_DIALOG(alert));
    gtk_widget_destroy(alert);
}
}  // namespace

void LauncherWindow::ShowSaveFailure(const std::string& reason) {
    ShowErrorAlert(c_.window, kSaveFailedMessage, reason, "saveFailure");
}

void LauncherWindow::ShowLaunchFailure(const std::string& reason) {
    ShowErrorAlert(c_.window, kLaunchFailedMessage, reason, "launchFailure");
}

// The pointer is cleared and the handlers are cut before the window is destroyed, so onDestroy()
// does not report a close the delegate itself asked for. A second call finds no window and
// destroys nothing.
void LauncherWindow::Terminate() {
    if (c_.window != nullptr) {
        GtkWidget* window = c_.window;
        c_.window = nullptr;
        g_signal_handlers_disconnect_by_data(window, this);
        gtk_widget_destroy(window);
    }
    // Before gtk_main() runs there is no loop to quit, and GTK would complain; RunLauncherWindow()
    // checks Terminated() for that case.
    if (gtk_main_level() > 0) gtk_main_quit();
}

// Choosing "Original version" gets here twice: updatedCell has gone off and is dropped,
// originalCell is on and is passed to the delegate.
void LauncherWindow::onVersionToggled(GtkToggleButton* button, gpointer data) {
    auto* self = static_cast<LauncherWindow*>(data);
    if (self->applying_ || !gtk_toggle_button_get_active(button)) return;
    if (GTK_WIDGET(button) == self->c_.originalCell)
        self->app_.OriginalSelected();
    else
        self->app_.UpdatedSelected();
}

void LauncherWindow::onStartClicked(GtkButton*, gpointer data) { static_cast<LauncherWindow*>(data)->app_.OnStartClick(); }

void LauncherWindow::onExitClicked(GtkButton*, gpointer data) { static_cast<LauncherWindow*>(data)->app_.OnExitClick(); }

// Runs when the player closes the window. The pointer is cleared before the delegate hears of it,
// so a Terminate() called in answer does not destroy the window a second time.
void LauncherWindow::onDestroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<LauncherWindow*>(data);
    self->c_.window = nullptr;
    self->app_.WindowWillClose();
}

int RunLauncherWindow(AppDelegate& app) {
    // gtk_init_check() returns on failure, where gtk_init() would end the process, so the caller
    // gets an exit status of the launcher's own.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "launcher: cannot open a display; start with -skip to run the chosen program directly\n");
        return kExitNoDisplay;
    }
    LauncherWindow window(app);
    window.Show();
    // If the delegate terminated during Show(), the window is gone and gtk_main() would wait with
    // nothing left to end it.
    if (!app.Terminated()) gtk_main();
    return app.ExitStatus();
}

}  // namespace kxlauncher
