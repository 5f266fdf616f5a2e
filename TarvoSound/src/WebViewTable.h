// The web view's functions, as the web view library hands them to the sound
// library. The web view lives in a library of its own (GTK and WebKit) that
// the sound library loads the first time a program makes a web view, so
// programs that never show one load neither.
#ifndef TARVOSOUND_WEBVIEWTABLE_H
#define TARVOSOUND_WEBVIEWTABLE_H

#include "TarvoSound.h"

#include <stdint.h>

extern "C" {

struct KXWebViewTable {
    KXWebViewHandle (*create)(const char* url, const char* title, const char* parameter, int32_t x, int32_t y,
                              int32_t width, int32_t height);
    void (*show)(KXWebViewHandle window);
    void (*hide)(KXWebViewHandle window);
    void (*close)(KXWebViewHandle window);
    int32_t (*isVisible)(KXWebViewHandle window);
};

// The one symbol the web view library exports.
#define KXWEBVIEW_TABLE_SYMBOL "KXWebView_Table"
KXSOUND_API const KXWebViewTable* KXWebView_Table(void);

}  // extern "C"

#endif  // TARVOSOUND_WEBVIEWTABLE_H
