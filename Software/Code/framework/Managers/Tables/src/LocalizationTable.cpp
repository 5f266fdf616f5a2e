/*
 * Reads one language's texts out of a multi-language file into a single character pool and looks
 * them up by id. Load turns the language index into a name, and Parse finds that name in the
 * file's directory, jumps to its block and collects the texts up to the end marker. An array of
 * offsets leads from each id into the pool, with offset 0 kept for ids without text. The table is
 * cleared before parsing and filled only on success, so text pointers obtained earlier do not
 * outlive a new load.
 */
#include "vgm/LocalizationTable.h"

#include <cstring>

#include "vgm/DataFiles.h"
#include "vrt/ByteStream.h"
#include "vrt/Value.h"
#include "kxplat/QuotedInput.h"

namespace vgm {
namespace {

// Has static storage, so it can be returned even while the table is empty and its pool holds
// nothing.
const char32_t kEmptyText[1] = {0};

PResult Refuse(PResult code, const char* why) {
    PTTYCallback::Printf(PLOG_ERROR, "LocalizationTable::Load - %s\n", why);
    return code;
}

PResult Truncated() { return Refuse(PE_INSUFFICIENT_DATA, "table ends early"); }

// Bounded little-endian reads over the file's bytes.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Relies on position_ never exceeding size_; otherwise the unsigned subtraction would wrap and
    // every read would seem to fit.
    bool Has(uint64_t n) const { return n <= size_ - position_; }
    bool U32(uint32_t& v) {
        if (!Has(4)) return false;
        vrt::ByteStream in(data_ + position_, 4);
        position_ += 4;
        return in.ReadU32(v);
    }
    // n / 2 UTF-16 code units, each widened to one character.
    void Units(char32_t* out, uint32_t n) {
        // Makes no bounds test, so the caller first confirms n with Has and refuses an odd n. The
        // low byte comes first: bytes 0x41 0x04 give the character 0x0441.
        for (uint32_t i = 0; i < n / 2; ++i, position_ += 2)
            out[i] = static_cast<char32_t>(data_[position_] | (data_[position_ + 1] << 8));
    }
    // Seek and Skip do not test their target either; Parse compares it with the file's size or the
    // bytes left beforehand.
    void Seek(size_t position) { position_ = position; }
    void Skip(uint32_t n) { position_ += n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace

const char* GetLanguageName(int languageIndex) {
    static const char* const kNames[] = {"English", "French", "Brazilian", "Spanish", "Russian", "German", "Polish"};
    return languageIndex >= 0 && languageIndex < 7 ? kNames[languageIndex] : kNames[0];
}

std::string NarrowWideText(const char32_t* text) {
    std::string out;
    // Different characters can narrow to the same byte: 0x0141 and 0x0041 both become 'A'. The
    // pointer must not be null.
    for (; *text != 0; ++text) out.push_back(static_cast<char>(static_cast<uint32_t>(*text) & 0xFF));
    return out;
}

void LocalizationTable::Clear() {
    offsets_.clear();
    offsets_.shrink_to_fit();
    chars_.clear();
    chars_.shrink_to_fit();
}

PResult LocalizationTable::Load(const char* fileName, int languageIndex) {
    const char* language = GetLanguageName(languageIndex);
    const PResult result =
        ParseDataFile(fileName, [this, language](const uint8_t* data, size_t size) { return Parse(data, size, language); });
    if (result == PE_FILE_MISSING) {
        // Parse clears the table itself but is not reached when the file is missing, so the old
        // texts are dropped here.
        Clear();
        PTTYCallback::Printf(PLOG_ERROR, "LocalizationTable::Load - %s not found\n", kxplat::QuotedName(fileName).c_str());
    }
    return result;
}

PResult LocalizationTable::Parse(const uint8_t* data, size_t size, const char* languageName) {
    Clear();
    Reader in(data, size);
    uint32_t textIds = 0, languages = 0;
    if (!in.U32(textIds) || !in.U32(languages)) return Truncated();
    // Refused before the offsets vector below is sized from this number.
    if (textIds > kMaxTextIds) return Refuse(PE_CORRUPT_DATA, "too many text ids");

    // Directory: the first entry whose narrowed name equals the language name
    // moves the reading to its block; without one, reading goes on after the
    // directory.
    std::vector<char32_t> name;
    for (uint32_t i = 0; i < languages; ++i) {
        uint32_t n = 0, blockOffset = 0;
        if (!in.U32(n)) return Truncated();
        if (n % 2 != 0) return Refuse(PE_CORRUPT_DATA, "odd language name length");
        if (!in.Has(n)) return Truncated();
        // The extra character stays 0 and terminates the name for NarrowWideText.
        name.assign(n / 2 + 1, 0);
        in.Units(name.data(), n);
        if (!in.U32(blockOffset)) return Truncated();
        if (std::strcmp(NarrowWideText(name.data()).c_str(), languageName) == 0) {
            // The offset counts from the start of the file. One equal to the size passes here and
            // fails at the next read as a table that ends early.
            if (blockOffset > size) return Refuse(PE_CORRUPT_DATA, "language block outside the file");
            in.Seek(blockOffset);
            break;
        }
    }

    std::vector<uint32_t> offsets(textIds, 0);
    // The pool starts with one NUL, so the first text begins at 1 and no stored text can have
    // offset 0.
    std::vector<char32_t> chars(1, 0);
    uint32_t skipped = 0;
    // One word precedes the entries of a block; it is read so that the next word is the first text
    // id.
    if (!in.U32(skipped)) return Truncated();
    for (;;) {
        uint32_t id = 0, n = 0;
        if (!in.U32(id)) return Truncated();
        if (id == kLocalizationEndMarker) break;
        if (!in.U32(n)) return Truncated();
        if (n % 2 != 0) return Refuse(PE_CORRUPT_DATA, "odd text length");
        if (!in.Has(n)) return Truncated();
        // An empty entry stores nothing, so after an earlier text for the same id that earlier
        // text stays.
        if (n == 0) continue;
        if (id >= textIds) {  // read and dropped
            in.Skip(n);
            continue;
        }
        // Offsets are stored in 32 bits, so the pool may not grow beyond what they can address.
        if (chars.size() + n / 2 + 1 > UINT32_MAX) return Refuse(PE_CORRUPT_DATA, "texts too large");
        const size_t start = chars.size();
        // Adds room for the text and a NUL. With n = 4 as the first text, start is 1, the pool
        // grows from 1 to 4 characters, and the next text starts at 4.
        chars.resize(start + n / 2 + 1, 0);
        in.Units(chars.data() + start, n);
        offsets[id] = static_cast<uint32_t>(start);  // a repeated id keeps its last text
    }
    offsets_ = std::move(offsets);
    chars_ = std::move(chars);
    return PE_NOERROR;
}

const char32_t* LocalizationTable::GetString(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= offsets_.size()) return kEmptyText;
    return offsets_[static_cast<size_t>(id)] != 0 ? chars_.data() + offsets_[static_cast<size_t>(id)] : kEmptyText;
}

bool LocalizationTable::HasText(int32_t id) const {
    return id >= 0 && static_cast<size_t>(id) < offsets_.size() && offsets_[static_cast<size_t>(id)] != 0;
}

// Going through GetString means an id without text yields a value made from the empty text instead
// of a null pointer.
void LocalizationTable::MakeStringValue(vrt::ValueHandle& out, int32_t id) const {
    vrt::MakeStringValueFromChars(out, GetString(id));
}

}  // namespace vgm
