// Engine byte streams and the path helpers of the stream unit.
#include "Kavex/Serialization/PStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <new>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PPlatform.h"

namespace Kavex::PSerialization {

// Frees the block only when the array owns it. The zero count word also clears the borrowed bit,
// so the array ends empty and a second call does nothing.
void PStreamByteArray::release() {
    if (data && owned()) PMemory::Free(data);
    data = nullptr;
    countWord = 0;
}

// ---------------------------------------------------------------------------
// PStream

PStream::~PStream() { PMemory::Free(m_path); }

// The new copy is finished before the old path is freed, so path may point into m_path, and a
// failed allocation leaves the old path in place. Null clears the path.
bool PStream::setPath(const char* path) {
    char* copy = nullptr;
    if (path) {
        size_t n = std::strlen(path);
        copy = static_cast<char*>(PMemory::Allocate(static_cast<uint32_t>(n + 1), 2));
        if (!copy) return false;
        std::memcpy(copy, path, n + 1);
    }
    PMemory::Free(m_path);
    m_path = copy;
    return true;
}

// Returns the last separator itself, not the character behind it, and null when there is none.
// SplitPath adds one to reach the name; GetDirectory cuts at the separator.
const char* PStream::FindFileNameStart(const char* path) {
    if (!path) return nullptr;
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    if (!slash) return back;
    if (!back) return slash;
    return slash > back ? slash : back;
}

const char* PStream::FindFirstSeparator(const char* path) {
    if (!path) return nullptr;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') return p;
    return nullptr;
}

// Appends to directory instead of replacing it: "a/b/c.txt" adds "a/b" and returns a pointer to
// "c.txt" inside path. Without a separator directory is left alone and the whole path is the name.
const char* PStream::SplitPath(std::string& directory, const char* path) {
    if (!path) return nullptr;
    const char* sep = FindFileNameStart(path);
    if (!sep) return path;
    directory.append(path, static_cast<size_t>(sep - path));
    return sep + 1;
}

// GCC 12 at -O3 reports -Wrestrict for the string assignments below: a false
// report of its inlined replace (a copy of impossible length at negative
// offsets); the strings are a local and a stack buffer or a literal, which
// cannot overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// A ':' anywhere in the path is what marks it as absolute. Every other path, null included, gets
// the working directory (or "." when that cannot be had) and a backslash in front. The result is
// not normalized.
PResult PStream::MakeAbsolutePath(std::string& out, const char* path) {
    std::string result;
    if (!path || !std::strchr(path, ':')) {
        char buffer[1024];
        if (PPlatform::GetWorkingDirectory(buffer, sizeof buffer) == PE_NOERROR)
            result = buffer;
        else
            result = ".";
        result += '\\';
    }
    if (path) result += path;
    out = result;
    return kResultOk;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

PResult PStream::ClearPath(const char* path, std::string& out) {
    if (!path) return kResultNullPointer;
    out.clear();
    return kResultOk;
}

// Cuts at the last dot, so "a/b.tar.gz" gives "a/b.tar"; a path without a dot is copied whole.
PResult PStream::RemoveExtension(const char* path, std::string& out) {
    if (!path) return kResultNullPointer;
    const char* dot = std::strrchr(path, '.');
    out.assign(path, dot ? static_cast<size_t>(dot - path) : std::strlen(path));
    return kResultOk;
}

// The result has no separator at its end: "a/b.txt" gives "a". A path without a separator comes
// back whole, not empty.
PResult PStream::GetDirectory(const char* path, std::string& out) {
    if (!path) return kResultNullPointer;
    const char* sep = FindFileNameStart(path);
    out.assign(path, sep ? static_cast<size_t>(sep - path) : std::strlen(path));
    return kResultOk;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Position of a "/.." segment (followed by '/' or the end) at or after from.
size_t findDotDot(const std::string& s, size_t from) {
    // In "a/..b/.." the match at 1 is passed over because 'b' follows the dots, and the one at 5
    // counts because it ends the string.
    for (size_t i = s.find("/..", from); i != std::string::npos; i = s.find("/..", i + 1))
        if (i + 3 == s.size() || s[i + 3] == '/') return i;
    return std::string::npos;
}

// Characters are translated first and segments removed afterwards, so escaped slashes and dots
// take part in the clean-up. out is written only on success.
PResult normalize(const char* path, std::string& out) {
    std::string head, s;
    const char* p = path;
    // A leading double backslash, with or without "?\", is set aside in head. Left in the text it
    // would become "//" and be collapsed to one slash.
    if (p[0] == '\\' && p[1] == '\\') {
        head = "\\\\";
        p += 2;
        if (p[0] == '?' && p[1] == '\\') {
            head += "?\\";
            p += 2;
        }
    }
    for (; *p; ++p) {
        // The checks of p[1] and p[2] keep a cut escape such as "%4" from reading past the
        // terminator; it is copied as it stands. "%41" gives 4 * 16 + 1 = 65, the letter A.
        if (*p == '%' && p[1] && p[2] && hexValue(p[1]) >= 0 && hexValue(p[2]) >= 0) {
            s += static_cast<char>(hexValue(p[1]) * 16 + hexValue(p[2]));
            p += 2;
        } else if (*p == '\\') {
            s += '/';
        } else if (*p == '|') {
            s += ':';
        } else {
            s += *p;
        }
    }
    // Removing one slash and searching again handles runs of any length: "a///b" becomes "a//b",
    // then "a/b".
    for (size_t i; (i = s.find("//")) != std::string::npos;) s.erase(i, 1);
    for (size_t i; (i = s.find("/./")) != std::string::npos;) s.erase(i, 2);

    // Everything through the first colon is kept apart, so ".." cannot remove it: "C:/a" splits
    // into "C:" and "/a".
    size_t colon = s.find(':');
    std::string prefix = colon == std::string::npos ? std::string() : s.substr(0, colon + 1);
    std::string rest = colon == std::string::npos ? s : s.substr(colon + 1);
    if (rest.compare(0, 2, "./") == 0) rest.erase(0, 2);

    bool drive = prefix.size() == 2 && std::isalpha(static_cast<unsigned char>(prefix[0]));
    if (drive) {
        // For "/a/../b", i is 2 and prev is 0, so five characters go and "/b" is left. A ".." with
        // no separator before it would climb out of the drive and fails the whole call.
        for (size_t i; (i = findDotDot(rest, 0)) != std::string::npos;) {
            size_t prev = i == 0 ? std::string::npos : rest.rfind('/', i - 1);
            if (prev == std::string::npos) return kResultCorruptData;
            rest.erase(prev, i + 3 - prev);
        }
    } else if (rest.compare(0, 3, "../") != 0) {
        // Searching from 1 leaves a "/.." at the very front in place and keeps i - 1 from
        // wrapping. In "a/../b" there is no separator before i = 1, so the first five characters
        // go and "b" remains.
        for (size_t from = 1;;) {
            size_t i = findDotDot(rest, from);
            if (i == std::string::npos) break;
            size_t prev = rest.rfind('/', i - 1);
            if (prev == std::string::npos) {
                size_t end = i + 3;
                if (end < rest.size() && rest[end] == '/') ++end;
                rest.erase(0, end);
                from = 1;
            } else {
                rest.erase(prev, i + 3 - prev);
                from = prev == 0 ? 1 : prev;
            }
        }
    } else {
        // Climbs at the front have nothing to cancel and stay: "../../b" is unchanged, while
        // "../a/../b" becomes "../b".
        for (size_t from = 0;;) {
            size_t i = findDotDot(rest, from);
            if (i == std::string::npos) break;
            size_t prev = i == 0 ? std::string::npos : rest.rfind('/', i - 1);
            if (prev == std::string::npos) {
                from = i + 3;
                continue;
            }
            // A ".." segment before it is kept (leading climbs).
            std::string seg = rest.substr(prev + 1, i - prev - 1);
            if (seg == "..") {
                from = i + 3;
                continue;
            }
            rest.erase(prev, i + 3 - prev);
            from = 0;
        }
    }
    s = head + prefix + rest;
    if (!s.empty() && s.back() == '/') s.pop_back();
    out = s;
    return kResultOk;
}

}  // namespace

// The result is complete before buffer is written, so buffer may be path itself. It needs room for
// the length of path plus the terminator.
PResult PStream::NormalizePathInPlace(const char* path, char* buffer) {
    if (!path || !buffer) return kResultNullPointer;
    std::string out;
    PResult r = normalize(path, out);
    if (r != kResultOk) return r;
    std::memcpy(buffer, out.c_str(), out.size() + 1);  // never longer than the path
    return kResultOk;
}

PResult PStream::NormalizePath(const char* path, std::string& out) {
    if (!path) return kResultNullPointer;
    return normalize(path, out);
}

// Joining before normalizing lets ".." in name cancel parts of directory: "../x" under "a/b" gives
// "a/x". A null part is left out together with the slash.
PResult PStream::JoinPath(const char* name, const char* directory, std::string& out) {
    std::string joined;
    if (directory) joined += directory;
    if (directory && name) joined += '/';
    if (name) joined += name;
    return NormalizePath(joined.c_str(), out);
}

// The last component of baseFile is taken as a file name and dropped. For "a/b/c.txt" against
// "a/d/e.txt" the common part is "a/", the remaining "d/" gives one "../", and the result is
// "../b/c.txt".
bool PStream::MakeRelativePath(const char* path, const char* baseFile, std::string& out) {
    if (!path) return false;
    if (!baseFile) {
        out = path;
        return true;
    }
    std::string p, b;
    if (normalize(path, p) != kResultOk || normalize(baseFile, b) != kResultOk || p.empty() || b.empty())
        return false;
    size_t lastSep = b.find_last_of('/');
    if (lastSep == std::string::npos) {
        out = p;
        return true;
    }
    std::string dir = b.substr(0, lastSep + 1);
    size_t i = 0, j = 0;
    for (;;) {
        size_t pe = p.find('/', i), de = dir.find('/', j);
        if (pe == std::string::npos || de == std::string::npos) break;
        // Whole components are compared without regard to case. The last component of p has no
        // slash behind it, so it never counts as common.
        if (pe - i != de - j || strncasecmp(p.c_str() + i, dir.c_str() + j, pe - i) != 0) break;
        i = pe + 1;
        j = de + 1;
    }
    std::string result;
    for (size_t k = j; k < dir.size(); ++k)
        if (dir[k] == '/') result += "../";
    result += p.substr(i);
    out = result;
    return true;
}

bool PStream::MakeRelativeToDirectory(const char* directory, const char* path, std::string& out) {
    if (!path) return false;
    if (!directory) {
        out = path;
        return true;
    }
    // The added name only stands in for a file: MakeRelativePath drops it and keeps the directory.
    std::string base = std::string(directory) + "/a";
    return MakeRelativePath(path, base.c_str(), out);
}

// ---------------------------------------------------------------------------
// Readers and writers

uint32_t PStreamReader::read(void* buffer, uint32_t length) {
    // The position moves here and not in readBytes, so an implementation of readBytes must leave
    // m_position alone or the bytes count twice.
    uint32_t n = readBytes(buffer, length);
    m_position += n;
    return n;
}

PResult PStreamReader::readExact(void* buffer, uint32_t length) {
    // A short read fails but has still moved the position by n, so a caller cannot simply try
    // again from the old place.
    uint32_t n = readBytes(buffer, length);
    m_position += n;
    return n == length ? kResultOk : kResultUnspecified;
}

uint64_t PStreamReader::bytesRemaining() const {
    if (m_size == kUnknownSize) return kUnknownRemaining;
    return m_size >= m_position ? m_size - m_position : 0;
}

// The result is the offset moved, as an unsigned value: -4 comes back as 4294967292. Zero means no
// move, either asked for or refused.
uint32_t PStreamReader::skip(int32_t offset) {
    if (offset == 0) return 0;
    uint32_t r = seekBytes(offset);
    m_position += r;
    return r;
}

namespace {
struct Chunk {
    Chunk* next;
    uint8_t data[2048];
    uint32_t count;
};

void freeChunks(Chunk* c) {
    while (c) {
        Chunk* n = c->next;
        PMemory::Free(c);
        c = n;
    }
}

// Reads the stream to its end in 2,048-byte chunks; false when out of memory.
bool readChunks(PStreamReader& s, Chunk** head, uint64_t* sum) {
    *head = nullptr;
    // tail is the link to fill next, which keeps the chunks in reading order without walking the
    // list.
    Chunk** tail = head;
    *sum = 0;
    for (;;) {
        auto* c = static_cast<Chunk*>(PMemory::AllocateDefaultAligned(sizeof(Chunk)));
        if (!c) {
            freeChunks(*head);
            *head = nullptr;
            return false;
        }
        uint32_t n = s.read(c->data, sizeof c->data);
        // Only an empty read ends the loop; a short one just makes a chunk with a smaller count. A
        // stream without bytes succeeds with a null head and a sum of 0.
        if (n == 0) {
            PMemory::Free(c);
            return true;
        }
        c->next = nullptr;
        c->count = n;
        *tail = c;
        tail = &c->next;
        *sum += n;
    }
}

// A byte array seen as its count word (bit 31 = borrowed) and its block.
struct ArrayRef {
    uint32_t& countWord;
    uint8_t*& data;
    uint32_t count() const { return countWord & ~PStreamByteArray::kBorrowed; }
    bool owned() const { return !(countWord & PStreamByteArray::kBorrowed); }
};

// Gives the array a block of at least `need` bytes (contents not kept).
bool sizeArray(ArrayRef a, uint32_t need) {
    // The count serves as the capacity. A block that is large enough is reused, borrowed or not,
    // with its count word unchanged until finishArray lowers it.
    if (a.count() >= need && (a.data || need == 0)) return true;
    // The new block is obtained before the old one is freed, so a failure leaves the array as it
    // was.
    uint8_t* block = need ? static_cast<uint8_t*>(PMemory::Allocate(need, 1)) : nullptr;
    if (need && !block) return false;
    if (a.data && a.data != block && a.owned()) PMemory::Free(a.data);
    a.data = block;
    a.countWord = need;
    return true;
}

PResult finishArray(ArrayRef a, uint32_t total) {
    uint32_t keep = a.count() < total ? a.count() : total;
    // The count can only shrink here and the borrowed bit survives: a reused array of 100 that
    // received 40 bytes ends at 40.
    a.countWord = (a.countWord & PStreamByteArray::kBorrowed) | keep;
    // A zero word means empty and owned, since the borrowed bit alone would make it non-zero. An
    // empty borrowed array therefore keeps its pointer.
    if (a.countWord == 0) {
        if (a.owned()) PMemory::Free(a.data);
        a.data = nullptr;
    }
    return kResultOk;
}
}  // namespace

// The caller owns the block, which comes from PMemory. The reported count includes terminate: five
// bytes with terminate 1 report 6, and block[5] is the zero. Streams of unknown size go through
// the chunk list because the block cannot be sized beforehand.
uint8_t* PStreamReader::readRemainingAlloc(uint32_t* countOut, uint32_t terminate) {
    if (m_size != kUnknownSize && m_size - m_position != kUnknownSize) {
        uint32_t remaining = m_size - m_position;
        auto* block = static_cast<uint8_t*>(PMemory::Allocate(remaining + terminate, 1));
        if (!block) return nullptr;
        uint32_t n = read(block, remaining);
        if (countOut) *countOut = n + terminate;
        if (terminate) block[n] = 0;
        return block;
    }
    Chunk* head;
    uint64_t sum;
    if (!readChunks(*this, &head, &sum)) return nullptr;
    if (countOut) *countOut = static_cast<uint32_t>(sum + terminate);
    auto* block = static_cast<uint8_t*>(PMemory::Allocate(static_cast<uint32_t>(sum + terminate), 1));
    if (!block) {
        freeChunks(head);
        return nullptr;
    }
    size_t at = 0;
    for (Chunk* c = head; c; c = c->next) {
        std::memcpy(block + at, c->data, c->count);
        at += c->count;
    }
    freeChunks(head);
    if (terminate) block[at] = 0;
    return block;
}

PResult PStreamReader::readToEnd(PStreamByteArray& array, uint32_t terminate) {
    return readToEndInto(array.countWord, array.data, terminate);
}

PResult PStreamReader::readToEnd(PArray<PUInt8>& array, uint32_t terminate) {
    return readToEndInto(array.m_count, array.m_els, terminate);
}

// Both readToEnd overloads meet here because both arrays keep the same pair of count word and
// block pointer. When memory runs out the array keeps its old block, but a stream of unknown size
// has already been read from.
PResult PStreamReader::readToEndInto(uint32_t& countWord, uint8_t*& data, uint32_t terminate) {
    ArrayRef array{countWord, data};
    if (m_size != kUnknownSize && m_size - m_position != kUnknownSize) {
        uint32_t remaining = m_size - m_position;
        if (!sizeArray(array, remaining + terminate)) return kResultOutOfMemory;
        uint32_t n = read(array.data, remaining);
        if (terminate) array.data[n] = 0;
        return finishArray(array, n + terminate);
    }
    Chunk* head;
    uint64_t sum;
    if (!readChunks(*this, &head, &sum)) return kResultOutOfMemory;
    uint32_t total = static_cast<uint32_t>(sum + terminate);
    if (!sizeArray(array, total)) {
        freeChunks(head);
        return kResultOutOfMemory;
    }
    size_t at = 0;
    for (Chunk* c = head; c; c = c->next) {
        std::memcpy(array.data + at, c->data, c->count);
        at += c->count;
    }
    freeChunks(head);
    if (terminate) array.data[at] = 0;
    return finishArray(array, total);
}

PResult PStreamWriter::write(const void* data, uint32_t length) {
    // Only complete writes are counted; a failed one may have put part of its bytes into the file
    // without moving m_bytesWritten.
    if (!writeBytes(data, length)) return kResultUnspecified;
    m_bytesWritten += length;
    return kResultOk;
}

// m_file is overwritten without being closed, so the open methods of both file streams close
// first.
PResult PStreamFileMacOSX::open(const char* path, bool forReading) {
    if (!path) return kResultNullPointer;
    if (forReading) {
        m_file = std::fopen(path, "rb");
        return m_file ? kResultOk : kResultFileMissing;
    }
    m_file = std::fopen(path, "wb");
    if (m_file) return kResultOk;
    // Opening the same path for reading tells a file that exists but cannot be written from one
    // that is not there.
    if (std::FILE* probe = std::fopen(path, "rb")) {
        std::fclose(probe);
        return kResultWriteProtected;
    }
    return kResultFileMissing;
}

// A second close finds m_file null, so the destructors can close again after an explicit close.
bool PStreamFileMacOSX::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    return true;
}

uint32_t PStreamFileMacOSX::read(void* buffer, uint32_t length) {
    if (!m_file) return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, length, m_file));
}

bool PStreamFileMacOSX::write(const void* data, uint32_t length) {
    if (!m_file) return false;
    return std::fwrite(data, 1, length, m_file) == length;
}

bool PStreamFileMacOSX::seek(int32_t offset) { return m_file && std::fseek(m_file, offset, SEEK_CUR) == 0; }

PStreamReaderFile::PStreamReaderFile(const char* path) {
    if (path) PStreamFileMacOSX::open(path, true);
    setPath(path);
}

// Owners used to close before destroying; closing here too means a stream
// that goes away never leaks its file.
PStreamReaderFile::~PStreamReaderFile() { PStreamFileMacOSX::close(); }

// Null means only that the object could not be allocated; a file that cannot be opened still gives
// an object.
PStreamReaderFile* PStreamReaderFile::Create(const char* path) { return new (std::nothrow) PStreamReaderFile(path); }

bool PStreamReaderFile::close() { return PStreamFileMacOSX::close(); }
bool PStreamReaderFile::isOpen() const { return PStreamFileMacOSX::isOpen(); }

bool PStreamReaderFile::open(const char* path) {
    PStreamFileMacOSX::close();
    m_lastOpenResult = PStreamFileMacOSX::open(path, true);
    setPath(path);
    m_position = 0;
    // The size is not looked up, so readToEnd collects a file in chunks.
    m_size = kUnknownSize;
    return m_lastOpenResult == kResultOk;
}

bool PStreamReaderFile::reopen() {
    close();
    std::string path = m_path ? m_path : "";
    bool ok = m_path && open(path.c_str());
    m_position = 0;
    return ok;
}

uint32_t PStreamReaderFile::readBytes(void* buffer, uint32_t length) { return PStreamFileMacOSX::read(buffer, length); }

uint32_t PStreamReaderFile::seekBytes(int32_t offset) {
    return PStreamFileMacOSX::seek(offset) ? static_cast<uint32_t>(offset) : 0;
}

// Asks the file itself instead of m_size: at byte 30 of a 100-byte file the answer is 70. Anything
// but a regular file, such as a pipe, has no known end.
uint64_t PStreamReaderFile::bytesRemaining() const {
    struct stat st;
    if (!m_file || fstat(fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) return kUnknownRemaining;
    const off_t at = ftello(m_file);
    if (at < 0) return kUnknownRemaining;
    return st.st_size > at ? uint64_t(st.st_size - at) : 0;
}

// Keeps the pointer and copies nothing, so the bytes must outlive the stream or its close().
PStreamReaderMemory::PStreamReaderMemory(const void* data, uint32_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_dataSize(size) {
    m_size = size;
}

bool PStreamReaderMemory::close() {
    m_data = nullptr;
    m_dataSize = 0;
    return true;
}

bool PStreamReaderMemory::reopen() {
    m_position = 0;
    return true;
}

uint32_t PStreamReaderMemory::readBytes(void* buffer, uint32_t length) {
    if (!m_data || m_position >= m_dataSize) return 0;
    uint32_t n = m_dataSize - m_position;
    if (length < n) n = length;
    if (n) std::memcpy(buffer, m_data + m_position, n);
    return n;
}

uint32_t PStreamReaderMemory::seekBytes(int32_t offset) {
    // The sum wraps modulo 2^32, which makes backward moves work: position 10 and offset -4 give
    // 6. A move to before the start wraps to a huge target and is refused.
    uint32_t target = m_position + static_cast<uint32_t>(offset);
    return target < m_dataSize ? static_cast<uint32_t>(offset) : 0;
}

PStreamWriterFile::PStreamWriterFile(const char* path) {
    if (path) PStreamFileMacOSX::open(path, false);
    setPath(path);
}

PStreamWriterFile::~PStreamWriterFile() { PStreamFileMacOSX::close(); }

PStreamWriterFile* PStreamWriterFile::Create(const char* path) { return new (std::nothrow) PStreamWriterFile(path); }

bool PStreamWriterFile::close() { return PStreamFileMacOSX::close(); }
bool PStreamWriterFile::isOpen() const { return PStreamFileMacOSX::isOpen(); }

bool PStreamWriterFile::open(const char* path) {
    PStreamFileMacOSX::close();
    m_lastOpenResult = PStreamFileMacOSX::open(path, false);
    setPath(path);
    return m_lastOpenResult == kResultOk;
}

// Opening with "wb" again empties the file, so the count of written bytes starts over too.
bool PStreamWriterFile::reopen() {
    close();
    std::string path = m_path ? m_path : "";
    bool ok = m_path && open(path.c_str());
    m_bytesWritten = 0;
    return ok;
}

bool PStreamWriterFile::writeBytes(const void* data, uint32_t length) { return PStreamFileMacOSX::write(data, length); }

}  // namespace Kavex::PSerialization
