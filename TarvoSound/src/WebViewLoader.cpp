// The sound library's web-view functions. The web view itself (GTK and
// WebKit) is in its own library beside this one, loaded the first time a
// program makes a web view; until then no window exists, so the other
// functions have nothing to act on and the library stays unloaded.
//
// The web view library is looked for only in this library's own folder,
// never along the loader's search path.
#include "TarvoSound.h"

#include "WebViewTable.h"

#include <cstdio>
#include <dlfcn.h>
#include <kxplat/BundlePaths.h>
#include <string>
#include "kxplat/QuotedInput.h"

#ifndef TARVOSOUND_WEBVIEW_LIBRARY
#error "TARVOSOUND_WEBVIEW_LIBRARY names the web view library's file"
#endif

namespace {

// Every web-view function runs on one thread (TarvoSound.h).
bool g_tried = false;
const KXWebViewTable* g_loaded = nullptr;

// An address inside this library: an exported function's address may be
// another copy's (a program's own link wins), this one's never is.
int g_here = 0;

const KXWebViewTable* loadTable() {
    const std::string path = kxplat::FileBesideLibraryHolding(&g_here, TARVOSOUND_WEBVIEW_LIBRARY);
    if (path.empty()) {
        std::fprintf(stderr, "KXSound :: web view library not found: the sound library's folder is unknown\n");
        return nullptr;
    }
    // Never closed: windows and GTK's state live in it for the program's life.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "KXSound :: web view library not loaded: %s\n", dlerror());
        return nullptr;
    }
    using TableFunction = const KXWebViewTable* (*)();
    auto tableOf = reinterpret_cast<TableFunction>(dlsym(library, KXWEBVIEW_TABLE_SYMBOL));
    const KXWebViewTable* table = tableOf != nullptr ? tableOf() : nullptr;
    if (table == nullptr) std::fprintf(stderr, "KXSound :: web view library not usable: %s\n", kxplat::QuotedName(path).c_str());
    return table;
}

// Loads the web view library on the first call; a failed load is not tried
// again.
const KXWebViewTable* table() {
    if (!g_tried) {
        g_tried = true;
        g_loaded = loadTable();
    }
    return g_loaded;
}

}  // namespace

extern "C" {

KXWebViewHandle KXSound_CreateWebView(const char* url, const char* title, const char* parameter, int32_t x, int32_t y,
                                      int32_t width, int32_t height) {
    const KXWebViewTable* webView = table();
    if (webView == nullptr) {
        std::fprintf(stderr, "KXSound :: web view not made\n");
        return nullptr;
    }
    return webView->create(url, title, parameter, x, y, width, height);
}

void KXSound_ShowWebView(KXWebViewHandle window) {
    if (g_loaded != nullptr) g_loaded->show(window);
}

void KXSound_HideWebView(KXWebViewHandle window) {
    if (g_loaded != nullptr) g_loaded->hide(window);
}

void KXSound_DeleteWebView(KXWebViewHandle window) {
    if (g_loaded != nullptr) g_loaded->close(window);
}

int32_t KXSound_IsWebViewVisible(KXWebViewHandle window) {
    return g_loaded != nullptr ? g_loaded->isVisible(window) : 0;
}

}  // extern "C"
