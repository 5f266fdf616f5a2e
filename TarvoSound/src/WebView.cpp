// The web view: a GTK window holding a WebKit view whose address carries one
// encoded parameter. Built as a library of its own (see WebViewTable.h); the
// sound library's KXSound_*WebView functions reach these through the table.
//
// Link policy: a page may navigate inside the view. A link that asks for a new
// window (target "_blank", window.open) never opens inside the view; http and
// https links go to the desktop's browser (xdg-open with the address as its
// one argument), every other kind is refused.
//
// The library keeps a set of the windows it made, so that a stray handle is
// ignored instead of crashing. A closed window only hides; it can be shown
// again. Pending GTK events are handled whenever one of these functions runs,
// since the caller may not run a GTK main loop of its own.
#include "SoundHelpers.h"
#include "WebViewTable.h"

#include "kxplat/Spawn.h"

#include <cstdio>
#include <gtk/gtk.h>
#include <set>
#include <string>
#include <webkit2/webkit2.h>

namespace {

std::set<GtkWidget*>& knownWindows() {
    static std::set<GtkWidget*> windows;
    return windows;
}

GtkWidget* windowFromHandle(KXWebViewHandle handle) {
    auto* widget = static_cast<GtkWidget*>(handle);
    return knownWindows().count(widget) != 0 ? widget : nullptr;
}

bool g_gtkReady = false;

void pumpEvents() {
    if (!g_gtkReady) return;
    // Bounded, so a page that keeps posting work cannot hold the caller.
    for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

void openOutside(const char* uri) {
    const std::string address = uri != nullptr ? uri : "";
    std::fprintf(stderr, "url=%s\n", address.c_str());
    if (!tarvosound::OpensOutside(address)) {
        std::fprintf(stderr, "KXSound :: link not opened: only http and https links open in the browser\n");
        return;
    }
    const kxplat::SpawnResult result = kxplat::OpenWithDesktop(address);
    if (!result.started) {
        std::fprintf(stderr, "KXSound :: cannot open link: %s\n", result.error.c_str());
        return;
    }
    // The opener is not waited for; GLib collects it when it ends, so no
    // finished opener lingers as a zombie process.
    g_child_watch_add(result.pid, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
}

const char* requestUri(WebKitNavigationAction* action) {
    if (action == nullptr) return nullptr;
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    return request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;  // navigations proceed
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    openOutside(requestUri(action));
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// window.open and friends ask for a new view directly.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
    openOutside(requestUri(action));
    return nullptr;
}

void onDestroy(GtkWidget* window, gpointer) { knownWindows().erase(window); }

void bringToFront(GtkWidget* window) {
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
}

KXWebViewHandle createWebView(const char* url, const char* title, const char* parameter, int32_t x, int32_t y,
                                      int32_t width, int32_t height) {
    if (!g_gtkReady) g_gtkReady = gtk_init_check(nullptr, nullptr) != FALSE;
    if (!g_gtkReady) {
        std::fprintf(stderr, "KXSound :: no display: web view not made\n");
        return nullptr;
    }
    const std::string address = tarvosound::WebViewAddress(url, parameter);
    // The parameter may carry private data: only its size goes to the log.
    const tarvosound::WebViewLines lines = tarvosound::WebViewLogLines(url, parameter);
    std::fprintf(stderr, "%s\n%s\n", lines.address.c_str(), lines.loaded.c_str());

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);  // closable and resizable, no title bar
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    if (width > 0 && height > 0) gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_move(GTK_WINDOW(window), x, y);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_title(GTK_WINDOW(window), title != nullptr ? title : "");

    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "window { background-color: blue; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    // Closing hides the window; the handle stays valid.
    g_signal_connect(window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), nullptr);

    GtkWidget* view = webkit_web_view_new();
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(onCreate), nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);

    knownWindows().insert(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address.c_str());
    bringToFront(window);
    pumpEvents();
    return window;
}

void showWebView(KXWebViewHandle handle) {
    if (GtkWidget* window = windowFromHandle(handle)) bringToFront(window);
    pumpEvents();
}

void hideWebView(KXWebViewHandle handle) {
    if (GtkWidget* window = windowFromHandle(handle)) gtk_widget_hide(window);
    pumpEvents();
}

void closeWebView(KXWebViewHandle handle) {
    if (GtkWidget* window = windowFromHandle(handle)) gtk_window_close(GTK_WINDOW(window));
    pumpEvents();
}

int32_t isWebViewVisible(KXWebViewHandle handle) {
    pumpEvents();
    GtkWidget* window = windowFromHandle(handle);
    return window != nullptr && gtk_widget_get_visible(window) ? 1 : 0;
}

}  // namespace

extern "C" const KXWebViewTable* KXWebView_Table(void) {
    static const KXWebViewTable table{createWebView, showWebView, hideWebView, closeWebView, isWebViewVisible};
    return &table;
}
