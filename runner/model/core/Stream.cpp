#include "core/Stream.h"

#include "core/RunnerLog.h"

#include "kxplat/AtomicFile.h"
#include "kxplat/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace tarvo {

namespace {
scramble::Tables MAPS;  // the tables of the last SETKEY

// One piece of compressed input: where it is and how many bytes.
using Piece = std::pair<const uint8_t*, size_t>;

// Inflates one zlib stream of `size` bytes, asking `next` for the input piece
// by piece; the output goes to `out` (nothing kept when it is null).
void inflatePieces(size_t size, const std::function<Piece(size_t)>& next, std::vector<uint8_t>* out,
                   size_t maxInflated = CSTREAM::kMaxInflated) {
    struct Inflater {
        z_stream zs {};
        Inflater() {
            if (inflateInit(&zs) != Z_OK) throw StreamReadError("Stream read error: inflater did not start");
        }
        ~Inflater() { inflateEnd(&zs); }
    } z;
    size_t left = size, produced = 0;
    InflateBudget* const budget = InflateBudget::Current();
    const bool budgetBinds = budget != nullptr && budget->Left() < maxInflated;
    if (budgetBinds) maxInflated = budget->Left();
    uint8_t buffer[65536];
    for (;;) {
        if (z.zs.avail_in == 0 && left > 0) {
            const Piece piece = next(left);
            z.zs.next_in = const_cast<Bytef*>(piece.first);
            z.zs.avail_in = static_cast<uInt>(piece.second);
            left -= piece.second;
        }
        z.zs.next_out = buffer;
        z.zs.avail_out = sizeof(buffer);
        const int rc = inflate(&z.zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) throw StreamReadError("Stream read error: damaged compressed block");
        const size_t got = sizeof(buffer) - z.zs.avail_out;
        produced += got;
        if (produced > maxInflated) {
            if (budgetBinds)
                throw PackageInflationError("Its data inflates to more than " + std::to_string(budget->Total()) +
                                            " bytes, more than a game file of its size can hold.");
            throw StreamReadError("Stream read error: compressed block too large");
        }
        if (out != nullptr) out->insert(out->end(), buffer, buffer + got);
        if (rc == Z_STREAM_END) {
            if (budget != nullptr) budget->Use(produced);
            return;
        }
        if (z.zs.avail_in == 0 && left == 0 && z.zs.avail_out != 0)
            throw StreamReadError("Stream read error: compressed block ends early");
    }
}
}  // namespace

namespace {
thread_local InflateBudget* currentBudget = nullptr;
}

InflateBudget::InflateBudget(size_t bytes) : total_(bytes), left_(bytes), outer_(currentBudget) {
    currentBudget = this;
}
InflateBudget::~InflateBudget() { currentBudget = outer_; }
InflateBudget* InflateBudget::Current() { return currentBudget; }

size_t InflateBudget::PackageBudget(size_t packageBytes) {
    if (packageBytes > SIZE_MAX / kDeflateRatio) return SIZE_MAX;
    return std::max(kFloor, packageBytes * kDeflateRatio);
}

struct CSTREAM::FileSource {
    int fd = -1;
    ~FileSource() {
        if (fd >= 0) ::close(fd);
    }
    // Reads exactly `count` bytes at `offset`; a file that ends early (it
    // changed since it was opened) or fails is a read error.
    void ReadAt(size_t offset, uint8_t* out, size_t count) const {
        if (ReadUpTo(offset, out, count) < count)
            throw StreamReadError("Stream read error: the file could not be read");
    }
    // Reads up to `count` bytes at `offset`, fewer where the file ends
    // early or fails; the number read.
    size_t ReadUpTo(size_t offset, uint8_t* out, size_t count) const {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }
};

void CSTREAM::need(size_t count) const {
    if (count > Remaining()) throw StreamReadError("Stream read error");
}

void CSTREAM::ReadBytes(void* out, size_t count) {
    need(count);
    if (count == 0) return;
    if (!file_) {
        std::memcpy(out, data_.data() + pos_, count);
    } else if (pos_ >= windowAt_ && pos_ + count <= windowAt_ + window_.size()) {
        std::memcpy(out, window_.data() + (pos_ - windowAt_), count);
    } else if (count < kFileWindow) {
        // A short read outside the window reads the window anew from here:
        // one system call for the next reads too.
        // The read fails as it would alone: only when the file no longer
        // holds the bytes asked for.
        window_.resize(std::min(kFileWindow, fileSize_ - pos_));
        windowAt_ = pos_;
        window_.resize(file_->ReadUpTo(pos_, window_.data(), window_.size()));
        if (window_.size() < count) throw StreamReadError("Stream read error: the file could not be read");
        std::memcpy(out, window_.data(), count);
    } else {
        file_->ReadAt(pos_, static_cast<uint8_t*>(out), count);
    }
    pos_ += count;
}

void CSTREAM::WriteBytes(const void* in, size_t count) {
    if (file_) throw std::logic_error("a file stream is read-only");
    if (count == 0) return;
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    std::memcpy(data_.data() + pos_, in, count);
    pos_ += count;
}

void CSTREAM::CopyFrom(const CSTREAM& other) {
    data_ = other.data_;
    file_ = other.file_;
    fileSize_ = other.fileSize_;
    pos_ = 0;
    window_ = other.window_;
    windowAt_ = other.windowAt_;
}

bool CSTREAM::LoadFromFile(const std::string& path) {
    // Only a regular file of bounded size: a FIFO or a device under a saved
    // game's name must neither hang the load nor fill the memory.
    std::string bytes;
    if (!kxplat::ReadRegularFile(path, bytes)) return false;
    Clear();
    data_.assign(bytes.begin(), bytes.end());
    return true;
}

bool CSTREAM::OpenFile(const std::string& path) {
    // Non-blocking, so that a FIFO under the name cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    auto source = std::make_shared<FileSource>();
    source->fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    Clear();
    file_ = std::move(source);
    fileSize_ = static_cast<size_t>(st.st_size);
    return true;
}

bool CSTREAM::SaveToFile(const std::string& path) const {
    // Whole or not at all: a failed write leaves an older file as it was.
    return kxplat::WriteFileAtomically(path, data_.data(), data_.size());
}

bool CSTREAM::SaveToTemporaryFile(const std::string& path) const {
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    const uint8_t* at = data_.data();
    size_t left = data_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += n;
        left -= static_cast<size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (left > 0 || !closed) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool CSTREAM::CountFits(int64_t count, int64_t minBytes) const {
    if (count < 0) return false;
    if (minBytes <= 0) return true;
    return count <= static_cast<int64_t>(Remaining()) / minBytes;
}

void CSTREAM::RequireCount(int64_t count, int64_t minBytes, const char* what) const {
    if (count >= 0 && !CountFits(count, minBytes)) throw StreamReadError(std::string("Stream read error: ") + what);
}

int32_t CSTREAM::READINTEGER() {
    uint8_t b[4];
    ReadBytes(b, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

double CSTREAM::READREAL() {
    uint8_t b[8];
    ReadBytes(b, 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

bool CSTREAM::READBOOLEAN() { return READINTEGER() > 0; }

std::string CSTREAM::READSTRING() {
    int32_t count = READINTEGER();
    if (count <= 0) return std::string();
    need(static_cast<size_t>(count));
    std::string s(static_cast<size_t>(count), '\0');
    ReadBytes(s.data(), s.size());
    return s;
}

void CSTREAM::WRITEINTEGER(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    WriteBytes(b, 4);
}

void CSTREAM::WRITEREAL(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
    WriteBytes(b, 8);
}

void CSTREAM::WRITEBOOLEAN(bool value) { WRITEINTEGER(value ? 1 : 0); }

void CSTREAM::WRITESTRING(const std::string& value) {
    WRITEINTEGER(static_cast<int32_t>(value.size()));
    WriteBytes(value.data(), value.size());
}

std::unique_ptr<CSTREAM> CSTREAM::READSTREAM() {
    int32_t size = READINTEGER();
    auto result = std::make_unique<CSTREAM>();
    if (size <= 0) {
        if (size < 0) throw StreamReadError("Stream read error: negative block size");
        return result;
    }
    need(static_cast<size_t>(size));
    result->data_.resize(static_cast<size_t>(size));
    ReadBytes(result->data_.data(), result->data_.size());
    return result;
}

std::unique_ptr<CSTREAM> CSTREAM::READSTREAMC(size_t maxInflated) {
    int32_t size = READINTEGER();
    auto result = std::make_unique<CSTREAM>();
    if (size <= 0) {
        if (size < 0) throw StreamReadError("Stream read error: negative block size");
        return result;
    }
    inflateBlock(static_cast<size_t>(size), &result->data_, maxInflated);
    return result;
}

void CSTREAM::SkipStreamC() {
    const int32_t size = READINTEGER();
    if (size < 0) throw StreamReadError("Stream read error: negative block size");
    if (size > 0) inflateBlock(static_cast<size_t>(size), nullptr);
}

size_t CSTREAM::DeclaredBlockLimit(int64_t declared) {
    constexpr int64_t kSlack = 64 << 10, kMax = static_cast<int64_t>(kMaxInflated);
    if (declared < 0 || declared > kMax) return 0;
    return static_cast<size_t>(std::min(declared + kSlack, kMax));
}

void CSTREAM::inflateBlock(size_t size, std::vector<uint8_t>* out, size_t maxInflated) {
    need(size);
    if (!file_) {
        inflatePieces(size, [this](size_t left) { return Piece(data_.data() + pos_, left); }, out, maxInflated);
        pos_ += size;
        return;
    }
    // A file is read a piece at a time: a block costs no more memory than
    // what it inflates to.
    const size_t start = pos_;
    std::vector<uint8_t> piece(std::min<size_t>(size, 65536));
    inflatePieces(
        size,
        [&](size_t left) {
            const size_t n = std::min(left, piece.size());
            ReadBytes(piece.data(), n);
            return Piece(piece.data(), n);
        },
        out, maxInflated);
    // Bytes of the block behind the end of the zlib stream are skipped.
    pos_ = start + size;
}

void CSTREAM::SETKEY(int32_t seed) { scramble::BuildTables(seed, MAPS.map1, MAPS.map2); }

bool CSTREAM::clampRange(int32_t start, int32_t length, size_t& from, size_t& to) const {
    const int64_t size = static_cast<int64_t>(data_.size());
    int64_t s = start < 0 ? 0 : start;
    if (s > size) s = size;
    int64_t len = length <= 0 ? size - s : length;
    if (len > size - s) len = size - s;
    from = static_cast<size_t>(s);
    to = static_cast<size_t>(s + len);
    return to > from;
}

void CSTREAM::DECRYPT(int32_t seed, int32_t start, int32_t length) {
    SETKEY(seed);
    DECRYPT(MAPS, start, length);
}

void CSTREAM::DECRYPT(const scramble::Tables& tables, int32_t start, int32_t length) {
    size_t from, to;
    if (!clampRange(start, length, from, to)) return;
    for (size_t i = from; i < to; ++i) data_[i] = tables.map2[data_[i]];
}

void CSTREAM::DECRYPT2(int32_t seed, int32_t start, int32_t length) {
    SETKEY(seed);
    size_t from, to;
    if (!clampRange(start, length, from, to)) return;
    for (size_t i = from; i < to; ++i) data_[i] = static_cast<uint8_t>(MAPS.map2[data_[i]] - (i & 0xFF));
}

std::string CSTREAM::CONVERTTOSTRING() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(data_.size() * 2);
    for (uint8_t b : data_) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void CSTREAM::CONVERTFROMSTRING(const std::string& text) {
    Clear();
    for (size_t k = 0; k + 1 < text.size(); k += 2) {
        int hi = hexDigit(text[k]);
        int lo = hexDigit(text[k + 1]);
        if (hi < 0 || lo < 0) {
            pos_ = 0;
            throw std::invalid_argument("'" + text.substr(k, 2) + "' is not a valid hexadecimal value");
        }
        data_.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    pos_ = 0;
}

std::vector<uint8_t> InflateZlib(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    inflatePieces(size, [data, size](size_t) { return Piece(data, size); }, &out);
    return out;
}

std::vector<uint8_t> DeflateZlib(const uint8_t* data, size_t size) {
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(bound);
    if (compress2(out.data(), &bound, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(bound);
    return out;
}

}  // namespace tarvo
