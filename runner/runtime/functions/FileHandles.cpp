/*
 * Gives the built-ins byte-wise binary files and line-oriented text files behind small integer
 * handles. Binary and text files have separate tables, so handle 1 of one is unrelated to handle 1
 * of the other. A routine turns its argument into a slot, reports a message if the slot is not
 * open as needed, and otherwise works on that slot's descriptor or stream. Opening fills a slot
 * once the system open has succeeded; closing frees it even when the close fails. Misuse is
 * reported as a non-fatal error, while failed text writes and end-of-file tests throw.
 */
#include "functions/FileHandles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "functions/FunctionRows.h"
#include "core/RunGlobals.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "core/FileNames.h"

namespace tarvo {
namespace {

constexpr int kHandles = 32;

void report(const std::string& message) { ERROR_SHOW_ACTION(message, false); }

// A stat that fails for another reason, such as a folder that may not be searched, also counts as
// missing.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A handle argument when it lies from 1 to 32; else 0.
int32_t handleOf(const RVALUE& v) {
    // The range is tested on 64 bits, before narrowing: 4294967297 gives 0 and does not wrap round
    // to handle 1.
    const int64_t h = ROUND_INT64(v.real);
    return h >= 1 && h <= kHandles ? static_cast<int32_t>(h) : 0;
}

// ---- Binary files ------------------------------------------------------------

struct BinFile {
    int fd = -1;
    // The file's cursor. Reads and writes pass it to pread and pwrite, which leave the
    // descriptor's own offset alone, so it has to be advanced here.
    int64_t position = 0;
    bool open = false;
};
// Index 0 stays unused, as handleOf gives 0 for a bad handle.
std::array<BinFile, kHandles + 1> g_bin;

// Gives the open slot, or null after reporting the caller's own message; a caller then has only to
// return.
BinFile* bin(const RVALUE& v, const char* message) {
    const int32_t h = handleOf(v);
    if (h == 0 || !g_bin[static_cast<size_t>(h)].open) {
        report(message);
        return nullptr;
    }
    return &g_bin[static_cast<size_t>(h)];
}

constexpr const char* kNotOpened = "File is not opened.";

RVALUE F_FILEBINOPEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const std::string path = FILE_RESOLVE_NAME(a[0].str);
    const int64_t mode = ROUND_INT64(a[1].real);
    // The lowest free handle is taken, so a closed number is handed out again by a later open.
    // With all 32 in use the search stops at 33.
    int32_t h = 1;
    while (h <= kHandles && g_bin[static_cast<size_t>(h)].open) ++h;
    if (h > kHandles) {
        report("Cannot open another file (maximum exceeded).");
        return real(-1);
    }
    // The folder test looks at the name as given, while the message shows the resolved path.
    if (SECURE_MODE && mode != 0 && FILE_NAME_HAS_FOLDER(a[0].str)) {
        report("In secure mode you cannot write file " + path);
        return real(-1);
    }
    // A missing file is created whatever the mode, except in secure mode for
    // a name with a folder part: mode 0 then opens existing files only, as
    // secure mode writes nothing outside the current folder
    // (docs/runner-builtins-b.md).
    const bool create = !exists(path) && !(SECURE_MODE && mode == 0 && FILE_NAME_HAS_FOLDER(a[0].str));
    // A created file opens for reading and writing even with mode 0 or 1; an existing one follows
    // the mode, and any value other than 0 and 1 means both. Nothing is truncated here, so old
    // contents stay.
    const int flags = create ? O_RDWR | O_CREAT : mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
    FILE_WAIT wait;  // a FIFO blocks the open until its other end opens
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    struct stat st;
    // A folder can be opened read-only, so it has to be turned away after the open; the descriptor
    // is closed again to avoid a leak.
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        report("Error opening binary file.");
        return real(-1);
    }
    g_bin[static_cast<size_t>(h)] = BinFile{fd, 0, true};
    return real(h);
}

RVALUE F_FILEBINREWRITE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    BinFile* f = bin(a[0], "Trying to rewrite unopened file.");
    if (!f) return none();
    // Going through the descriptor's link reaches the same file even if it was renamed since, and
    // lets a file opened read-only become writable if its permissions allow.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", f->fd);
    // Reopened for reading and writing, emptied, whatever the mode before.
    const int fd = ::open(link, O_RDWR | O_TRUNC | O_CLOEXEC);
    // The old descriptor is still open at this point, so after a failure the handle goes on
    // working with its old mode and position.
    if (fd < 0) {
        report("Error rewriting file.");
        return none();
    }
    ::close(f->fd);
    f->fd = fd;
    f->position = 0;
    return none();
}

RVALUE F_FILEBINCLOSE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    BinFile* f = bin(a[0], "Trying to close unopened file.");
    if (!f) return none();
    // The slot is cleared after a failed close too: the descriptor must not be used or closed a
    // second time.
    if (::close(f->fd) != 0) report("Error closing file.");
    *f = BinFile{};
    return none();
}

RVALUE F_FILEBINPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    BinFile* f = bin(a[0], kNotOpened);
    return f ? real(static_cast<double>(f->position)) : none();
}

RVALUE F_FILEBINSIZE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    BinFile* f = bin(a[0], kNotOpened);
    if (!f) return none();
    struct stat st;
    // Asks the system each time, so bytes written through this or another handle are counted at
    // once.
    if (::fstat(f->fd, &st) != 0) {
        report("Error retrieving file size.");
        return none();
    }
    return real(static_cast<double>(st.st_size));
}

RVALUE F_FILEBINSEEK(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    BinFile* f = bin(a[0], kNotOpened);
    if (!f) return none();
    const int64_t position = ROUND_INT64(a[1].real);
    // A negative position leaves the old one in place. One beyond the end is accepted: a read
    // there fails, and a write extends a regular file, with zero bytes in the gap.
    if (position < 0)
        report("Error seeking.");
    else
        f->position = position;
    return none();
}

RVALUE F_FILEBINREADBYTE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    BinFile* f = bin(a[0], kNotOpened);
    if (!f) return none();
    unsigned char byte = 0;
    FILE_WAIT wait;
    // At the end of the file pread gives 0, which is reported like any other failure; the position
    // then stays where it was.
    if (::pread(f->fd, &byte, 1, f->position) != 1) {
        report("Error reading byte.");
        return none();
    }
    ++f->position;
    return real(byte);
}

RVALUE F_FILEBINWRITEBYTE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    BinFile* f = bin(a[0], kNotOpened);
    if (!f) return none();
    // Keeps the low eight bits, so 256 writes 0 and -1 writes 255.
    const unsigned char byte = static_cast<unsigned char>(static_cast<uint64_t>(ROUND_INT64(a[1].real)) & 0xFF);
    // Fails for a file opened read-only, as an existing one is with mode 0; the position moves
    // only after a successful write.
    if (::pwrite(f->fd, &byte, 1, f->position) != 1) {
        report("Error writing byte.");
        return none();
    }
    ++f->position;
    return none();
}

// ---- Text files ------------------------------------------------------------

enum TextState { kClosed = 0, kReading = 1, kWriting = 2 };
// Each file reads and writes through its own 256-byte buffer: what another
// handle on the same file sees of the writes is what left the buffer.
constexpr size_t kTextBuffer = 256;
// The stream uses `buffer` until it is closed, so an open slot must stay at its address; the fixed
// static table sees to that.
struct TextFile {
    std::FILE* file = nullptr;
    int state = kClosed;
    char buffer[kTextBuffer];
};
std::array<TextFile, kHandles + 1> g_text;  // index 0: the unnumbered file

// A write or end-of-file test that fails is no message of the built-in: it
// abandons the processing under way, as the run loop's step handling does
// with any failure it catches.
[[noreturn]] void textFileFailed(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

enum class OpenMode { Read, Write, Append };

// Opens index `h` (steps after the handle is chosen); false after a message
// or, reading a missing file, silently.
bool openText(int32_t h, const std::string& name, OpenMode mode) {
    const std::string path = FILE_RESOLVE_NAME(name);
    // Reading has no such limit here; only writing and appending are refused.
    if (mode != OpenMode::Read && SECURE_MODE && FILE_NAME_HAS_FOLDER(name)) {
        report((mode == OpenMode::Write ? "In secure mode you cannot write file " : "In secure mode you cannot append to file ") +
               path);
        return false;
    }
    // The silent case: the numbered built-in then gives -1, and the unnumbered file stays closed.
    if (mode == OpenMode::Read && !exists(path)) return false;
    std::FILE* file = nullptr;
    struct stat st;
    FILE_WAIT wait;  // a FIFO blocks the open until its other end opens
    // Opening a folder for reading could succeed, so folders are kept from fopen and end in the
    // message below. A failed stat goes on to fopen, since writing or appending may create the
    // file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        file = std::fopen(path.c_str(), mode == OpenMode::Read ? "rbe" : mode == OpenMode::Write ? "wbe" : "abe");
    if (!file) {
        report(mode == OpenMode::Read    ? "Error opening file for reading."
               : mode == OpenMode::Write ? "Error opening file for writing."
                                         : "Error opening file for appending.");
        return false;
    }
    TextFile& slot = g_text[static_cast<size_t>(h)];
    slot.file = file;
    slot.state = mode == OpenMode::Read ? kReading : kWriting;
    // Has to come before the first read or write on the stream.
    std::setvbuf(file, slot.buffer, _IOFBF, kTextBuffer);
    return true;
}

// Closes the file and frees its index; false when closing failed.
bool closeFile(TextFile& f) {
    // fclose also writes out what is left in the buffer, so a full disk may show up only here. The
    // stream is gone either way, hence the slot is freed regardless.
    const bool closed = f.file == nullptr || std::fclose(f.file) == 0;
    f.file = nullptr;
    f.state = kClosed;
    return closed;
}

void closeText(TextFile& f) {
    if (!closeFile(f)) report("Error closing file.");
}

template <OpenMode M> RVALUE openNumbered(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t h = 1;
    while (h <= kHandles && g_text[static_cast<size_t>(h)].state != kClosed) ++h;
    if (h > kHandles) {
        report("Cannot open another file (maximum exceeded).");
        return real(-1);
    }
    // When the open fails the slot was not touched, so the same handle is free for the next try.
    return real(openText(h, a[0].str, M) ? h : -1);
}

template <OpenMode M> RVALUE openUnnumbered(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The previous unnumbered file is closed first, even if the new one then cannot be opened. A
    // failure here throws, where file_close reports a message.
    if (!closeFile(g_text[0])) textFileFailed("Cannot close the text file");
    openText(0, a[0].str, M);
    return none();
}

// The numbered file of the argument in `state`, or index 0 for the
// unnumbered built-ins (`numbered` false); null after the message.
std::FILE* textFile(const RVALUE* a, bool numbered, int state, const char* message) {
    const int32_t h = numbered ? handleOf(a[0]) : 0;
    // A numbered call can't reach index 0, the unnumbered file. The state test turns away closed
    // files and those open the other way; a file open for writing cannot be read.
    if ((numbered && h == 0) || g_text[static_cast<size_t>(h)].state != state) {
        report(message);
        return nullptr;
    }
    return g_text[static_cast<size_t>(h)].file;
}

// The characters up to, not including, the next line end. A line longer
// than the language's strings may be (a device without line ends, such as
// /dev/zero) is refused when it reaches the limit: "String too long." and
// the empty string, instead of reading until memory runs out.
std::string readString(std::FILE* f) {
    FILE_WAIT wait;
    std::string s;
    const size_t most = static_cast<size_t>(VALUE_MAX_STRING_LENGTH);
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) {
        if (c == '\r' || c == '\n') {
            // The line end is put back for readLine to consume: without a readln in between, each
            // further string read gives an empty string.
            std::ungetc(c, f);
            break;
        }
        // Tested after the line end, so a line of exactly the greatest length still passes. The
        // character just read is lost and the rest of the line stays unread.
        if (s.size() == most) {
            report("String too long.");
            return {};
        }
        s += static_cast<char>(c);
    }
    return s;
}

// Takes an optional sign, digits with at most one point, and an optional exponent, over the whole
// string. "5." and ".5" pass, "." and "1e" do not. strtod alone would also take "inf", "0x10" or
// the front of "12abc".
bool isNumber(const std::string& s) {
    size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    size_t digits = 0;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k, ++digits;
    if (k < s.size() && s[k] == '.') {
        ++k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k, ++digits;
    }
    if (digits == 0) return false;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        ++k;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        size_t expDigits = 0;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k, ++expDigits;
        if (expDigits == 0) return false;
    }
    return k == s.size();
}

// The next number; false for a failed read (nothing left at the call, or a
// run that is not a number).
bool readReal(std::FILE* f, double& value) {
    FILE_WAIT wait;
    // Stays 0 for a failed read as well, and that 0 is what the built-in returns after its
    // message.
    value = 0;
    int c = std::getc(f);
    // Nothing left at the call is a failure, but blanks followed by the end count as a successful
    // 0. Line ends are blanks too, so a number may be found on a later line.
    if (c == EOF) return false;
    while (c != EOF && c <= 32 && c >= 0) c = std::getc(f);
    if (c == EOF) return true;  // only blanks were left
    std::string run;
    // A run is cut at 255 characters, and what follows stays for the next read.
    while (c != EOF && static_cast<unsigned char>(c) > 32 && run.size() < 255) {
        run += static_cast<char>(c);
        c = std::getc(f);
    }
    if (c != EOF) std::ungetc(c, f);
    // The rejected run has already been consumed, so the next read goes on behind it.
    if (!isNumber(run)) return false;
    value = std::strtod(run.c_str(), nullptr);
    return true;
}

void readLine(std::FILE* f) {
    FILE_WAIT wait;
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) {
        if (c == '\n') return;
        if (c == '\r') {
            // Takes "\r\n" as one line end. After a lone "\r" the character that follows belongs
            // to the next line and is put back.
            const int next = std::getc(f);
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            return;
        }
    }
}

bool atEnd(std::FILE* f) {
    FILE_WAIT wait;
    // The stream's own end flag is set only by a read that hits the end, so one character is tried
    // and put back. This gives true right after the last character was read.
    const int c = std::getc(f);
    if (c == EOF && std::ferror(f)) {
        std::clearerr(f);
        textFileFailed("Cannot read the text file");
    }
    if (c == EOF) return true;
    std::ungetc(c, f);
    return false;
}

constexpr const char* kNotReading = "File is not opened for reading.";
constexpr const char* kNotReadingUnnumbered = "File not opened for reading.";
constexpr const char* kNotWriting = "File not opened for writing.";

template <bool Numbered> RVALUE readStringRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::FILE* f = textFile(a, Numbered, kReading, Numbered ? kNotReading : kNotReadingUnnumbered);
    if (!f) return none();
    RVALUE result = RVALUE::String(readString(f));
    // What was read before the error is still returned; clearing the flag keeps a later call from
    // reporting the same error again.
    if (std::ferror(f)) {
        std::clearerr(f);
        report("Error reading string.");
    }
    return result;
}

template <bool Numbered> RVALUE readRealRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::FILE* f = textFile(a, Numbered, kReading, Numbered ? kNotReading : kNotReadingUnnumbered);
    if (!f) return none();
    double value = 0;
    // "Error reading read." is the unnumbered file's message as the runner has it.
    if (!readReal(f, value)) report(Numbered ? "Error reading real." : "Error reading read.");
    return real(value);
}

template <bool Numbered> RVALUE readLineRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (std::FILE* f = textFile(a, Numbered, kReading, Numbered ? kNotReading : kNotReadingUnnumbered)) {
        readLine(f);
        if (std::ferror(f)) {
            std::clearerr(f);
            report("Error reading line.");
        }
    }
    return none();
}

template <bool Numbered> RVALUE eofRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    std::FILE* f = textFile(a, Numbered, kReading, kNotReading);
    return f ? real(atEnd(f) ? 1 : 0) : none();
}

[[noreturn]] void writeFailed(std::FILE* f) {
    std::clearerr(f);
    textFileFailed("Cannot write the text file");
}

// The text argument: the second for the numbered built-ins, the first for the unnumbered.
template <bool Numbered> RVALUE writeStringRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (std::FILE* f = textFile(a, Numbered, kWriting, kNotWriting)) {
        const std::string& text = a[Numbered ? 1 : 0].str;
        // Success may only mean that the text reached the buffer; a disk error can surface at a
        // later write or at the close.
        if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) writeFailed(f);
    }
    return none();
}

template <bool Numbered> RVALUE writeRealRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (std::FILE* f = textFile(a, Numbered, kWriting, kNotWriting))
        if (std::fprintf(f, " %.4f", a[Numbered ? 1 : 0].real) < 0) writeFailed(f);
    return none();
}

template <bool Numbered> RVALUE writeLineRoutine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (std::FILE* f = textFile(a, Numbered, kWriting, kNotWriting))
        if (std::fputc('\n', f) == EOF) writeFailed(f);
    return none();
}

RVALUE F_FILETEXTCLOSE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int64_t h = ROUND_INT64(a[0].real);
    // Only a number outside 1 to 32 is reported; closing a free handle within the range does
    // nothing, unlike file_bin_close, which reports it.
    if (h < 1 || h > kHandles) {
        report("Trying to close unexisting text file.");
        return none();
    }
    TextFile& f = g_text[static_cast<size_t>(h)];
    if (f.state != kClosed) closeText(f);
    return none();
}

RVALUE F_FILECLOSE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    if (g_text[0].state != kClosed) closeText(g_text[0]);
    return none();
}

}  // namespace

// Built at the first call and then shared. The numbered and unnumbered text built-ins are two
// instances of the same templates; the last value in a row matches how many arguments its routine
// reads.
const std::vector<FileFunctionRow>& FILE_HANDLE_ROWS() {
    static const std::vector<FileFunctionRow> rows = {
        {"file_bin_open", F_FILEBINOPEN, 2},
        {"file_bin_rewrite", F_FILEBINREWRITE, 1},
        {"file_bin_close", F_FILEBINCLOSE, 1},
        {"file_bin_position", F_FILEBINPOSITION, 1},
        {"file_bin_size", F_FILEBINSIZE, 1},
        {"file_bin_seek", F_FILEBINSEEK, 2},
        {"file_bin_read_byte", F_FILEBINREADBYTE, 1},
        {"file_bin_write_byte", F_FILEBINWRITEBYTE, 2},

        {"file_text_open_read", openNumbered<OpenMode::Read>, 1},
        {"file_text_open_write", openNumbered<OpenMode::Write>, 1},
        {"file_text_open_append", openNumbered<OpenMode::Append>, 1},
        {"file_text_close", F_FILETEXTCLOSE, 1},
        {"file_text_read_string", readStringRoutine<true>, 1},
        {"file_text_read_real", readRealRoutine<true>, 1},
        {"file_text_readln", readLineRoutine<true>, 1},
        {"file_text_eof", eofRoutine<true>, 1},
        {"file_text_write_string", writeStringRoutine<true>, 2},
        {"file_text_write_real", writeRealRoutine<true>, 2},
        {"file_text_writeln", writeLineRoutine<true>, 1},

        {"file_open_read", openUnnumbered<OpenMode::Read>, 1},
        {"file_open_write", openUnnumbered<OpenMode::Write>, 1},
        {"file_open_append", openUnnumbered<OpenMode::Append>, 1},
        {"file_close", F_FILECLOSE, 0},
        {"file_read_string", readStringRoutine<false>, 0},
        {"file_read_real", readRealRoutine<false>, 0},
        {"file_readln", readLineRoutine<false>, 0},
        {"file_eof", eofRoutine<false>, 0},
        {"file_write_string", writeStringRoutine<false>, 1},
        {"file_write_real", writeRealRoutine<false>, 1},
        {"file_writeln", writeLineRoutine<false>, 0},
    };
    return rows;
}

// Closes what is still open without any message and makes every handle free again.
void INITBINFILES() {
    for (auto& f : g_bin)
        if (f.open) ::close(f.fd);
    g_bin.fill(BinFile{});
}

// Covers the unnumbered file too. Closing writes out buffered text, and a failure to do so goes
// unreported here.
void INITTEXTFILES() {
    for (auto& f : g_text) closeFile(f);
}

}  // namespace tarvo
