// The web view under Xvfb: a local page only, never the network. Links that
// ask for a new window go to a recording stand-in for the desktop opener.
#include "TarvoSound.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include "kxtest/Commands.h"

namespace {

std::string g_scratch;
std::string g_page;      // file:// address of the test page

// The file:// address of `path`, each byte a path may not hold as it is
// (a space in "my games") written %XX, as the view shows it.
std::string FileAddress(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::string("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
std::string g_opened;    // file the opener stand-in appends its argument to

const char kPage[] = R"(<!DOCTYPE html>
<html><body>
<a id="https" target="_blank" href="https://example.invalid/secure?x=1">s</a>
<a id="http" target="_blank" href="http://example.invalid/plain">p</a>
<a id="file" target="_blank" href="file:///etc/passwd">f</a>
<a id="data" target="_blank" href="data:text/html,hello">d</a>
<a id="mail" target="_blank" href="mailto:someone@example.invalid">m</a>
<a id="last" target="_blank" href="https://example.invalid/last">l</a>
</body></html>
)";

// Runs the GTK main context until `done` holds (bounded, not a timing check).
bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void PumpFor(int milliseconds) {
    for (int i = 0; i < milliseconds / 10; ++i) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

WebKitWebView* ViewOf(KXWebViewHandle handle) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(static_cast<GtkWidget*>(handle)));
    return WEBKIT_WEB_VIEW(child);
}

// True once the test page itself (not the blank page before it) has loaded:
// asked of the page through a script.
bool PageReady(WebKitWebView* view) {
    struct Answer {
        bool done = false;
        bool ready = false;
    } answer;
    auto finished = [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* a = static_cast<Answer*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) {
            a->ready = jsc_value_to_boolean(value) != FALSE;
            g_object_unref(value);
        }
        if (error != nullptr) g_error_free(error);
        a->done = true;
    };
    webkit_web_view_evaluate_javascript(view,
                                        "document.readyState === 'complete' && !!document.getElementById('last')",
                                        -1, nullptr, nullptr, nullptr, finished, &answer);
    // The callback refers to `answer`: wait for it whatever happens.
    while (!answer.done) g_main_context_iteration(nullptr, TRUE);
    return answer.ready;
}

bool Loaded(WebKitWebView* view) { return !webkit_web_view_is_loading(view) && PageReady(view); }

std::vector<std::string> OpenedLinks() {
    std::vector<std::string> lines;
    std::ifstream in(g_opened);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class WebView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_scratch = soundtest::ScratchFolder();
        soundtest::WriteBytes(g_scratch + "/page.html", kPage);
        g_page = FileAddress(g_scratch + "/page.html");
        g_opened = g_scratch + "/opened.txt";
        const std::string opener = g_scratch + "/opener.sh";
        soundtest::WriteBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + kxtest::ShellQuoted(g_opened) + "\n");
        ::chmod(opener.c_str(), 0755);
        // Never the real desktop opener in a test.
        ::setenv("KX_OPEN_COMMAND", opener.c_str(), 1);
    }
};

TEST_F(WebView, LoadsTheAddressWithTheEncodedParameterAndShowsAndHides) {
    KXWebViewHandle w = KXSound_CreateWebView(g_page.c_str(), "Title", "abc", 10, 20, 320, 240);
    ASSERT_NE(w, nullptr);
    WebKitWebView* view = ViewOf(w);
    ASSERT_TRUE(PumpUntil([&] { return Loaded(view); }));
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view)), g_page + "?a=YWJj");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(w)), "Title");
    EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(w))) << "no title bar";

    EXPECT_EQ(KXSound_IsWebViewVisible(w), 1);
    KXSound_HideWebView(w);
    EXPECT_EQ(KXSound_IsWebViewVisible(w), 0);
    KXSound_ShowWebView(w);
    EXPECT_EQ(KXSound_IsWebViewVisible(w), 1);
    // Closing keeps the window: it can be shown again.
    KXSound_DeleteWebView(w);
    ASSERT_TRUE(PumpUntil([&] { return KXSound_IsWebViewVisible(w) == 0; }));
    KXSound_ShowWebView(w);
    EXPECT_EQ(KXSound_IsWebViewVisible(w), 1);
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view)), g_page + "?a=YWJj");
    KXSound_HideWebView(w);
}

TEST_F(WebView, LongAndEmptyParametersStillMakeAView) {
    const std::string long49(49, 'x');
    KXWebViewHandle a = KXSound_CreateWebView(g_page.c_str(), "", long49.c_str(), 0, 0, 100, 100);
    KXWebViewHandle b = KXSound_CreateWebView(g_page.c_str(), nullptr, "", 0, 0, 0, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Loaded(ViewOf(a)) && Loaded(ViewOf(b)); }));
    const std::string uriA = webkit_web_view_get_uri(ViewOf(a));
    EXPECT_NE(uriA.find("%0A"), std::string::npos) << uriA;
    EXPECT_EQ(std::string(webkit_web_view_get_uri(ViewOf(b))), g_page + "?a=");
    KXSound_HideWebView(a);
    KXSound_HideWebView(b);
}

TEST_F(WebView, OnlyHttpAndHttpsLinksOpenOutsideAndNoneInsideTheView) {
    std::remove(g_opened.c_str());
    KXWebViewHandle w = KXSound_CreateWebView(g_page.c_str(), "Links", "p", 0, 0, 400, 300);
    ASSERT_NE(w, nullptr);
    WebKitWebView* view = ViewOf(w);
    ASSERT_TRUE(PumpUntil([&] { return Loaded(view); }));

    // Links with target "_blank", then window.open, then a last link that
    // marks the end of the sequence.
    const char* script =
        "for (const id of ['file', 'data', 'mail', 'https', 'http']) document.getElementById(id).click();"
        "window.open('file:///etc/hostname');"
        "window.open('https://example.invalid/popup');"
        "document.getElementById('last').click();";
    webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([] {
        for (const std::string& l : OpenedLinks())
            if (l == "https://example.invalid/last") return true;
        return false;
    })) << "the link handler never ran";
    PumpFor(300);

    std::vector<std::string> opened = OpenedLinks();
    std::sort(opened.begin(), opened.end());
    const std::vector<std::string> expected = {
        "http://example.invalid/plain",
        "https://example.invalid/last",
        "https://example.invalid/popup",
        "https://example.invalid/secure?x=1",
    };
    EXPECT_EQ(opened, expected);
    // The view itself stayed on the local page.
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view)), g_page + "?a=cA%3D%3D");
    KXSound_HideWebView(w);
}

TEST_F(WebView, TheParameterIsNotLogged) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    KXWebViewHandle w = KXSound_CreateWebView(g_page.c_str(), "", "secret-token-123", 0, 0, 100, 100);
    ASSERT_NE(w, nullptr);
    PumpUntil([&] { return Loaded(ViewOf(w)); });
    KXSound_HideWebView(w);
    const std::string logged = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    EXPECT_EQ(logged.find("secret-token"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("c2VjcmV0LXRva2Vu"), std::string::npos) << logged;  // its base64 form
    // The two address lines, the parameter in its place only as its size.
    const std::string hidden = "(parameter of 16 bytes not shown)";
    EXPECT_NE(logged.find("urlString=" + g_page + "?a=" + hidden + ", url=" + g_page + " params=" + hidden + "\n" +
                          "url=" + g_page + "?a=" + hidden + "\n"),
              std::string::npos)
        << logged;
}

TEST_F(WebView, UnknownHandlesAreIgnored) {
    int notAWindow = 0;
    KXSound_ShowWebView(&notAWindow);
    KXSound_HideWebView(&notAWindow);
    KXSound_DeleteWebView(&notAWindow);
    EXPECT_EQ(KXSound_IsWebViewVisible(&notAWindow), 0);
    EXPECT_EQ(KXSound_IsWebViewVisible(nullptr), 0);
}

}  // namespace
