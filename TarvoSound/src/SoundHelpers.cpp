/*
 * Turns plain arguments into gains, encoded text, web addresses and folder names, keeping nothing
 * between calls. WebViewAddress runs its parameter through Base64 and then UrlEncode, since Base64
 * text can hold "+", "/", "=" and line feeds that a query value must not carry raw.
 * WebViewLogLines mirrors that address with a placeholder for the parameter.
 */
#include "SoundHelpers.h"

#include <algorithm>
#include <cmath>
#include <openssl/bio.h>
#include <openssl/evp.h>

namespace tarvosound {

float VoiceGain(int32_t volume, int32_t globalVolume) {
    // Both steps in single precision: the truncated product is a whole
    // number held as a float (at most 2^55 here), never a 32-bit integer.
    constexpr float kStep = 0.0078125f;  // 1 / 128
    // With both volumes at 100 the product is 78.125, cut to 78, so the gain is 0.609375.
    // Truncation goes towards zero for negative volumes too.
    const float product = static_cast<float>(volume) * static_cast<float>(globalVolume) * kStep;
    return std::trunc(product) * kStep;
}

std::string Base64(std::string_view bytes) {
    if (bytes.empty()) return {};
    BIO* b64 = BIO_new(BIO_f_base64());
    BIO* mem = BIO_new(BIO_s_mem());
    // Either allocation may have failed alone; BIO_free accepts null, so both are released without
    // checking which.
    if (b64 == nullptr || mem == nullptr) {
        BIO_free(b64);
        BIO_free(mem);
        return {};
    }
    // The filter heads the chain: bytes written to it arrive encoded in mem, and BIO_free_all on
    // the head releases both.
    BIO* chain = BIO_push(b64, mem);
    std::string out;
    // BIO_write takes an int length; feed large inputs in pieces.
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size() && ok) {
        const size_t piece = std::min<size_t>(bytes.size() - done, 1u << 20);
        const int n = BIO_write(chain, bytes.data() + done, static_cast<int>(piece));
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // The flush writes out the last incomplete group and its padding; without it the end of the
    // text would be missing.
    if (ok && BIO_flush(chain) == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(mem, &data);
        // The data still belongs to mem, so it is copied before the chain is freed.
        if (length > 0 && data != nullptr) out.assign(data, static_cast<size_t>(length));
        if (!out.empty() && out.back() == '\n') out.pop_back();
    }
    BIO_free_all(chain);
    return out;
}

std::string UrlEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up index kHex correctly: 0xE9 becomes "%E9".
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '_' || b == '.' || b == '~';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        }
    }
    return out;
}

std::string WebViewAddress(const char* url, const char* parameter) {
    std::string address = url != nullptr ? url : "";
    address += "?a=";
    address += UrlEncode(Base64(parameter != nullptr ? std::string_view(parameter) : std::string_view()));
    return address;
}

WebViewLines WebViewLogLines(const char* url, const char* parameter) {
    const std::string u = url != nullptr ? url : "";
    const size_t size = parameter != nullptr ? std::string_view(parameter).size() : 0;
    const std::string hidden = "(parameter of " + std::to_string(size) + " bytes not shown)";
    const std::string address = u + "?a=" + hidden;
    return {"urlString=" + address + ", url=" + u + " params=" + hidden, "url=" + address};
}

bool OpensOutside(std::string_view uri) {
    for (const char c : uri) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) return false;
    }
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (uri.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            char c = uri[i];
            // Only the address is folded to lower case, so prefixes must be passed in lower case.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    std::string_view rest;
    if (startsWithNoCase("https://")) rest = uri.substr(8);
    else if (startsWithNoCase("http://")) rest = uri.substr(7);
    else return false;
    // A host must follow.
    return !rest.empty() && rest.front() != '/';
}

std::string TemporaryFolder(const char* tmpdir) {
    // An unset, empty or relative TMPDIR gives "/tmp". The trimming below turns "/var/tmp//" into
    // "/var/tmp" but keeps a lone "/".
    std::string folder = (tmpdir != nullptr && tmpdir[0] == '/') ? tmpdir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string ProgramIdentifier(const std::string& executablePath) {
    const size_t slash = executablePath.rfind('/');
    std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    // These names cannot name a folder of their own: "." and ".." would lead to the parent folder
    // or above it.
    if (name.empty() || name == "." || name == "..") return "TarvoSound";
    return name;
}

}  // namespace tarvosound
