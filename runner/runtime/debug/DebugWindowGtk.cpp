// The debug form's window: a small always-on-top GTK window with the watch
// grid, the run and watch commands in menus and a tool bar, three status
// panels, and one read-only text window per view. It lives inside the
// runner's main loop: DEBUG_WINDOW_TICK takes only the events already
// pending and never waits.
#include "debug/DebugWindow.h"

#include <gtk/gtk.h>

#include <chrono>
#include <map>

#include "run/RunHooks.h"
#include "debug/DebugModel.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/Dialogs.h"

namespace tarvo {

namespace {

constexpr auto kRefreshEvery = std::chrono::milliseconds(50);

// The GTK side of one DebugView. GTK owns both widgets, so the raw pointers hold until
// DEBUG_WINDOW_CLOSE destroys the window. shown keeps the model's text as last copied, CR LF
// included, so that syncView can compare it with the view's text directly.
struct ViewWindow {
    GtkWidget* window = nullptr;
    GtkTextBuffer* buffer = nullptr;
    std::string shown;
};

// One user command, shared by its menu item and its tool button. A key of 0 means no accelerator
// and a null hint means no tooltip in the menu. The signal handlers keep the address of the entry,
// so every Command handed to a widget must outlive that widget; the tables below are static for
// that reason.
struct Command {
    const char* label;
    const char* hint;
    guint key;
    GdkModifierType modifiers;
    void (CDEBUGMODEL::*action)();
};

// All state of the open form; it exists exactly while g_window is not null. The model is borrowed,
// not owned, and has to stay alive until DEBUG_WINDOW_CLOSE, which still writes to it. The widget
// pointers belong to GTK and go when the top window is destroyed.
struct DebugWindow {
    CDEBUGMODEL* model = nullptr;
    GtkWidget* window = nullptr;
    GtkListStore* store = nullptr;
    GtkWidget* grid = nullptr;
    GtkWidget* panels[3] = {};
    GtkAccelGroup* accel = nullptr;
    // Run, Pause, Step, Stop, Restart: the menu items and tool buttons of each.
    std::vector<GtkWidget*> runWidgets[5];
    // Keyed by the address of the model's view. The model holds its views through unique_ptr, so
    // an address stays the same when the list of local views grows.
    std::map<const DebugView*, ViewWindow> views;
    // Taken from the steady clock, so a change of the system time neither stops the refresh nor
    // hurries it.
    std::chrono::steady_clock::time_point lastRefresh;
    // True while sync writes the model into the widgets. Those writes emit the same signals as the
    // user's clicks, and the handlers drop them while this is set; without it a refresh could
    // overwrite the model's selection.
    bool syncing = false;
};

DebugWindow* g_window = nullptr;

// Declared ahead because runCommand refreshes the widgets right after a command.
void sync();

// Handles what is already queued and returns. The FALSE argument keeps GTK from blocking when the
// queue runs empty, so the game loop is not held up. Handlers run inside this call, and callers
// must expect g_window to have changed afterwards.
void drain() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Asks for a file with GTK's own chooser (the platform dialogs have no save
// chooser).
bool chooseFile(bool save, std::string& path) {
    // With no debug window open the dialog has no parent, which GTK accepts.
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        save ? "Save" : "Open", g_window != nullptr ? GTK_WINDOW(g_window->window) : nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, "watches.txt");
    }
    // The filters are created with floating references that the chooser takes over, so they are
    // not released here.
    GtkFileFilter* text = gtk_file_filter_new();
    gtk_file_filter_set_name(text, "Text Files");
    gtk_file_filter_add_pattern(text, "*.txt");
    gtk_file_chooser_add_filter(chooser, text);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "All Files");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(chooser, all);
    bool chosen = false;
    // Runs a nested main loop until the user answers, so the runner's own loop stands still
    // meanwhile. On cancel path keeps the value the caller gave it.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        // GTK returns null when the choice has no local file name; that counts as not chosen. The
        // string is a copy for the caller to free.
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            // Only the part after the last slash is searched for a dot: "/tmp/a.b/list" becomes
            // "/tmp/a.b/list.txt", while "/tmp/list.dat" stays. With no slash, npos + 1 wraps to 0
            // and the whole name is searched.
            path = name;
            // The default extension for a name typed without one.
            if (save && path.find('.', path.find_last_of('/') + 1) == std::string::npos) path += ".txt";
            g_free(name);
            chosen = true;
        }
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

// The model's questions as the window answers them: text prompts and messages go to the platform
// dialogs, file names come from chooseFile. In headless mode the file questions go to the platform
// too, so that no GTK chooser waits for a user who is not there.
class WindowQuestions : public DebugQuestions {
public:
    bool AskText(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                 std::string& answer) override {
        return DEBUG_PLATFORM_QUESTIONS().AskText(caption, prompt, defaultText, answer);
    }
    bool AskOpenFile(std::string& path) override {
        if (kxplat::DialogsAreHeadless()) return DEBUG_PLATFORM_QUESTIONS().AskOpenFile(path);
        return chooseFile(false, path);
    }
    bool AskSaveFile(std::string& path) override {
        if (kxplat::DialogsAreHeadless()) return DEBUG_PLATFORM_QUESTIONS().AskSaveFile(path);
        return chooseFile(true, path);
    }
    void ShowMessage(const std::string& text) override { DEBUG_PLATFORM_QUESTIONS().ShowMessage(text); }
};

// One object for the whole program, made on first use. It outlives each model that
// USE_DEBUG_WINDOW hands it to.
WindowQuestions& windowQuestions() {
    static WindowQuestions questions;
    return questions;
}

// The handler behind all menu items and tool buttons; data is the Command given when the signal
// was connected. The action runs on the model through the member pointer, and the widgets follow
// at once instead of at the next 50 ms refresh.
void runCommand(GtkWidget*, gpointer data) {
    if (g_window == nullptr || g_window->syncing) return;
    auto* command = static_cast<const Command*>(data);
    (g_window->model->*(command->action))();
    // Checked again because the action can run other code, dialogs included, and the window may be
    // gone when it returns.
    if (g_window != nullptr) sync();
}

// The position in this table is also the index into runWidgets and into the enabled array of sync:
// 0 run, 1 pause, 2 step, 3 stop, 4 restart. Reordering one means reordering all three, otherwise
// the wrong buttons turn grey.
const Command kRun[] = {
    {"_Run", "Run or resume the game", GDK_KEY_r, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK), &CDEBUGMODEL::Run},
    {"_Pause", "Pause the game", GDK_KEY_p, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK), &CDEBUGMODEL::Pause},
    {"_Step", "Take a single step", GDK_KEY_s, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK), &CDEBUGMODEL::Step},
    {"Stop", "Ends the game", GDK_KEY_F4, GDK_MOD1_MASK, &CDEBUGMODEL::Stop},
    {"R_estart", "Restart the game", GDK_KEY_n, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK),
     &CDEBUGMODEL::Restart},
};
// buildMenus and buildToolBar pick these by index, and onRowActivated relies on entry 1 being the
// change command.
const Command kWatch[] = {
    {"_Add", "Add an expression to watch", GDK_KEY_a, GDK_CONTROL_MASK, &CDEBUGMODEL::WatchAdd},
    {"C_hange", "Change the selected watch expression", GDK_KEY_h, GDK_CONTROL_MASK, &CDEBUGMODEL::WatchChange},
    {"_Delete", "Delete the selected watch expression", GDK_KEY_Delete, GdkModifierType(0), &CDEBUGMODEL::WatchDelete},
    {"_Clear", "Clear all watch expressions", GDK_KEY_c, GDK_CONTROL_MASK, &CDEBUGMODEL::WatchClear},
    {"_Load ...", "Load the watch expressions from a file", GDK_KEY_l, GDK_CONTROL_MASK, &CDEBUGMODEL::WatchLoad},
    {"Sa_ve ...", "Save the watched expressions to a file", GDK_KEY_s, GDK_CONTROL_MASK, &CDEBUGMODEL::WatchSave},
};
// Entries 0 and 1 stand above the menu's separator, 2 to 5 below it.
const Command kTools[] = {
    {"_Execute Code ...", "Execute a piece of code", GDK_KEY_e, GDK_CONTROL_MASK, &CDEBUGMODEL::ExecuteCode},
    {"_Set Speed ...", "Set the speed of the game", 0, GdkModifierType(0), &CDEBUGMODEL::SetSpeed},
    {"Show _Global Variables", "Show the most important global variables", 0, GdkModifierType(0),
     &CDEBUGMODEL::ShowGlobal},
    {"Show _Local Variables", "Show the variables local to an instance", 0, GdkModifierType(0),
     &CDEBUGMODEL::ShowLocal},
    {"Show _Instances", "Shows all the instances", 0, GdkModifierType(0), &CDEBUGMODEL::ShowInstances},
    {"Show _Messages", nullptr, 0, GdkModifierType(0), &CDEBUGMODEL::ShowMessages},
};

// Needs g_window->accel, so the accelerator group must exist before the menus are built. The
// command is taken by reference and its address is stored in the signal; passing a temporary would
// leave a dangling pointer.
GtkWidget* menuItem(GtkWidget* menu, const Command& c) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(c.label);
    if (c.hint != nullptr) gtk_widget_set_tooltip_text(item, c.hint);
    if (c.key != 0) gtk_widget_add_accelerator(item, "activate", g_window->accel, c.key, c.modifiers, GTK_ACCEL_VISIBLE);
    // The cast only fits the address into gpointer; runCommand reads it back as const.
    g_signal_connect(item, "activate", G_CALLBACK(runCommand), const_cast<Command*>(&c));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    return item;
}

void separator(GtkWidget* menu) { gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new()); }

// Adds a titled entry to the bar and returns the menu that drops down from it, which is where the
// caller appends its items.
GtkWidget* topMenu(GtkWidget* bar, const char* label) {
    GtkWidget* menu = gtk_menu_new();
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    return menu;
}

GtkWidget* buildMenus() {
    GtkWidget* bar = gtk_menu_bar_new();
    GtkWidget* run = topMenu(bar, "_Run");
    // The run items are also kept in runWidgets, so that sync can grey out the menu item and the
    // tool button of a command together. The watch and tool items are not kept, as their state
    // never changes here.
    for (int i : {0, 1, 2}) g_window->runWidgets[i].push_back(menuItem(run, kRun[i]));
    separator(run);
    // Restart is shown before Stop, yet each goes into the slot of its own table index.
    g_window->runWidgets[4].push_back(menuItem(run, kRun[4]));
    g_window->runWidgets[3].push_back(menuItem(run, kRun[3]));
    GtkWidget* watch = topMenu(bar, "_Watch");
    for (int i = 0; i < 4; ++i) menuItem(watch, kWatch[i]);
    separator(watch);
    menuItem(watch, kWatch[4]);
    menuItem(watch, kWatch[5]);
    GtkWidget* tools = topMenu(bar, "_Tools");
    menuItem(tools, kTools[0]);
    menuItem(tools, kTools[1]);
    separator(tools);
    for (int i = 2; i < 6; ++i) menuItem(tools, kTools[i]);
    return bar;
}

// The button's counterpart of menuItem, with the same demand on the lifetime of c. A hint passed
// here replaces the one in the command, as for Stop, whose menu and button texts differ.
GtkWidget* toolButton(GtkWidget* bar, const char* icon, const Command& c, const char* hint = nullptr) {
    GtkToolItem* item = gtk_tool_button_new(gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_SMALL_TOOLBAR), nullptr);
    gtk_widget_set_tooltip_text(GTK_WIDGET(item), hint != nullptr ? hint : c.hint);
    gtk_tool_item_set_homogeneous(item, FALSE);
    g_signal_connect(item, "clicked", G_CALLBACK(runCommand), const_cast<Command*>(&c));
    gtk_toolbar_insert(GTK_TOOLBAR(bar), item, -1);
    return GTK_WIDGET(item);
}

GtkWidget* buildToolBar() {
    GtkWidget* bar = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(bar), GTK_TOOLBAR_ICONS);
    gtk_toolbar_set_icon_size(GTK_TOOLBAR(bar), GTK_ICON_SIZE_SMALL_TOOLBAR);
    // Without the overflow arrow the bar asks for the width of all its buttons instead of moving
    // some into a drop-down.
    gtk_toolbar_set_show_arrow(GTK_TOOLBAR(bar), FALSE);
    // Ten 16-pixel buttons in a 260-pixel form: no theme padding.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css, "toolbar.debug-tools { padding: 0; } toolbar.debug-tools toolbutton > button { padding: 2px; margin: 0; "
            "min-width: 16px; min-height: 16px; } toolbar.debug-tools separator { margin: 0 2px; }",
        -1, nullptr);
    // The style provider below is added for the whole screen; this class name keeps its rules to
    // this one bar.
    gtk_style_context_add_class(gtk_widget_get_style_context(bar), "debug-tools");
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(bar), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference by now, so the local one can go.
    g_object_unref(css);
    g_window->runWidgets[0].push_back(toolButton(bar, "media-playback-start", kRun[0]));
    g_window->runWidgets[1].push_back(toolButton(bar, "media-playback-pause", kRun[1]));
    g_window->runWidgets[2].push_back(toolButton(bar, "media-skip-forward", kRun[2]));
    g_window->runWidgets[4].push_back(toolButton(bar, "view-refresh", kRun[4]));
    g_window->runWidgets[3].push_back(toolButton(bar, "media-playback-stop", kRun[3], "End the game"));
    GtkToolItem* gap = gtk_separator_tool_item_new();
    gtk_tool_item_set_homogeneous(gap, FALSE);
    gtk_toolbar_insert(GTK_TOOLBAR(bar), gap, -1);
    toolButton(bar, "list-add", kWatch[0]);
    toolButton(bar, "document-edit", kWatch[1]);
    toolButton(bar, "list-remove", kWatch[2]);
    toolButton(bar, "edit-clear", kWatch[3]);
    return bar;
}

// Carries the user's choice of a row into the model, whose watch commands work on it. GTK counts
// rows from 0 and the model from 1: a click on the first row gives selected = 1. With nothing
// selected the old value stays.
void onSelection(GtkTreeSelection* selection, gpointer) {
    if (g_window == nullptr || g_window->syncing) return;
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    g_window->model->selected = gtk_tree_path_get_indices(path)[0] + 1;
    gtk_tree_path_free(path);
}

// A double click or Enter on a row acts as the change command on that row. The row is stored
// first, because the command works on model->selected and not on the path.
void onRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer) {
    if (g_window == nullptr) return;
    g_window->model->selected = gtk_tree_path_get_indices(path)[0] + 1;
    static const Command change = kWatch[1];
    runCommand(nullptr, const_cast<Command*>(&change));
}

// The model is told and the window stays. TRUE stops GTK's default handler, which would destroy
// the widget while g_window still points to it; only DEBUG_WINDOW_CLOSE takes it down.
gboolean onClose(GtkWidget*, GdkEvent*, gpointer) {
    // Closing the form ends the game; the window goes with the form.
    if (g_window != nullptr) g_window->model->Close();
    return TRUE;
}

// Builds the two-column list and returns the scroller around it. g_window->grid holds the tree
// view itself, since syncGrid needs its selection.
GtkWidget* buildGrid() {
    g_window->store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(g_window->store));
    // The view keeps the store alive from here on, so g_window->store is a borrowed pointer, valid
    // as long as the grid.
    g_object_unref(g_window->store);
    gtk_tree_view_set_grid_lines(GTK_TREE_VIEW(view), GTK_TREE_VIEW_GRID_LINES_BOTH);
    const char* titles[2] = {"Expression", "Value"};
    // Together 245 pixels, which leaves 15 of the 260 pixel form for the borders. Fixed sizing
    // keeps long values from pushing the columns wider at each refresh.
    const int widths[2] = {136, 109};
    for (int i = 0; i < 2; ++i) {
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        g_object_set(cell, "ypad", 0, nullptr);
        GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes(titles[i], cell, "text", i, nullptr);
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_fixed_width(column, widths[i]);
        gtk_tree_view_column_set_resizable(column, TRUE);
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
    }
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    // Browse mode keeps one row selected and does not let a click on the selected row clear it,
    // which suits a model that has one current row.
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_BROWSE);
    g_signal_connect(selection, "changed", G_CALLBACK(onSelection), nullptr);
    g_signal_connect(view, "row-activated", G_CALLBACK(onRowActivated), nullptr);
    g_window->grid = view;
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(scroller), view);
    return scroller;
}

GtkWidget* buildStatusBar() {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // The last panel takes what is left of the form's width.
    const int widths[3] = {60, 60, 100};
    for (int i = 0; i < 3; ++i) {
        GtkWidget* frame = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
        GtkWidget* label = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        // A label that may cut its text asks for little width of its own, so a long status text
        // does not widen the form.
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
        gtk_widget_set_size_request(frame, widths[i], -1);
        gtk_container_add(GTK_CONTAINER(frame), label);
        gtk_box_pack_start(GTK_BOX(box), frame, i == 2, TRUE, 0);
        g_window->panels[i] = label;
    }
    return box;
}

// --- views ---------------------------------------------------------------

gboolean onViewClose(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* view = static_cast<DebugView*>(data);
    view->visible = false;
    gtk_widget_hide(widget);
    return TRUE;
}

// Writes the model's text, with its CR LF line ends, and not the stripped copy in the text buffer.
// A cancelled question writes nothing; a failed write is reported with the reason when one is
// given.
void onViewSave(GtkWidget*, gpointer data) {
    auto* view = static_cast<DebugView*>(data);
    std::string path;
    if (!windowQuestions().AskSaveFile(path)) return;
    std::string error;
    if (!kxplat::WriteFileAtomically(path, view->text, &error))
        windowQuestions().ShowMessage("Cannot write the file " + path + (error.empty() ? "" : ": " + error));
}

void onViewPrint(GtkWidget* button, gpointer) {
    // The print dialog is offered; nothing is printed.
    GtkPrintOperation* print = gtk_print_operation_new();
    gtk_print_operation_set_n_pages(print, 1);
    gtk_print_operation_run(print, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG,
                            GTK_WINDOW(gtk_widget_get_toplevel(button)), nullptr);
    g_object_unref(print);
}

// Builds the window for one view but leaves it hidden and empty; syncView fills and shows it. The
// view's address goes into the signal handlers, so the view has to live as long as the window.
ViewWindow makeViewWindow(DebugView& view) {
    ViewWindow w;
    w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w.window), view.caption.c_str());
    gtk_window_set_default_size(GTK_WINDOW(w.window), 296, 518);
    gtk_window_set_keep_above(GTK_WINDOW(w.window), TRUE);
    // Ties the view to the debug form, so that the window manager keeps it above the form.
    gtk_window_set_transient_for(GTK_WINDOW(w.window), GTK_WINDOW(g_window->window));
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* bar = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(bar), GTK_TOOLBAR_ICONS);
    GtkToolItem* save =
        gtk_tool_button_new(gtk_image_new_from_icon_name("document-save", GTK_ICON_SIZE_SMALL_TOOLBAR), nullptr);
    gtk_widget_set_tooltip_text(GTK_WIDGET(save), "Save the information");
    g_signal_connect(save, "clicked", G_CALLBACK(onViewSave), &view);
    gtk_toolbar_insert(GTK_TOOLBAR(bar), save, -1);
    gtk_toolbar_insert(GTK_TOOLBAR(bar), gtk_separator_tool_item_new(), -1);
    GtkToolItem* print =
        gtk_tool_button_new(gtk_image_new_from_icon_name("document-print", GTK_ICON_SIZE_SMALL_TOOLBAR), nullptr);
    gtk_widget_set_tooltip_text(GTK_WIDGET(print), "Print the information");
    g_signal_connect(print, "clicked", G_CALLBACK(onViewPrint), nullptr);
    gtk_toolbar_insert(GTK_TOOLBAR(bar), print, -1);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
    GtkWidget* text = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(text), TRUE);
    w.buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(text));
    gtk_container_add(GTK_CONTAINER(scroller), text);
    gtk_box_pack_start(GTK_BOX(box), scroller, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(w.window), box);
    g_signal_connect(w.window, "delete-event", G_CALLBACK(onViewClose), &view);
    // Shows the contents only. The window itself stays hidden, which syncView notices as a
    // difference from view->visible and answers by presenting it.
    gtk_widget_show_all(box);
    return w;
}

// Brings one view's window in line with the model; a view the model has not created yet comes in
// as null and is passed over. A window is made at the first showing and then kept, hidden or not,
// until the form closes.
void syncView(DebugView* view) {
    if (view == nullptr) return;
    auto found = g_window->views.find(view);
    if (found == g_window->views.end()) {
        if (!view->visible) return;  // created on first showing
        found = g_window->views.emplace(view, makeViewWindow(*view)).first;
    }
    ViewWindow& w = found->second;
    // Set on each pass, because the model can reuse a hidden local view for another instance, and
    // its caption then changes.
    gtk_window_set_title(GTK_WINDOW(w.window), view->caption.c_str());
    // Replacing the buffer's text loses the user's selection in it, so it is done only when the
    // text differs and not at each refresh.
    if (w.shown != view->text) {
        // The text is replaced at once. Lines end with CR LF in the model.
        std::string text;
        text.reserve(view->text.size());
        for (char c : view->text)
            if (c != '\r') text += c;
        gtk_text_buffer_set_text(w.buffer, text.c_str(), static_cast<gint>(text.size()));
        w.shown = view->text;
    }
    // Acts only on a change: presenting at each refresh would raise the window again every 50 ms.
    if (view->visible != static_cast<bool>(gtk_widget_get_visible(w.window))) {
        if (view->visible) {
            gtk_window_present(GTK_WINDOW(w.window));
        } else {
            gtk_widget_hide(w.window);
        }
    }
}

// --- refresh ---------------------------------------------------------------

void syncGrid() {
    CDEBUGMODEL& m = *g_window->model;
    GtkTreeModel* tree = GTK_TREE_MODEL(g_window->store);
    // One row more than there are watches: the last one is the empty row, so the grid has at least
    // one row.
    const int rows = static_cast<int>(m.watches.size()) + 1;
    int have = gtk_tree_model_iter_n_children(tree, nullptr);
    while (have < rows) {
        GtkTreeIter iter;
        gtk_list_store_append(g_window->store, &iter);
        ++have;
    }
    while (have > rows) {
        GtkTreeIter iter;
        // have is lowered before use and so gives the index of the last row. From 5 rows down to
        // 3, the rows at index 4 and 3 go.
        gtk_tree_model_iter_nth_child(tree, &iter, nullptr, --have);
        gtk_list_store_remove(g_window->store, &iter);
    }
    GtkTreeIter iter;
    bool valid = gtk_tree_model_get_iter_first(tree, &iter);
    for (int row = 0; valid; ++row, valid = gtk_tree_model_iter_next(tree, &iter)) {
        const DebugWatch empty;
        // The row after the last watch is compared with an empty watch, which clears what a
        // deleted watch left there.
        const DebugWatch& w = row < static_cast<int>(m.watches.size()) ? m.watches[static_cast<size_t>(row)] : empty;
        gchar* expression = nullptr;
        gchar* value = nullptr;
        gtk_tree_model_get(tree, &iter, 0, &expression, 1, &value, -1);
        // The store is written only on a difference, since each write emits a signal and redraws
        // the row.
        if (w.expression != (expression ? expression : "") || w.value != (value ? value : ""))
            gtk_list_store_set(g_window->store, &iter, 0, w.expression.c_str(), 1, w.value.c_str(), -1);
        // gtk_tree_model_get hands out copies of the strings, and g_free accepts the null of a
        // cell never set.
        g_free(expression);
        g_free(value);
    }
    // A selection outside the grid falls to the empty row: with two watches there are 3 rows, so
    // selected = 5 becomes 3. The path built below is therefore one that exists.
    if (m.selected < 1 || m.selected > rows) m.selected = rows;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(g_window->grid));
    GtkTreePath* path = gtk_tree_path_new_from_indices(m.selected - 1, -1);
    gtk_tree_selection_select_path(selection, path);
    gtk_tree_path_free(path);
}

// Copies the model into all widgets: grid, status panels, the run commands' enabled state and the
// views. It computes nothing; values are as fresh as the last Refresh or command left them.
void sync() {
    if (g_window == nullptr) return;
    g_window->syncing = true;
    CDEBUGMODEL& m = *g_window->model;
    syncGrid();
    for (int i = 0; i < 3; ++i) gtk_label_set_text(GTK_LABEL(g_window->panels[i]), m.panels[static_cast<size_t>(i)].c_str());
    const DebugEnabled e = DEBUG_ENABLED_ACTIONS();
    // In the order of kRun and runWidgets, not in the order the menu shows.
    const bool enabled[5] = {e.run, e.pause, e.step, e.stop, e.restart};
    for (int i = 0; i < 5; ++i)
        for (GtkWidget* w : g_window->runWidgets[i]) gtk_widget_set_sensitive(w, enabled[i]);
    syncView(m.globalView.get());
    syncView(m.instanceView.get());
    syncView(m.messageView.get());
    for (const std::unique_ptr<DebugView>& v : m.localViews) syncView(v.get());
    g_window->syncing = false;
}

}  // namespace

// The window is the toolkit's work (kxplat::DesktopToolkitWork); once the
// display is gone it is left as it is.
bool DEBUG_WINDOW_OPEN(CDEBUGMODEL& model) {
    if (g_window != nullptr) DEBUG_WINDOW_CLOSE();
    if (kxplat::DesktopDisplayLost()) return false;
    const kxplat::DesktopToolkitWork work;
    // The checking form of the call reports a missing display, where gtk_init would end the
    // program.
    if (!gtk_init_check(nullptr, nullptr)) return false;
    kxplat::NoteDesktopDisplay();  // the loss of the toolkit's display is the runner's to handle
    g_window = new DebugWindow;
    g_window->model = &model;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_window->window = window;
    gtk_window_set_title(GTK_WINDOW(window), "Debug Information");
    gtk_window_set_default_size(GTK_WINDOW(window), 260, 400);
    gtk_widget_set_size_request(window, 260, 400);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    gtk_window_move(GTK_WINDOW(window), 10, 10);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
    // Has to come before buildMenus, as menuItem adds its keys to this group.
    g_window->accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window), g_window->accel);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), buildMenus(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), buildToolBar(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), buildGrid(), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), buildStatusBar(), FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    g_signal_connect(window, "delete-event", G_CALLBACK(onClose), nullptr);
    gtk_widget_show_all(window);
    // Must precede Refresh, because a model that is not visible evaluates nothing and the grid
    // would come up without values.
    model.visible = true;
    model.Refresh();
    sync();
    g_window->lastRefresh = std::chrono::steady_clock::now();
    // Lets the new window appear now and not only at the first tick.
    drain();
    return true;
}

// Takes down the view windows, then the form, and marks the model as not visible.
// gtk_widget_destroy sends no delete-event, so closing from here does not run onClose and does not
// end the game.
void DEBUG_WINDOW_CLOSE() {
    if (g_window == nullptr || kxplat::DesktopDisplayLost()) return;
    const kxplat::DesktopToolkitWork work;
    for (auto& [view, w] : g_window->views) gtk_widget_destroy(w.window);
    gtk_widget_destroy(g_window->window);
    g_window->model->visible = false;
    delete g_window;
    // Cleared before the last drain, so that handlers run by left-over events find no window and
    // return.
    g_window = nullptr;
    drain();
}

bool DEBUG_WINDOW_IS_OPEN() { return g_window != nullptr; }

// Called from the main loop: user events are taken on each call, the model only when 50 ms have
// passed. After a refresh at 0 ms, ticks at 16, 33 and 49 ms handle events alone, and one at 50 ms
// refreshes again.
void DEBUG_WINDOW_TICK() {
    if (g_window == nullptr || kxplat::DesktopDisplayLost()) return;
    const kxplat::DesktopToolkitWork work;
    drain();
    // A handler run by drain may have closed the window, so the pointer is checked anew before
    // use.
    if (g_window == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - g_window->lastRefresh < kRefreshEvery) return;
    // Set to the present time and not moved on by 50 ms, so a long stall is followed by one
    // refresh and not by a burst of them.
    g_window->lastRefresh = now;
    g_window->model->Refresh();
    sync();
}

// Rows count from 1 like the model's selection, columns from 0; column must be 0 for the
// expression or 1 for the value. A row outside the grid gives an empty text, the same as the empty
// last row.
std::string DEBUG_WINDOW_CELL(int row, int column) {
    if (g_window == nullptr || row < 1) return "";
    GtkTreeIter iter;
    if (!gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(g_window->store), &iter, nullptr, row - 1)) return "";
    gchar* text = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(g_window->store), &iter, column, &text, -1);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

// Emits the signal a click on the close box would cause, so the test goes through onClose and the
// model's Close.
void DEBUG_WINDOW_CLOSE_BOX() {
    if (g_window == nullptr) return;
    gboolean handled = FALSE;
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gdk_event_free releases the event's window, so the event needs a reference of its own;
    // without it the form's window would lose one.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(g_window->window)));
    g_signal_emit_by_name(g_window->window, "delete-event", event, &handled);
    gdk_event_free(event);
}

// Pending events are handled first, so that outstanding drawing is in the picture. It returns
// false without a window, without pixels, or when the file cannot be written.
bool DEBUG_WINDOW_SCREENSHOT(const std::string& path) {
    if (g_window == nullptr) return false;
    drain();
    GdkWindow* window = gtk_widget_get_window(g_window->window);
    if (window == nullptr) return false;
    GdkPixbuf* pixels =
        gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
    if (pixels == nullptr) return false;
    const bool ok = gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr) != FALSE;
    g_object_unref(pixels);
    return ok;
}

void USE_DEBUG_WINDOW() {
    RunHooks& hooks = RUN_HOOKS();
    // Runs for showing and for hiding. The old window is closed before DEBUG_FORM_SET changes the
    // form, because the window still refers to the old model and closing writes to it. When
    // hiding, no model comes back and the work ends there.
    hooks.debugForm = [](bool show) {
        DEBUG_WINDOW_CLOSE();
        CDEBUGMODEL* form = DEBUG_FORM_SET(show, windowQuestions());
        if (form == nullptr) return;
        // No display: no window; the messages are kept in the log instead.
        if (kxplat::DialogsAreHeadless() || !DEBUG_WINDOW_OPEN(*form)) form->logMessages = true;
    };
    hooks.debugTick = [] { DEBUG_WINDOW_TICK(); };
}

}  // namespace tarvo
