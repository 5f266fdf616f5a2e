// The desktop form of the dialogs: GTK 3 modal windows.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "DialogBackend.h"

#include <csetjmp>

namespace kxplat {

namespace {

// Question and Confirmation share one icon, so only the buttons passed to `message` tell them
// apart. The return after the switch catches a value that is none of the enumerators.
GtkMessageType messageType(DialogKind kind) {
    switch (kind) {
        case DialogKind::Information: return GTK_MESSAGE_INFO;
        case DialogKind::Warning: return GTK_MESSAGE_WARNING;
        case DialogKind::Error: return GTK_MESSAGE_ERROR;
        case DialogKind::Question:
        case DialogKind::Confirmation: return GTK_MESSAGE_QUESTION;
    }
    return GTK_MESSAGE_OTHER;
}

// Handlers run inside this loop, so anything they change has changed by the time it returns. It
// does not block: it ends as soon as nothing is pending.
void drainEvents() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// gtk_init_check reports a display that cannot be opened by returning false, where gtk_init would
// end the process. The display can be noted only after it, since GDK has no default display
// before.
bool ready() {
    if (!gtk_init_check(nullptr, nullptr)) return false;
    NoteDesktopDisplay();
    return true;
}

// A program that is to end closes the dialog that is up, as its close box
// would (DialogEndRequested, asked ten times a second).
gboolean closeWhenEnding(gpointer dialog) {
    // The response is negative, so each dialog takes it for a dismissal: `message` gives -1, the
    // error window aborts, the choosers return nothing.
    if (DialogEndRequested()) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    // The source stays until runDialog removes it by its id; removing itself here would leave that
    // id stale.
    return G_SOURCE_CONTINUE;
}

// The dialog that runs (dialogs do not nest): where its wait is left, and
// its sources. Kept out of runDialog's frame, which a left wait comes back
// to by siglongjmp.
struct DialogRun {
    // Filled by sigsetjmp in runDialog and usable only while that call of runDialog is still on
    // the stack.
    sigjmp_buf escape;
    // GLib source ids; 0 stands for no source.
    guint idle = 0, watch = 0;
};
DialogRun g_run;

// Once the loop has nothing else to do the dialog is shown and waits.
gboolean markWaiting(gpointer) {
    // Returning G_SOURCE_REMOVE destroys this source, so its id is cleared first; otherwise
    // runDialog would remove a source that no longer exists.
    g_run.idle = 0;
    // From here on the wait may be left through `escape`. An idle source ranks below GTK's
    // resizing and redrawing, so that pending work comes first.
    SetDesktopDialogWaiting(&g_run.escape);
    return G_SOURCE_REMOVE;
}

// gtk_dialog_run, closed by the end of the program; the toolkit is not at
// work while the dialog waits for the player. A wait left for a lost display
// answers as the close box.
int runDialog(GtkWidget* dialog) {
    // Both sources are added before gtk_dialog_run, which runs its own main loop and does not
    // return until there is a response.
    g_run.idle = g_idle_add(markWaiting, nullptr);
    g_run.watch = g_timeout_add(100, closeWhenEnding, dialog);
    // Set before sigsetjmp and not changed until gtk_dialog_run returns, so after a jump it still
    // holds the close box's answer.
    int response = GTK_RESPONSE_DELETE_EVENT;
    // sigsetjmp gives 0 when called directly and non-zero when jumped to, so a wait that was left
    // does not start the dialog again. The 0 argument means that the signal mask is not saved, and
    // a jump does not restore it.
    if (sigsetjmp(g_run.escape, 0) == 0) response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Withdrawn before the clean-up, so that nobody is offered a jump into a wait that is over.
    SetDesktopDialogWaiting(nullptr);
    g_source_remove(g_run.watch);
    // Still non-zero only when the dialog ended before the loop ever became idle and markWaiting
    // ran.
    if (g_run.idle != 0) g_source_remove(g_run.idle);
    g_run.idle = g_run.watch = 0;
    return response;
}

// The dialog's window goes, unless the display went first: the toolkit then
// leaves it as it is.
void closeDialog(GtkWidget* dialog) {
    if (DesktopDisplayLost()) return;
    gtk_widget_destroy(dialog);
    // Destroying the window only queues part of the work; running the events now takes it off the
    // screen before the caller goes on, perhaps to something long.
    drainEvents();
}

// Returns the index of the button pressed. With buttons "Yes" and "No", "No" has response 1 and
// gives 1; the close box gives GTK's negative delete response, which becomes -1.
int message(const std::string& title, const std::string& text, DialogKind kind,
            const std::vector<std::string>& buttons) {
    // The text goes in through "%s", so a percent sign in it is shown and not read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, messageType(kind), GTK_BUTTONS_NONE, "%s",
                                               text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    for (size_t i = 0; i < buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<int>(i));
    int response = runDialog(dialog);
    closeDialog(dialog);
    return response >= 0 ? response : -1;
}

// Any way out but OK returns defaultText, not what was typed. `cancelled` is only ever set to
// true, so the caller must start it at false.
std::string textQuestion(const std::string& title, const std::string& prompt, const std::string& defaultText,
                         bool* cancelled) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title.c_str(), nullptr, GTK_DIALOG_MODAL, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    GtkWidget* label = gtk_label_new(prompt.c_str());
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), defaultText.c_str());
    // Enter in the entry fires the dialog's default response, which is why OK is made the default
    // next.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_container_add(GTK_CONTAINER(area), label);
    gtk_container_add(GTK_CONTAINER(area), entry);
    // gtk_dialog_run shows the dialog but not children added by hand; without this the label and
    // entry would stay hidden.
    gtk_widget_show_all(dialog);
    std::string result = defaultText;
    if (runDialog(dialog) == GTK_RESPONSE_OK) {
        // The string belongs to the entry, so it is copied before closeDialog destroys the widget.
        result = gtk_entry_get_text(GTK_ENTRY(entry));
    } else if (cancelled != nullptr) {
        *cancelled = true;
    }
    closeDialog(dialog);
    return result;
}

// --- Error window and clipboard -----------------------------------------------

enum ErrorResponse { kAbort = 0, kIgnore = 1, kCopy = 2, kClear = 3 };

// GTK returns a newly allocated copy, freed here. FALSE leaves out text that is marked invisible.
std::string bufferText(GtkTextBuffer* buffer) {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    char* t = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string out = t != nullptr ? t : "";
    g_free(t);
    return out;
}

void setClipboard(const std::string& text) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
    // Asks the desktop's clipboard manager to keep the text, which would otherwise go when the
    // program ends.
    gtk_clipboard_store(clipboard);
}

// The wait runs the main loop, so other handlers can be called before it returns. When there is no
// text, `text` is left as it was.
bool getClipboard(std::string& text) {
    gchar* t = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (t == nullptr) return false;
    text = t;
    g_free(t);
    return true;
}

// What the driver sees of the open error window. It owns nothing: the widgets and the driver, held
// by reference, must outlive it.
class ErrorWindowControl : public DialogControl {
public:
    ErrorWindowControl(GtkWidget* dialog, GtkTextBuffer* buffer, GtkWidget* ignore,
                       const std::function<std::string(DialogControl&)>& driver)
        : dialog(dialog), buffer(buffer), ignore(ignore), driver(driver) {}
    std::string Text() const override { return bufferText(buffer); }
    bool ButtonVisible(const std::string& button) const override {
        // Ignore is the one button that can be hidden, so it alone is looked up.
        if (button == "Ignore") return gtk_widget_get_visible(ignore);
        return button == "Abort" || button == "Copy" || button == "Clear";
    }
    bool SaveScreenshot(const std::string& path) const override {
        GdkWindow* window = gtk_widget_get_window(dialog);
        // A widget has no GDK window until it is realized, so there is nothing to capture yet.
        if (window == nullptr) return false;
        GdkPixbuf* pixels =
            gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
        if (pixels == nullptr) return false;
        const bool ok = gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr) != FALSE;
        g_object_unref(pixels);
        return ok;
    }

    GtkWidget* dialog;
    GtkTextBuffer* buffer;
    GtkWidget* ignore;
    const std::function<std::string(DialogControl&)>& driver;
};

gboolean runDriver(gpointer data) {
    auto* control = static_cast<ErrorWindowControl*>(data);
    // Lets the window be laid out and drawn before the driver reads it or takes a picture.
    drainEvents();
    const std::string button = control->driver(*control);
    // An answer that matches none of the names below, an empty one included, counts as Abort.
    int response = kAbort;
    if (button == "Ignore") response = kIgnore;
    if (button == "Copy") response = kCopy;
    if (button == "Clear") response = kClear;
    if (button == "close") response = GTK_RESPONSE_DELETE_EVENT;
    gtk_dialog_response(GTK_DIALOG(control->dialog), response);
    return G_SOURCE_REMOVE;
}

GtkWidget* addButton(GtkWidget* dialog, const char* label, int response, const char* hint) {
    GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), label, response);
    gtk_widget_set_tooltip_text(button, hint);
    return button;
}

// Runs the dialog again after each Copy or Clear, until another response ends it. `text` goes in
// as the messages and comes out as what the window last held: Clear followed by Ignore leaves it
// empty and returns kIgnore.
int errorWindow(const std::string& title, std::string& text, bool canIgnore,
                const std::function<std::string(DialogControl&)>& driver) {
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 510, 371);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);

    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
    gtk_widget_set_size_request(scroller, 481, 305);
    gtk_container_set_border_width(GTK_CONTAINER(scroller), 8);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view), FALSE);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    gtk_text_buffer_set_text(buffer, text.c_str(), static_cast<gint>(text.size()));
    gtk_container_add(GTK_CONTAINER(scroller), view);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), scroller, TRUE, TRUE, 0);

    addButton(dialog, "_Abort", kAbort, "Abort the execution of the game");
    GtkWidget* ignore = addButton(dialog, "_Ignore", kIgnore, "Ignore the error and continue the game");
    addButton(dialog, "_Copy", kCopy, "Copy the error messages to the clipboard");
    addButton(dialog, "C_lear", kClear, "Clear the list of error messages");
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), kAbort);
    gtk_widget_show_all(dialog);
    // Must follow gtk_widget_show_all, which would make a hidden Ignore button visible again.
    gtk_widget_set_visible(ignore, canIgnore);
    gtk_widget_grab_focus(view);

    ErrorWindowControl control(dialog, buffer, ignore, driver);
    int response = kAbort;
    for (;;) {
        // runDriver removes itself after one answer, so each round of the loop needs a new timer.
        if (driver) g_timeout_add(100, runDriver, &control);
        response = runDialog(dialog);
        if (response == kCopy) {
            // Taken from the buffer and not from `text`, which still holds the old messages after
            // a Clear.
            SetClipboardText(bufferText(buffer));
        } else if (response == kClear) {
            gtk_text_buffer_set_text(buffer, "", 0);
        } else {
            break;
        }
    }
    text = bufferText(buffer);
    closeDialog(dialog);
    // The driver can answer "Ignore" even when the button is hidden, so canIgnore is tested again.
    // The close box comes out as kAbort.
    return canIgnore && response == kIgnore ? kIgnore : kAbort;
}

// --- Standard choosers ----------------------------------------------------------

void addFilters(GtkFileChooser* chooser, const std::string& filter) {
    // Each filter becomes one entry in the chooser's list, with all its patterns. The chooser
    // takes over the new GtkFileFilter, so it is not released here.
    for (const FileFilter& f : ParseFileFilter(filter)) {
        GtkFileFilter* g = gtk_file_filter_new();
        gtk_file_filter_set_name(g, f.name.c_str());
        for (const std::string& pattern : f.patterns) gtk_file_filter_add_pattern(g, pattern.c_str());
        gtk_file_chooser_add_filter(chooser, g);
    }
}

bool isFolder(const std::string& path) { return !path.empty() && g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

// The chooser as a test driver sees it.
class ChooserControl : public DialogControl {
public:
    ChooserControl(GtkWidget* dialog, int confirm, const std::function<std::string(DialogControl&)>& driver)
        : dialog(dialog), confirm(confirm), driver(driver) {}
    // For a colour dialog this is the packed colour as a decimal number, for a file dialog the
    // folder on show.
    std::string Text() const override {
        if (GTK_IS_COLOR_CHOOSER(dialog)) return std::to_string(chosenColor());
        char* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        std::string text = folder != nullptr ? folder : "";
        g_free(folder);
        return text;
    }
    bool ButtonVisible(const std::string& button) const override { return button == "Cancel"; }
    bool SaveScreenshot(const std::string&) const override { return false; }
    // Packs red into the lowest byte, then green, then blue. Red 1.0, green 0.5 and blue 0 become
    // 255, 128 and 0, which makes 255 + 128 * 256 = 33023.
    int chosenColor() const {
        GdkRGBA rgba;
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
        auto byte = [](double v) { return static_cast<int>(v * 255.0 + 0.5) & 0xFF; };
        return byte(rgba.red) | byte(rgba.green) << 8 | byte(rgba.blue) << 16;
    }

    GtkWidget* dialog;
    // The response that counts as acceptance: GTK_RESPONSE_ACCEPT for files and folders,
    // GTK_RESPONSE_OK for colours.
    int confirm;
    const std::function<std::string(DialogControl&)>& driver;
};

// The open-file dialog's second way out: the bundle chosen.
constexpr int kOpenBundle = 1;

gboolean runChooserDriver(gpointer data) {
    auto* control = static_cast<ChooserControl*>(data);
    drainEvents();
    const std::string answer = control->driver(*control);
    // Unlike in the error window, an unknown answer confirms. "Open Bundle" has a meaning in
    // openFile only; `confirmed` would treat its response as a refusal.
    gtk_dialog_response(GTK_DIALOG(control->dialog), answer == "Cancel" || answer == "close" ? GTK_RESPONSE_CANCEL
                                                     : answer == "Open Bundle"                 ? kOpenBundle
                                                                                               : control->confirm);
    return G_SOURCE_REMOVE;
}

// Runs the dialog (driven when a driver is set); true when confirmed.
bool confirmed(GtkWidget* dialog, int confirm, const std::function<std::string(DialogControl&)>& driver) {
    ChooserControl control(dialog, confirm, driver);
    if (driver) g_timeout_add(100, runChooserDriver, &control);
    return runDialog(dialog) == confirm;
}

// Takes over the dialog and closes it. The result is empty when the player cancels or when the
// choice has no local file name.
std::string runChooser(GtkWidget* dialog, const std::function<std::string(DialogControl&)>& driver) {
    std::string result;
    if (confirmed(dialog, GTK_RESPONSE_ACCEPT, driver)) {
        char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (name != nullptr) {
            result = name;
            g_free(name);
        }
    }
    closeDialog(dialog);
    return result;
}

std::string fileDialog(FileDialogAction action, const FileDialogRequest& request,
                       const std::function<std::string(DialogControl&)>& driver) {
    const bool open = action == FileDialogAction::Open;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        request.title.c_str(), nullptr, open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE,
        "_Cancel", GTK_RESPONSE_CANCEL, open ? "_Open" : "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    addFilters(chooser, request.filter);
    // "saves/one.sav" splits into folder "saves" and file "one.sav"; a name without a slash is all
    // file.
    const size_t slash = request.fileName.rfind('/');
    const std::string namedFolder = slash == std::string::npos ? std::string() : request.fileName.substr(0, slash);
    const std::string file = slash == std::string::npos ? request.fileName : request.fileName.substr(slash + 1);
    // A folder given within the file name wins over request.folder, but only if it exists.
    const std::string start = isFolder(namedFolder) ? namedFolder : request.folder;
    if (isFolder(start)) gtk_file_chooser_set_current_folder(chooser, start.c_str());
    if (!file.empty()) {
        if (open) {
            const std::string whole = (start.empty() ? std::string() : start + "/") + file;
            // Opening preselects only a file that exists, whereas saving below just fills in the
            // name, which may be new.
            if (g_file_test(whole.c_str(), G_FILE_TEST_EXISTS)) gtk_file_chooser_set_filename(chooser, whole.c_str());
        } else {
            gtk_file_chooser_set_current_name(chooser, file.c_str());
        }
    }
    // GTK 3 does not ask before replacing a file unless told to.
    if (!open) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    return runChooser(dialog, driver);
}

// A chooser's path as a string (empty for none).
std::string chooserPath(gchar* path) {
    // Takes ownership of `path`; g_free accepts null.
    std::string text = path != nullptr ? path : "";
    g_free(path);
    return text;
}

// The application bundle the open dialog points at: the selected folder, or
// the folder it shows, whose name ends in ".app"; empty for none.
std::string chosenBundle(GtkFileChooser* chooser) {
    // The length must exceed 4, so a folder path of just ".app" does not count. "/opt/Game.app"
    // has 13 characters, and the 4 from position 9 match.
    const auto bundle = [](const std::string& path) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".app") == 0 && isFolder(path);
    };
    const std::string selected = chooserPath(gtk_file_chooser_get_filename(chooser));
    if (bundle(selected)) return selected;
    // Covers a player who has already entered the bundle, where the selection is no longer the
    // bundle itself.
    const std::string shown = chooserPath(gtk_file_chooser_get_current_folder(chooser));
    return bundle(shown) ? shown : std::string();
}

// The bundle button can be pressed only while chosenBundle finds something.
void updateBundleButton(GtkFileChooser* chooser, gpointer dialog) {
    gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), kOpenBundle, !chosenBundle(chooser).empty());
}

// A file of the filter, or an application bundle: a folder, which the
// toolkit's Open button would enter, is taken by a button of its own.
std::string openFile(const std::string& title, const std::string& filter,
                     const std::function<std::string(DialogControl&)>& driver) {
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "Open _Bundle", kOpenBundle, "_Open", GTK_RESPONSE_ACCEPT,
                                    nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    addFilters(chooser, filter);
    const std::string here = chooserPath(g_get_current_dir());
    if (isFolder(here)) gtk_file_chooser_set_current_folder(chooser, here.c_str());
    // chosenBundle depends on both the selection and the folder shown, so a change in either must
    // refresh the button.
    g_signal_connect(chooser, "selection-changed", G_CALLBACK(updateBundleButton), dialog);
    g_signal_connect(chooser, "current-folder-changed", G_CALLBACK(updateBundleButton), dialog);
    // The signals report changes only; this call sets the button's first state.
    updateBundleButton(chooser, dialog);
    // `confirmed` knows one accepting response and this dialog has two, so the steps are done here
    // and the response is kept.
    ChooserControl control(dialog, GTK_RESPONSE_ACCEPT, driver);
    if (driver) g_timeout_add(100, runChooserDriver, &control);
    const int response = runDialog(dialog);
    std::string result;
    if (response == GTK_RESPONSE_ACCEPT)
        result = chooserPath(gtk_file_chooser_get_filename(chooser));
    else if (response == kOpenBundle)
        result = chosenBundle(chooser);
    // Both results are read from the chooser, so it can be closed only now.
    closeDialog(dialog);
    return result;
}

std::string folderDialog(const std::string& title, const std::string& startFolder,
                         const std::function<std::string(DialogControl&)>& driver) {
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    if (isFolder(startFolder)) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), startFolder.c_str());
    return runChooser(dialog, driver);
}

// Colours run from 0 to 0xFFFFFF with red in the low byte, so -1 is free to mean cancelled.
int colorDialog(const std::string& title, int initialColor,
                const std::function<std::string(DialogControl&)>& driver) {
    GtkWidget* dialog = gtk_color_chooser_dialog_new(title.c_str(), nullptr);
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    // The reverse of chosenColor: 33023 is 0x0080FF, giving red 1.0, green 128/255 and blue 0. The
    // rounding there brings back the same number.
    const GdkRGBA rgba{(initialColor & 0xFF) / 255.0, ((initialColor >> 8) & 0xFF) / 255.0,
                       ((initialColor >> 16) & 0xFF) / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
    int result = -1;
    // A temporary control serves only to decode the colour; its driver is not called. This must
    // come before closeDialog.
    if (confirmed(dialog, GTK_RESPONSE_OK, driver)) result = ChooserControl(dialog, GTK_RESPONSE_OK, driver).chosenColor();
    closeDialog(dialog);
    return result;
}

// Like getClipboard, this runs the main loop while it waits for the clipboard's owner to answer.
bool clipboardHasText() {
    return gtk_clipboard_wait_is_text_available(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) != FALSE;
}

// Filled by position, so the order must follow the fields of DialogBackend; several entries have
// similar signatures and a swap is easy to miss.
const DialogBackend kGtkBackend{ready,        message,      openFile,   textQuestion, errorWindow,
                                setClipboard, getClipboard, fileDialog, folderDialog, colorDialog,
                                clipboardHasText};

}  // namespace

// Only registers the table, which lasts as long as the program; GTK is not started until `ready`
// is called.
void UseDesktopDialogs() { SetDialogBackend(&kGtkBackend); }

void NoteDesktopDisplay() {
#ifdef GDK_WINDOWING_X11
    void (*hook)(void*) = DesktopDisplayHook();
    GdkDisplay* display = gdk_display_get_default();
    // GTK built with X11 support can still be running on another system such as Wayland, so the
    // display's type is checked at run time before its Xlib connection is asked for.
    if (hook != nullptr && display != nullptr && GDK_IS_X11_DISPLAY(display))
        hook(gdk_x11_display_get_xdisplay(display));
#endif
}

}  // namespace kxplat
