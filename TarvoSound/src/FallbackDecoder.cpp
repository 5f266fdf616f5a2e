#include "FallbackDecoder.h"

#include <AL/alut.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

namespace tarvosound {

namespace {

uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }
uint32_t be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
bool tagIs(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

constexpr uint32_t kWaveMulaw = 7;       // 8-bit samples that decode to 16 bits
constexpr uint32_t kAuUnknownSize = 0xFFFFFFFFu;

// The chunks of a RIFF (WAVE) image, walked as ALUT's loader walks them.
const char* checkWave(const unsigned char* bytes, size_t size) {
    if (size < 12) return "the RIFF header is cut short";
    if (le32(bytes + 4) > size - 8) return "the RIFF size is larger than the file";
    if (!tagIs(bytes + 8, "WAVE")) return "a RIFF file that is not WAVE";
    size_t pos = 12;
    bool haveFormat = false;
    uint32_t format = 0;
    for (;;) {
        if (size - pos < 8) return "no data chunk";
        const unsigned char* chunk = bytes + pos;
        const uint32_t length = le32(chunk + 4);
        pos += 8;
        if (length > size - pos) return "a chunk is larger than the rest of the file";
        if (tagIs(chunk, "fmt ")) {
            if (length < 16) return "the format chunk is too short";
            haveFormat = true;
            format = le16(chunk + 8);
        } else if (tagIs(chunk, "data")) {
            if (!haveFormat) return "the data chunk comes before the format chunk";
            const size_t decoded = format == kWaveMulaw ? size_t{length} * 2 : size_t{length};
            if (decoded > kMaxDecodedBytes) return "the data chunk is larger than the decoding limit";
            return nullptr;
        }
        if (length % 2 != 0) return "an odd-sized chunk before the data";
        pos += length;
    }
}

// Reads into bytes[from..to) until `to`, the end of the file or an error;
// returns how far the bytes are filled.
size_t readUpTo(int fd, std::vector<unsigned char>& bytes, size_t from, size_t to) {
    while (from < to) {
        const ssize_t n = ::read(fd, bytes.data() + from, to - from);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        from += static_cast<size_t>(n);
    }
    return from;
}

// Opens a regular file of at most `limit` bytes without waiting (a FIFO is
// no sound file): its descriptor and size, or -1 with the reason in *why.
int openSoundFile(const char* path, size_t limit, size_t& fileSize, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why != nullptr) *why = reason;
        return -1;
    };
    if (path == nullptr || path[0] == '\0') return refuse("no file name");
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return refuse("the file is larger than the decoding limit");
    }
    fileSize = static_cast<size_t>(st.st_size);
    return fd;
}

// An AU image: big-endian header of magic, data offset, data size, encoding,
// rate and channels.
const char* checkAu(const unsigned char* bytes, size_t size) {
    if (size < 24) return "the AU header is cut short";
    const uint32_t offset = be32(bytes + 4);
    const uint32_t length = be32(bytes + 8);
    if (offset < 24 || offset > size) return "the AU data offset lies outside the file";
    if (length != kAuUnknownSize && length > size - offset) return "the AU data is larger than the rest of the file";
    if (size - offset > kMaxDecodedBytes / 2) return "the AU data is larger than the decoding limit";
    return nullptr;
}

std::optional<DecodedSound> decodeOgg(const char* path) {
    OggVorbis_File file;
    if (ov_fopen(path, &file) != 0) return std::nullopt;
    std::optional<DecodedSound> result;
    const vorbis_info* info = ov_info(&file, -1);
    if (info != nullptr && (info->channels == 1 || info->channels == 2) && info->rate >= 1 &&
        info->rate <= std::numeric_limits<ALsizei>::max()) {
        DecodedSound sound;
        sound.format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        sound.frequency = static_cast<ALsizei>(info->rate);
        const size_t frameBytes = static_cast<size_t>(info->channels) * 2;
        char chunk[16384];
        int section = 0;
        bool failed = false;
        while (sound.pcm.size() < kMaxDecodedBytes) {
            const long n = ov_read(&file, chunk, sizeof(chunk), 0 /* little endian */, 2, 1, &section);
            if (n == 0) break;                // end of stream
            if (n == OV_HOLE) continue;       // a gap in the data: skip it
            if (n < 0) {                      // broken stream: keep what was decoded
                failed = sound.pcm.empty();
                break;
            }
            // A chained stream may change its layout; keep the first one only.
            const vorbis_info* now = ov_info(&file, section);
            if (now == nullptr || now->channels != info->channels || now->rate != info->rate) break;
            sound.pcm.insert(sound.pcm.end(), chunk, chunk + n);
        }
        sound.pcm.resize(sound.pcm.size() - sound.pcm.size() % frameBytes);
        if (!failed && !sound.pcm.empty()) result = std::move(sound);
    }
    ov_clear(&file);
    return result;
}

std::optional<DecodedSound> decodeWithAlut(const char* path) {
    const std::optional<std::vector<unsigned char>> image = ReadAlutImage(path);
    if (!image) return std::nullopt;
    return DecodeAlutImage(*image);
}

}  // namespace

const char* CheckAlutImage(const unsigned char* bytes, size_t size) {
    if (bytes == nullptr || size < 4) return "too short for a sound file";
    if (size > kMaxAlutFileBytes) return "the file is larger than the decoding limit";
    if (tagIs(bytes, "RIFF")) return checkWave(bytes, size);
    if (tagIs(bytes, ".snd")) return checkAu(bytes, size);
    return "neither a WAV nor an AU file";
}

bool IsRawSampleName(const char* path) {
    if (path == nullptr) return false;
    const size_t length = std::strlen(path);
    return length >= 4 && ::strncasecmp(path + length - 4, ".raw", 4) == 0;
}

std::optional<std::vector<unsigned char>> ReadRawSamples(const char* path, std::string* why) {
    size_t fileSize = 0;
    const int fd = openSoundFile(path, kMaxBufferBytes, fileSize, why);
    if (fd < 0) return std::nullopt;
    std::vector<unsigned char> bytes(fileSize);
    bytes.resize(readUpTo(fd, bytes, 0, fileSize));  // a file that shrank while being read is taken as it is
    ::close(fd);
    return bytes;
}

std::optional<std::vector<unsigned char>> ReadAlutImage(const char* path, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<std::vector<unsigned char>> {
        if (why != nullptr) *why = reason;
        return std::nullopt;
    };
    size_t fileSize = 0;
    const int fd = openSoundFile(path, kMaxAlutFileBytes, fileSize, why);
    if (fd < 0) return std::nullopt;
    // The magic first: an Ogg file (or any other) is not read whole for ALUT.
    std::vector<unsigned char> bytes(std::min<size_t>(4, fileSize));
    size_t done = readUpTo(fd, bytes, 0, bytes.size());
    if (done == 4 && !tagIs(bytes.data(), "RIFF") && !tagIs(bytes.data(), ".snd")) {
        ::close(fd);
        return refuse("neither a WAV nor an AU file");
    }
    if (done == bytes.size()) {
        bytes.resize(fileSize);
        done = readUpTo(fd, bytes, done, fileSize);
    }
    ::close(fd);
    bytes.resize(done);  // a file that shrank while being read is checked as it is
    if (const char* problem = PrepareAlutImage(bytes)) return refuse(problem);
    return bytes;
}

const char* PrepareAlutImage(std::vector<unsigned char>& bytes) {
    if (const char* problem = CheckAlutImage(bytes.data(), bytes.size())) return problem;
    // An AU file may leave its data size unknown (all ones): the data then
    // runs to the end of the file. ALUT takes the field as it is and asks for
    // 4 GiB, so the image it gets states the size the file holds.
    if (tagIs(bytes.data(), ".snd") && be32(bytes.data() + 8) == kAuUnknownSize) {
        const uint32_t length = static_cast<uint32_t>(bytes.size() - be32(bytes.data() + 4));
        for (int i = 0; i < 4; ++i) bytes[8 + static_cast<size_t>(i)] = static_cast<unsigned char>(length >> (24 - 8 * i));
    }
    return nullptr;
}

std::optional<DecodedSound> DecodeAlutImage(const std::vector<unsigned char>& image) {
    ALenum format = 0;
    ALsizei size = 0;
    ALfloat frequency = 0.0f;
    void* data = alutLoadMemoryFromFileImage(image.data(), static_cast<ALsizei>(image.size()), &format, &size,
                                             &frequency);
    if (data == nullptr) {
        alutGetError();  // clear the complaint; the caller traces its own errors
        return std::nullopt;
    }
    std::optional<DecodedSound> result;
    if (size > 0 && frequency >= kMinRate && frequency <= kMaxRate && static_cast<size_t>(size) <= kMaxDecodedBytes) {
        DecodedSound sound;
        sound.format = format;
        sound.frequency = static_cast<ALsizei>(frequency);
        sound.pcm.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
        result = std::move(sound);
    }
    std::free(data);
    return result;
}

std::optional<DecodedSound> DecodeFallbackFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return std::nullopt;
    if (auto ogg = decodeOgg(path)) return ogg;
    return decodeWithAlut(path);
}

}  // namespace tarvosound
