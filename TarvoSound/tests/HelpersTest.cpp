// Gain, base64, address escaping, link policy and folder rules.
#include "SoundHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using tarvosound::Base64;
using tarvosound::OpensOutside;
using tarvosound::UrlEncode;
using tarvosound::VoiceGain;
using tarvosound::WebViewAddress;
using tarvosound::WebViewLogLines;

TEST(VoiceGain, FollowsTheTwoStepRule) {
    struct Row {
        int32_t volume, global;
        float gain;
    };
    const Row rows[] = {
        {128, 128, 1.0f},  {64, 128, 0.5f},   {0, 128, 0.0f},     {1, 64, 0.0f},  // 1 x 64 / 128 truncates to 0
        {128, 0, 0.0f},    {100, 100, 78.0f / 128.0f},     {255, 128, 255.0f / 128.0f},
        {3, 127, 2.0f / 128.0f /* 2.97 truncates to 2 */},          {-64, 128, -0.5f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(VoiceGain(r.volume, r.global), r.gain, 1e-4f) << r.volume << " x " << r.global;
    }
    EXPECT_EQ(VoiceGain(128, 128), 1.0f);
    EXPECT_EQ(VoiceGain(64, 128), 0.5f);
}

TEST(VoiceGain, HugeProductsStayWholeNumbersInSinglePrecision) {
    // Both steps are single-precision floats: the largest volumes give
    // 2^31 x 2^31 / 128, truncated, / 128 = 2^48, and the smallest -2^48.
    const int32_t big = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(VoiceGain(big, big), 281474976710656.0f);
    EXPECT_EQ(VoiceGain(big, std::numeric_limits<int32_t>::min()), -281474976710656.0f);
}

TEST(Base64, MatchesTheFilterOutput) {
    EXPECT_EQ(Base64(""), "");
    EXPECT_EQ(Base64("a"), "YQ==");
    EXPECT_EQ(Base64("ab"), "YWI=");
    EXPECT_EQ(Base64("abc"), "YWJj");
    EXPECT_EQ(Base64(std::string("\x00\xff\xfe", 3)), "AP/+");
    // 48 bytes fill one line of 64 characters exactly: the final line feed is dropped.
    const std::string b48 = Base64(std::string(48, 'x'));
    EXPECT_EQ(b48.size(), 64u);
    EXPECT_EQ(b48.find('\n'), std::string::npos);
    // 49 bytes need a second line: the inner line feed stays.
    const std::string b49 = Base64(std::string(49, 'x'));
    ASSERT_EQ(b49.size(), 64u + 1u + 4u);
    EXPECT_EQ(b49[64], '\n');
    EXPECT_EQ(b49.substr(65), "eA==");
}

TEST(UrlEncode, EscapesEverythingButUnreservedCharacters) {
    EXPECT_EQ(UrlEncode("AZaz09-_.~"), "AZaz09-_.~");
    EXPECT_EQ(UrlEncode("+/=\n"), "%2B%2F%3D%0A");
    EXPECT_EQ(UrlEncode("!*'\"();:@&$,?%#[] \r"),
              "%21%2A%27%22%28%29%3B%3A%40%26%24%2C%3F%25%23%5B%5D%20%0D");
    EXPECT_EQ(UrlEncode("\xc3\xa9<>"), "%C3%A9%3C%3E");
    EXPECT_EQ(UrlEncode(""), "");
}

TEST(WebViewAddress, CarriesTheEncodedParameter) {
    EXPECT_EQ(WebViewAddress("http://h/p", "abc"), "http://h/p?a=YWJj");
    EXPECT_EQ(WebViewAddress("http://h/p", ""), "http://h/p?a=");
    EXPECT_EQ(WebViewAddress("http://h/p", nullptr), "http://h/p?a=");
    EXPECT_EQ(WebViewAddress(nullptr, "abc"), "?a=YWJj");
    EXPECT_EQ(WebViewAddress("u", "\xfb\xff"), "u?a=%2B%2F8%3D");  // "+/8="
    const std::string long49 = WebViewAddress("u", std::string(49, 'x').c_str());
    EXPECT_NE(long49.find("%0AeA%3D%3D"), std::string::npos) << long49;
    EXPECT_EQ(long49.find('\n'), std::string::npos);
}

// The address lines keep their words; the encoded parameter is never in them.
TEST(WebViewAddress, LogLinesHideTheParameter) {
    const auto lines = WebViewLogLines("http://h/p", "secret");
    EXPECT_EQ(lines.address, "urlString=http://h/p?a=(parameter of 6 bytes not shown), url=http://h/p "
                             "params=(parameter of 6 bytes not shown)");
    EXPECT_EQ(lines.loaded, "url=http://h/p?a=(parameter of 6 bytes not shown)");
    EXPECT_EQ(WebViewLogLines(nullptr, nullptr).loaded, "url=?a=(parameter of 0 bytes not shown)");
}

TEST(LinkPolicy, OnlyHttpAndHttpsOpenOutside) {
    struct Row {
        const char* uri;
        bool opens;
    };
    const Row rows[] = {
        {"http://example.invalid/", true},
        {"https://example.invalid/a?b=c#d", true},
        {"HTTPS://EXAMPLE.INVALID/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.invalid", false},
        {"ftp://example.invalid/", false},
        {"data:text/html,hi", false},
        {"about:blank", false},
        {"", false},
        {"http:", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"https:example.invalid", false},
        {"-https://example.invalid/", false},
        {" https://example.invalid/", false},
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\n", false},
        {"xhttps://example.invalid/", false},
    };
    for (const Row& r : rows) EXPECT_EQ(OpensOutside(r.uri), r.opens) << "'" << r.uri << "'";
}

TEST(ConfigFolderRules, TemporaryFolderAndIdentifier) {
    EXPECT_EQ(tarvosound::TemporaryFolder("/x/y/"), "/x/y");
    EXPECT_EQ(tarvosound::TemporaryFolder("/x/y//"), "/x/y");
    EXPECT_EQ(tarvosound::TemporaryFolder("/x/y"), "/x/y");
    EXPECT_EQ(tarvosound::TemporaryFolder("/"), "/");
    EXPECT_EQ(tarvosound::TemporaryFolder(nullptr), "/tmp");
    EXPECT_EQ(tarvosound::TemporaryFolder(""), "/tmp");
    EXPECT_EQ(tarvosound::TemporaryFolder("relative"), "/tmp");

    EXPECT_EQ(tarvosound::ProgramIdentifier("/b/Velmora.app/Contents/MacOS/Tarvo70_Original"), "Tarvo70_Original");
    EXPECT_EQ(tarvosound::ProgramIdentifier("b.c"), "b.c");
    EXPECT_EQ(tarvosound::ProgramIdentifier(""), "TarvoSound");
    EXPECT_EQ(tarvosound::ProgramIdentifier("/a/"), "TarvoSound");
}

}  // namespace
