// Localisation table: files written with the table writer, read for each
// language; damaged files leave the table empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tablewriter/TableWriter.h"
#include "vgm/LocalizationTable.h"
#include "vrtkit/FakeGame.h"

using namespace vgm;
using namespace tablewriter;

namespace {

// GetString gives a pointer to zero-terminated text. Building a string from it needs a non-null
// pointer, which holds for unknown ids too: they give an empty text.
std::u32string Text(const LocalizationTable& t, int32_t id) { return t.GetString(id); }

// Directory: "french" (lower case, first), "English", "French"; the lower-case
// entry's block is the one that follows the directory.
Bytes ThreeBlocks() {
    // The first block has a text of its own, "lower", so a test can tell the fallback block from a
    // real match. The lower-case name also shows that names are compared with case: a loose
    // comparison would take it for French.
    return WriteLocalization(5, {{u"french", {{0, u"lower"}}},
                                 {u"English", {{0, u"Start"}, {2, u"Quit"}}},
                                 {u"French", {{0, u"Jouer"}, {2, u"Quitter"}}}});
}

TEST(Localization, LanguageChoosesItsBlock) {
    struct Row {
        int language;
        const char* name;
        std::u32string text0;
    };
    // Numbers outside the known languages, here 9 and -1, are named English. Known languages that
    // the file lacks still parse without an error.
    const Row rows[] = {
        {0, "English", U"Start"},  {1, "French", U"Jouer"},   {9, "English", U"Start"}, {-1, "English", U"Start"},
        {5, "German", U"lower"},  // missing: the block after the directory
        {2, "Brazilian", U"lower"}, {3, "Spanish", U"lower"}, {4, "Russian", U"lower"},   {6, "Polish", U"lower"},
    };
    const Bytes file = ThreeBlocks();
    for (const Row& r : rows) {
        EXPECT_STREQ(GetLanguageName(r.language), r.name);
        LocalizationTable t;
        t.Initialize();
        ASSERT_EQ(t.Parse(file.data(), file.size(), GetLanguageName(r.language)), PE_NOERROR) << r.language;
        EXPECT_EQ(Text(t, 0), r.text0) << r.language;
        // The count is the number of ids stated in the file, not the number of texts: the English
        // block fills only 2 of 5.
        EXPECT_EQ(t.GetTextIdCount(), 5u);
    }
}

TEST(Localization, TextRecords) {
    Bytes file;
    AppendU32(file, 6);  // text ids 0..5
    AppendU32(file, 1);
    // Name lengths are in bytes: seven characters of two bytes each.
    AppendU32(file, 14);
    AppendUtf16(file, u"English");
    // The block starts right after the directory, at byte 30: two header words (8), the name's
    // length (4), the name (14) and this offset (4).
    AppendU32(file, 8 + 4 + 14 + 4);
    AppendU32(file, 0x12345678);  // skipped
    // A record is the id, the length in bytes and the text, with no terminating zero in the file.
    const auto record = [&file](uint32_t id, const std::u16string& text) {
        AppendU32(file, id);
        AppendU32(file, static_cast<uint32_t>(text.size() * 2));
        AppendUtf16(file, text);
    };
    record(0, u"abc");                   // 6 bytes: three characters
    record(1, u"");                      // no text
    record(2, u"\xD83D\xDE00\x00E9");   // surrogate pair stays two characters
    record(3, u"first");
    record(3, u"again");                 // the last text of an id holds
    record(6, u"beyond the ids");        // read and dropped
    // Comes after the dropped id 6 to show that reading goes on behind it.
    record(4, u"four");
    // The marker stands where the next id would be and ends the block, so id 5 below stays empty.
    AppendU32(file, kLocalizationEndMarker);
    record(5, u"after the marker");

    LocalizationTable t;
    ASSERT_EQ(t.Parse(file.data(), file.size(), "English"), PE_NOERROR);
    EXPECT_EQ(Text(t, 0), U"abc");
    EXPECT_EQ(t.GetString(0)[3], U'\0');
    // An empty text and a missing one both read as an empty string and never as null.
    ASSERT_NE(t.GetString(1), nullptr);
    EXPECT_EQ(Text(t, 1), U"");
    EXPECT_FALSE(t.HasText(1));
    EXPECT_EQ(Text(t, 2), (std::u32string{0xD83D, 0xDE00, 0xE9}));
    EXPECT_EQ(Text(t, 3), U"again");
    EXPECT_EQ(Text(t, 4), U"four");
    EXPECT_EQ(Text(t, 5), U"");
    for (int32_t id : {6, -1, 1 << 30}) EXPECT_EQ(Text(t, id), U"") << id;

    // Narrowing keeps the low 8 bits of each character.
    EXPECT_EQ(NarrowWideText(t.GetString(2)), std::string("\x3D\x00\xE9", 3));
    // U+0141 keeps only its low byte 0x41, which is 'A'.
    EXPECT_EQ(NarrowWideText(U"A\u0141z"), "AAz");

    // As a runtime value.
    vrtkit::FakeGame game;
    vrt::ScopedHandle value;
    t.MakeStringValue(value.get(), 3);
    ASSERT_EQ(value->GetType(), vrt::kString);
    EXPECT_EQ(*value->GetString(), U"again");
}

TEST(Localization, DamagedFilesLeaveTheTableEmpty) {
    const Bytes good = ThreeBlocks();
    for (size_t n = 0; n < good.size(); ++n) {
        LocalizationTable t;
        // Only some error is asked for, because the kind depends on where the cut falls.
        ASSERT_NE(t.Parse(good.data(), n, "French"), PE_NOERROR) << n;
        ASSERT_EQ(t.GetTextIdCount(), 0u);
    }
    const auto patched = [&good](size_t at, uint32_t v) {
        Bytes b = good, word;
        AppendU32(word, v);
        std::copy(word.begin(), word.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    // Offsets in ThreeBlocks: T 0, L 4, "french" length 8, its block offset 8+4+12.
    const size_t englishLength = 8 + 4 + 12 + 4;
    // The English entry starts at byte 28 with its name length; 4 bytes of length and 14 of name
    // later, its block offset is at 46.
    const size_t englishOffset = englishLength + 4 + 14;
    struct Bad {
        const char* what;
        Bytes bytes;
        PResult expected;
    };
    // An offset one past the file's size is corrupt, while one equal to it is allowed but leaves
    // nothing to read. The length 0x7FFFFFFE is even, so it passes the test for odd lengths and
    // fails on size.
    const Bad bads[] = {
        {"too many text ids", patched(0, kMaxTextIds + 1), PE_CORRUPT_DATA},
        {"odd name length", patched(8, 11), PE_CORRUPT_DATA},
        {"block outside the file", patched(englishOffset, static_cast<uint32_t>(good.size() + 1)), PE_CORRUPT_DATA},
        {"block at the very end", patched(englishOffset, static_cast<uint32_t>(good.size())), PE_INSUFFICIENT_DATA},
        {"absurd language count", patched(4, 0xFFFFFFFFu), PE_NOERROR},  // the match comes first
        {"name past the end", patched(englishLength, 0x7FFFFFFE), PE_INSUFFICIENT_DATA},
    };
    for (const Bad& b : bads) {
        LocalizationTable t;
        EXPECT_EQ(t.Parse(b.bytes.data(), b.bytes.size(), "English"), b.expected) << b.what;
        if (b.expected != PE_NOERROR) {
            EXPECT_EQ(t.GetTextIdCount(), 0u) << b.what;
        }
    }
    // An odd text length, and a block without its end marker.
    Bytes odd = WriteLocalization(2, {{u"English", {{0, u"ab"}}}});
    // Counted from the end: the marker (4), the text "ab" (4) and the length word (4). Its low
    // byte comes first, so the length changes from 4 to 3.
    odd[odd.size() - 4 - 4 - 4] = 3;
    LocalizationTable t;
    EXPECT_EQ(t.Parse(odd.data(), odd.size(), "English"), PE_CORRUPT_DATA);
    Bytes unended = WriteLocalization(2, {{u"English", {{0, u"ab"}}}});
    // Drops the last four bytes, which are the end marker; the text itself is still complete.
    unended.resize(unended.size() - 4);
    EXPECT_EQ(t.Parse(unended.data(), unended.size(), "English"), PE_INSUFFICIENT_DATA);
    EXPECT_EQ(Text(t, 0), U"");
}

TEST(Localization, LoadReadsTheDataFile) {
    const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / "texts";
    std::string error;
    ASSERT_TRUE(WriteSampleSet(dir.string(), &error)) << error;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    LocalizationTable french, missing;
    EXPECT_EQ(french.Load(kLocalizationFile, 1), PE_NOERROR);
    EXPECT_EQ(missing.Load("velmora_nothing.bin", 0), PE_FILE_MISSING);
    std::filesystem::current_path(previous);
    // The sample texts leave a gap at id 2, so it reads as empty while id 3 has its text.
    EXPECT_EQ(Text(french, 3), U"Quitter");
    EXPECT_EQ(Text(french, 2), U"");
    EXPECT_EQ(missing.GetTextIdCount(), 0u);
}

}  // namespace
