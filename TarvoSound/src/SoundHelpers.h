#pragma once
// Stateless helpers of the support library, kept apart from the exports so
// that they can be tested on their own.
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvosound {

// Gain of a slot's voices: g = trunc(volume x global / 128), a whole number,
// then g / 128, both steps in single precision.
float VoiceGain(int32_t volume, int32_t globalVolume);

// Base64 text of `bytes` (standard alphabet, "=" padding) as OpenSSL's base64
// filter writes it: a line feed after every 64 characters, the final line feed
// dropped. Empty input gives empty text.
std::string Base64(std::string_view bytes);

// Percent-escapes everything except ASCII letters, digits and "-", "_", ".",
// "~" (upper-case hex digits), so the text can stand as one query value.
std::string UrlEncode(std::string_view text);

// The address a web view loads: url + "?a=" + UrlEncode(Base64(parameter)).
// Null arguments count as empty.
std::string WebViewAddress(const char* url, const char* parameter);

// The two lines a new web view logs, its address first as text and then as the
// address loaded: "urlString=<address>, url=<url> params=<parameter>" and
// "url=<address>", where the encoded parameter stands as "(parameter of N
// bytes not shown)", N its size before encoding. The parameter may carry
// private data; its encoding is no protection. Null arguments count as empty.
struct WebViewLines {
    std::string address;
    std::string loaded;
};
WebViewLines WebViewLogLines(const char* url, const char* parameter);

// True for the links a page may open outside the web view: absolute http and
// https addresses ("http://..." or "https://...", any letter case) without
// control characters or spaces.
bool OpensOutside(std::string_view uri);

// The temporary folder: TMPDIR when it is an absolute path, else "/tmp",
// without trailing slashes.
std::string TemporaryFolder(const char* tmpdir);

// The identifier of the running program for its configuration folder: the
// file name of its executable; "TarvoSound" when that cannot be found.
std::string ProgramIdentifier(const std::string& executablePath);

}  // namespace tarvosound
