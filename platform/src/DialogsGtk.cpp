// The desktop form of the dialogs: GTK 3 modal windows.
#include <gtk/gtk.h>

#include "DialogBackend.h"

namespace kxplat {

namespace {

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

void drainEvents() {
    while (gtk_events_pending()) gtk_main_iteration();
}

bool ready() { return gtk_init_check(nullptr, nullptr); }

int message(const std::string& title, const std::string& text, DialogKind kind,
            const std::vector<std::string>& buttons) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, messageType(kind), GTK_BUTTONS_NONE, "%s",
                                               text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    for (size_t i = 0; i < buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<int>(i));
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    drainEvents();
    return response >= 0 ? response : -1;
}

std::string openFile(const std::string& title, const std::string& filter) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    size_t bar = filter.find('|');
    if (bar != std::string::npos) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, filter.substr(0, bar).c_str());
        gtk_file_filter_add_pattern(f, filter.substr(bar + 1).c_str());
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), f);
    }
    std::string result;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (name != nullptr) {
            result = name;
            g_free(name);
        }
    }
    gtk_widget_destroy(dialog);
    drainEvents();
    return result;
}

std::string textQuestion(const std::string& title, const std::string& prompt, const std::string& defaultText,
                         bool* cancelled) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title.c_str(), nullptr, GTK_DIALOG_MODAL, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    GtkWidget* label = gtk_label_new(prompt.c_str());
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), defaultText.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_container_add(GTK_CONTAINER(area), label);
    gtk_container_add(GTK_CONTAINER(area), entry);
    gtk_widget_show_all(dialog);
    std::string result = defaultText;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        result = gtk_entry_get_text(GTK_ENTRY(entry));
    } else if (cancelled != nullptr) {
        *cancelled = true;
    }
    gtk_widget_destroy(dialog);
    drainEvents();
    return result;
}

const DialogBackend kGtkBackend{ready, message, openFile, textQuestion};

}  // namespace

void UseDesktopDialogs() { SetDialogBackend(&kGtkBackend); }

}  // namespace kxplat
