// Every text of the game in the player's language, by numeric text id, read
// once at start-up from "velmora_localization.bin" and unchanged afterwards.
// Texts are wide strings of 32-bit characters, NUL-terminated; the file's
// UTF-16 code units are widened one unit per character (a surrogate pair
// stays two characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"

namespace vrt {
struct ValueHandle;
}

namespace vgm {

inline constexpr const char* kLocalizationFile = "velmora_localization.bin";
// Ends a language block in the place of a text id.
inline constexpr uint32_t kLocalizationEndMarker = 0xDEADBEEFu;
// Largest text-id count a table may declare (the game uses a few thousand);
// a larger one is refused rather than allocated.
inline constexpr uint32_t kMaxTextIds = 1u << 20;

// Name of a configured language index: 1 "French", 2 "Brazilian", 3 "Spanish",
// 4 "Russian", 5 "German", 6 "Polish"; 0 and every other value "English".
const char* GetLanguageName(int languageIndex);

// Narrows a wide text to bytes by keeping the low 8 bits of each character
// (no encoding conversion), up to its NUL.
std::string NarrowWideText(const char32_t* text);

class LocalizationTable {
public:
    LocalizationTable() = default;
    ~LocalizationTable() = default;
    LocalizationTable(const LocalizationTable&) = delete;
    LocalizationTable& operator=(const LocalizationTable&) = delete;

    // Preparation hook called before loading; nothing to prepare.
    void Initialize() {}

    // Fills the table with the texts of the named language from "GL/<name>"
    // (archive first, then disk). A language the directory lacks reads the
    // block that follows the directory. PE_FILE_MISSING, PE_INSUFFICIENT_DATA
    // (the file ends early, or a block without its end marker) or
    // PE_CORRUPT_DATA (odd byte length, a block offset outside the file, too
    // many text ids) leave the table empty.
    PResult Load(const char* fileName, int languageIndex);
    PResult Parse(const uint8_t* data, size_t size, const char* languageName);

    // The text of an id: a static empty text when the id has none or lies
    // outside 0 .. count - 1; never null. Valid while the table lives.
    const char32_t* GetString(int32_t id) const;
    // The text of an id as a string value of the runtime.
    void MakeStringValue(vrt::ValueHandle& out, int32_t id) const;

    uint32_t GetTextIdCount() const { return static_cast<uint32_t>(offsets_.size()); }
    bool HasText(int32_t id) const;

private:
    void Clear();

    // Offset of each id's text in chars_ (0: no text; chars_[0] is the
    // shared empty text).
    std::vector<uint32_t> offsets_;
    std::vector<char32_t> chars_;
};

}  // namespace vgm
