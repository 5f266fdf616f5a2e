#include "graphics/GifReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace tarvo {

TGifImage::TGifImage(int32_t w, int32_t h)
    : width(std::max(w, 0)), height(std::max(h, 0)), rows(size_t(width) * size_t(height)) {}

void TGifImage::DRAW(int32_t x, int32_t y, const TGifImage& source) {
    // The part of the source that lands inside this image.
    const int64_t col0 = std::max<int64_t>(0, -int64_t(x)), row0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t col1 = std::min<int64_t>(source.width, int64_t(width) - x);
    const int64_t row1 = std::min<int64_t>(source.height, int64_t(height) - y);
    if (col0 >= col1) return;  // no column in common (either may be 0 wide)
    for (int64_t row = row0; row < row1; ++row) {
        const TGifPixel* from = source.rows.data() + size_t(row) * size_t(source.width);
        TGifPixel* to = rows.data() + size_t(y + row) * size_t(width);
        for (int64_t col = col0; col < col1; ++col)
            if (from[col].a > 0) to[x + col] = from[col];
    }
}

void TGifImage::ASSIGN(const TGifImage& source) {
    const int32_t w = std::min(width, source.width), h = std::min(height, source.height);
    if (w <= 0) return;  // a 0-wide image has no row to take a pixel of
    for (int32_t row = 0; row < h; ++row)
        std::copy_n(&source.At(0, row), size_t(w), &At(0, row));
}

void TGifImage::FILLRECT(const TGifRect& r, TGifPixel colour) {
    const int32_t l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int32_t rr = std::min(r.right, width), b = std::min(r.bottom, height);
    for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < rr; ++x) At(x, y) = colour;
}

void TFPPalette::CLEAR() {
    std::fill(std::begin(colours), std::end(colours), CLA_TRANSPARENT);
    count = 0;
}

namespace {

constexpr int32_t kInterlaceStart[4] = {0, 4, 2, 1}, kInterlaceStep[4] = {8, 8, 4, 2};

// Reads indices as the palette's colours, for building rows in place.
struct PaletteIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = TGifPixel;
    using difference_type = std::ptrdiff_t;
    using pointer = const TGifPixel*;
    using reference = const TGifPixel&;
    const uint8_t* at = nullptr;
    const TGifPixel* colours = nullptr;
    reference operator*() const { return colours[*at]; }
    PaletteIterator& operator++() {
        ++at;
        return *this;
    }
    PaletteIterator operator++(int) {
        PaletteIterator before = *this;
        ++at;
        return before;
    }
    bool operator==(const PaletteIterator& other) const { return at == other.at; }
    bool operator!=(const PaletteIterator& other) const { return at != other.at; }
};

// LZW as GIF uses it: codes of up to 12 bits, 4096 table entries. Writes at
// most `outSize` indices and returns how many were written; stops at the end
// code or at the end of the data. A code the table does not hold (a string
// code before any string, or one beyond the next free entry) is damaged data:
// it fails the read (`TGifError`), as a stream that ends early does.
// The tables (28 KB) are made by a thread's first decode: as thread-local
// arrays, every thread, the program's first included, was given them zeroed
// at its start, pictures or none.
size_t DecodeLzw(const std::vector<uint8_t>& in, int32_t minCodeSize, uint8_t* out, size_t outSize) {
    constexpr int32_t kTable = 4096;
    struct Tables {
        uint16_t prefix[kTable];
        uint8_t suffix[kTable];
        uint8_t first[kTable];
        uint8_t stack[kTable + 1];
        uint16_t length[kTable];
    };
    static thread_local std::unique_ptr<Tables> made;
    if (!made) made = std::make_unique<Tables>();
    auto& [prefix, suffix, first, stack, length] = *made;
    const int32_t clear = 1 << minCodeSize, end = clear + 1;
    for (int32_t i = 0; i < clear; ++i) {
        prefix[i] = 0;
        suffix[i] = uint8_t(i);
        first[i] = uint8_t(i);
        length[i] = 1;
    }
    int32_t codeSize = minCodeSize + 1, next = clear + 2, old = -1;
    size_t written = 0;
    // Codes come low bit first; `bits` holds the next `held` bits.
    uint32_t bits = 0;
    int32_t held = 0;
    size_t at = 0;
    while (written < outSize) {
        while (held < codeSize && at < in.size()) {
            bits |= uint32_t(in[at++]) << held;
            held += 8;
        }
        if (held < codeSize) break;  // the data ends inside a code
        const int32_t code = int32_t(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        held -= codeSize;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == end) break;
        if (old < 0) {
            if (code >= clear) throw TGifError("an LZW string code before any string");
            out[written++] = uint8_t(code);
            old = code;
            continue;
        }
        int32_t walk;
        uint8_t firstChar;
        if (code < next && (code < clear || code > end)) {
            walk = code;
            firstChar = first[code];
        } else if (code == next && next < kTable) {
            walk = old;
            firstChar = first[old];
        } else {
            throw TGifError("an LZW code beyond the table");
        }
        const size_t stringLength = size_t(length[walk]) + (code == next ? 1 : 0);
        if (stringLength <= outSize - written) {
            // The whole string fits: written in place, from its end.
            uint8_t* at = out + written + stringLength - 1;
            if (code == next) *at-- = firstChar;
            for (;;) {
                *at = suffix[walk];
                if (walk < clear) break;
                walk = prefix[walk];
                --at;
            }
            written += stringLength;
        } else {
            int32_t depth = 0;
            if (code == next) stack[depth++] = firstChar;
            for (;;) {
                stack[depth++] = suffix[walk];
                if (walk < clear) break;
                walk = prefix[walk];
            }
            while (depth > 0 && written < outSize) out[written++] = stack[--depth];
        }
        if (next < kTable) {
            prefix[next] = uint16_t(old);
            suffix[next] = firstChar;
            first[next] = first[old];
            length[next] = uint16_t(length[old] + 1);
            ++next;
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        old = code;
    }
    return written;
}

}  // namespace

bool TFPReaderGif::INTERNALCHECK(const std::vector<uint8_t>& data) {
    if (data.size() < 6) return false;
    return std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0;
}

uint8_t TFPReaderGif::Byte() {
    if (pos_ >= data_->size()) throw TGifError("the file ends early");
    return (*data_)[pos_++];
}

uint16_t TFPReaderGif::Word() {
    const uint16_t lo = Byte();
    return uint16_t(lo | (Byte() << 8));
}

void TFPReaderGif::Skip(size_t n) {
    if (n > data_->size() - pos_) throw TGifError("the file ends early");
    pos_ += n;
}

void TFPReaderGif::SkipSubBlocks() {
    for (uint8_t size = Byte(); size != 0; size = Byte()) Skip(size);
}

uint8_t TFPReaderGif::SKIPBLOCK() {
    const uint8_t introducer = Byte();
    if (introducer != 0x21) return introducer;
    const uint8_t label = Byte();
    switch (label) {
    case 0xF9:
        for (uint8_t& b : gce_) b = Byte();
        gce_met_ = true;
        break;
    case 0x01: {
        Skip(Byte());
        SkipSubBlocks();
        break;
    }
    case 0xFE:
        SkipSubBlocks();
        break;
    case 0xFF: {
        // Sub-blocks up to a size of 0; one of size 11 is read as an
        // identifier (the first or any later one), and "NETSCAPE2.0" is
        // followed by its looping sub-block when that has size 3.
        uint8_t size = Byte();
        while (size != 0) {
            if (size == 11) {
                Skip(11);
                if (std::memcmp(data_->data() + pos_ - 11, "NETSCAPE2.0", 11) == 0) {
                    looping = true;
                    size = Byte();
                    if (size == 3) {
                        if (Byte() == 1) {
                            stop_after_first_ = true;
                            const uint16_t count = Word();
                            loop_count = count == 65535 ? 0 : count;
                        } else {
                            Word();
                        }
                        size = Byte();
                    }
                    continue;
                }
            } else {
                Skip(size);
            }
            size = Byte();
        }
        break;
    }
    default:
        break;  // an unknown label: nothing more is consumed
    }
    return introducer;
}

uint8_t TFPReaderGif::NextIntroducer() {
    if (pos_ >= data_->size()) throw TGifError("the file ends without its trailer");
    return SKIPBLOCK();
}

void TFPReaderGif::ForgetControlExtension() {
    std::fill(std::begin(gce_), std::end(gce_), uint8_t(0));
    gce_met_ = false;
}

void TFPReaderGif::READPALETTE(int32_t packed) {
    palette_.CLEAR();
    const int32_t n = 1 << ((packed & 7) + 1);
    for (int32_t i = 0; i < n; ++i) {
        TGifPixel& c = palette_.colours[i];
        c.r = Byte();
        c.g = Byte();
        c.b = Byte();
        c.a = 255;
    }
    palette_.count = n;
}

// After the 0x2C introducer: the descriptor, a local table, the set-up and
// the image data.
TFPReaderGif::DecodedImage TFPReaderGif::DecodeImage() {
    const int32_t left = Word(), top = Word(), width = Word(), height = Word();
    const uint8_t packed = Byte();
    if (packed & 0x80) READPALETTE(packed);
    if (int64_t(width) * height > max_pixels) throw TGifError("the image is larger than the pixel limit");
    const bool interlaced = (packed & 0x40) != 0;

    transparent_index_ = header_[11];
    transparent_ = transparent_index_ != 0;
    if (gce_met_) {
        transparent_ = (gce_[1] & 1) != 0;
        if (transparent_) transparent_index_ = gce_[4];
    }
    if (transparent_ && transparent_index_ < palette_.count) {
        saved_colour_ = palette_.colours[transparent_index_];
        palette_.colours[transparent_index_].a = 0;
    }

    // The image data: a code size and sub-blocks up to a block size of 0.
    // A file that ends before that terminator fails, whatever it holds.
    const int32_t minCodeSize = Byte();
    if (minCodeSize < 1 || minCodeSize > 8) throw TGifError("bad LZW code size");
    std::vector<uint8_t> packedData;
    for (;;) {
        if (pos_ >= data_->size()) throw TGifError("the file ends inside the image data");
        const size_t size = (*data_)[pos_++];
        if (size == 0) break;
        if (size > data_->size() - pos_) throw TGifError("the file ends inside the image data");
        packedData.insert(packedData.end(), data_->begin() + std::ptrdiff_t(pos_),
                          data_->begin() + std::ptrdiff_t(pos_ + size));
        pos_ += size;
    }
    DecodedImage d;
    d.left = left;
    d.top = top;
    d.width = width;
    d.height = height;
    // The packed byte shifted right by 2, reserved bits included: a file
    // that sets them asks for a method above 7, which leaves the canvas.
    d.disposal = gce_[1] >> 2;
    const size_t total = size_t(width) * size_t(height);
    // Written by the decoder before anything reads it: not filled first.
    d.indices.reset(new uint8_t[total == 0 ? 1 : total]);
    d.written = DecodeLzw(packedData, minCodeSize, d.indices.get(), total);
    // Interlaced rows come in four passes: where each pass starts.
    if (interlaced) {
        d.interlaced = true;
        for (int32_t pass = 1; pass < 4; ++pass) {
            const int32_t rows = height - kInterlaceStart[pass - 1];
            d.passFirstRow[pass] = d.passFirstRow[pass - 1] +
                                   (rows > 0 ? size_t((rows + kInterlaceStep[pass - 1] - 1) / kInterlaceStep[pass - 1]) : 0);
        }
    }
    return d;
}

size_t TFPReaderGif::DecodedImage::RowStart(int32_t y) const {
    if (!interlaced) return size_t(y) * size_t(width);
    const int32_t pass = y % 8 == 0 ? 0 : y % 8 == 4 ? 1 : y % 4 == 2 ? 2 : 3;
    return (passFirstRow[pass] + size_t((y - kInterlaceStart[pass]) / kInterlaceStep[pass])) * size_t(width);
}

// Each row is made once, from its indices; only what the data does not reach
// is filled, transparent.
std::unique_ptr<TGifImage> TFPReaderGif::ReadImage() {
    const DecodedImage d = DecodeImage();
    auto image = std::make_unique<TGifImage>(0, 0);
    image->width = d.width;
    image->height = d.height;
    image->left = d.left;
    image->top = d.top;
    image->disposal = d.disposal;
    std::vector<TGifPixel>& pixels = image->rows;
    pixels.reserve(size_t(d.width) * size_t(d.height));
    for (int32_t y = 0; y < d.height; ++y) {
        const size_t from = d.RowStart(y);
        const size_t have = from < d.written ? std::min(size_t(d.width), d.written - from) : 0;
        if (have > 0) {
            const uint8_t* index = d.indices.get() + from;
            pixels.insert(pixels.end(), PaletteIterator {index, palette_.colours},
                          PaletteIterator {index + have, palette_.colours});
        }
        pixels.resize(pixels.size() + (size_t(d.width) - have));
    }
    return image;
}

// What DRAW of the image ReadImage would make does, without making it.
void TFPReaderGif::DrawImage(const DecodedImage& d, TGifImage& canvas) const {
    const int64_t col0 = std::max<int64_t>(0, -int64_t(d.left)), row0 = std::max<int64_t>(0, -int64_t(d.top));
    const int64_t col1 = std::min<int64_t>(d.width, int64_t(canvas.width) - d.left);
    const int64_t row1 = std::min<int64_t>(d.height, int64_t(canvas.height) - d.top);
    if (col0 >= col1) return;  // outside the canvas, or a 0-wide image or canvas
    for (int64_t row = row0; row < row1; ++row) {
        const size_t from = d.RowStart(int32_t(row));
        if (from >= d.written) continue;  // never reached: transparent
        const int64_t end = std::min<int64_t>(col1, int64_t(d.written - from));
        const uint8_t* index = d.indices.get() + from;
        TGifPixel* to = canvas.rows.data() + size_t(d.top + row) * size_t(canvas.width);
        for (int64_t col = col0; col < end; ++col) {
            const TGifPixel& p = palette_.colours[index[col]];
            if (p.a > 0) to[d.left + col] = p;
        }
    }
}

std::unique_ptr<TGifImage> TFPReaderGif::INTERNALREAD(const std::vector<uint8_t>& data) {
    data_ = &data;
    pos_ = 0;
    stop_after_first_ = false;
    loop_count = 1;
    looping = false;
    ForgetControlExtension();
    transparent_ = false;
    palette_.CLEAR();
    error_.clear();
    std::unique_ptr<TGifImage> image;
    size_t afterImage = 0;
    try {
        for (uint8_t& b : header_) b = Byte();
        if (header_[10] & 0x80) READPALETTE(header_[10]);
        for (;;) {
            const uint8_t b = NextIntroducer();
            if (b == 0x3B) {
                --pos_;
                break;
            }
            if (b != 0x2C) continue;
            if (image) {
                // The next read starts right after this image, so that it
                // meets the next image's own extensions (the ones read here
                // since are read again), not only its descriptor.
                stop_after_first_ = true;
                pos_ = afterImage;
                break;
            }
            image = ReadImage();
            afterImage = pos_;
            if (stop_after_first_) break;
        }
    } catch (const TGifError& e) {
        // Damage anywhere the read went, after the first image too, fails
        // the read: there is no image.
        error_ = e.what();
        image.reset();
    }
    if (!image && error_.empty()) error_ = "the file holds no image";
    return image;
}

std::unique_ptr<TGifImage> TFPReaderGif::READNEXT(TGifImage& canvas) {
    if (!data_) return nullptr;
    if (transparent_ && transparent_index_ < palette_.count)
        palette_.colours[transparent_index_] = saved_colour_;
    transparent_ = false;
    // An extension the first read met after its image (a file without a
    // looping block reads on to the next descriptor) is forgotten here: the
    // next image has one only when it follows from here on.
    ForgetControlExtension();
    try {
        for (;;) {
            const uint8_t b = NextIntroducer();
            if (b == 0x3B) {
                --pos_;
                return nullptr;
            }
            if (b == 0x2C) break;
        }
        const DecodedImage sub = DecodeImage();
        DrawImage(sub, canvas);
        // The composed canvas, copied once.
        auto next = std::make_unique<TGifImage>(canvas);
        next->left = next->top = next->disposal = 0;
        if (sub.disposal == 2)
            canvas.FILLRECT({sub.left, sub.top, sub.left + sub.width, sub.top + sub.height}, CLA_TRANSPARENT);
        else if (sub.disposal == 3)
            canvas.FILLRECT({0, 0, canvas.width, canvas.height}, CLA_TRANSPARENT);
        return next;
    } catch (const TGifError& e) {
        error_ = e.what();
        return nullptr;
    }
}

int64_t GifDataCapacity(int64_t bytes, int32_t minCodeSize) {
    // Every code takes at least minCodeSize + 1 bits; the k-th code after a
    // clear adds one entry to the table, so it stands for at most k indices,
    // and no entry is longer than the table's 4096.
    constexpr int64_t kLongest = 4096;
    const int64_t codes = bytes * 8 / std::clamp<int64_t>(minCodeSize + 1, 2, 13);
    if (codes <= kLongest) return codes * (codes + 1) / 2;
    return kLongest * (kLongest + 1) / 2 + (codes - kLongest) * kLongest;
}

bool MeasureGif(const std::vector<uint8_t>& data, TGifCost& cost) {
    cost = {};
    size_t at = 13;
    if (data.size() < at) return false;
    const auto table = [](uint8_t packed) { return (packed & 0x80) ? size_t(3) << ((packed & 7) + 1) : 0; };
    at += table(data[10]);
    // Sub-blocks up to their terminator; false when the data ends first.
    const auto skipSubBlocks = [&]() {
        while (at < data.size()) {
            const size_t n = data[at++];
            if (n == 0) return true;
            at += n;
        }
        return false;
    };
    while (at < data.size()) {
        const uint8_t b = data[at++];
        if (b == 0x3B) break;
        if (b == 0x21) {
            // As the reader walks extensions: the graphic control block is 6
            // bytes, an unknown label ends the extension, the rest are
            // sub-blocks.
            if (at >= data.size()) break;
            const uint8_t label = data[at++];
            if (label == 0xF9) {
                at += 6;
            } else if (label == 0x01 || label == 0xFE || label == 0xFF) {
                if (!skipSubBlocks()) break;
            }
        } else if (b == 0x2C) {
            if (data.size() - at < 9) break;
            const int32_t w = data[at + 4] | (data[at + 5] << 8), h = data[at + 6] | (data[at + 7] << 8);
            if (cost.images == 0) {
                cost.width = w;
                cost.height = h;
            }
            ++cost.images;
            at += 9 + table(data[at + 8]);  // descriptor, local table
            if (at >= data.size()) break;
            const int32_t minCodeSize = data[at++];
            // The image data's bytes, up to the terminator or the end.
            int64_t bytes = 0;
            bool ended = false;
            while (at < data.size()) {
                const size_t n = data[at++];
                if (n == 0) {
                    ended = true;
                    break;
                }
                bytes += int64_t(std::min(n, data.size() - at));
                at += n;
            }
            const int64_t declared = int64_t(w) * h;
            if (cost.unbacked.width == 0 && declared > kGifPixelsWithoutData &&
                declared > GifDataCapacity(bytes, minCodeSize)) {
                cost.unbacked = {int32_t(cost.images - 1), w, h, GifDataCapacity(bytes, minCodeSize)};
            }
            if (!ended) break;
        }
        // Any other byte is skipped, as the reader does.
    }
    return cost.images > 0;
}

std::vector<std::unique_ptr<TGifImage>> ReadGifFrames(const std::vector<uint8_t>& data, bool allFrames,
                                                      std::string* error, int64_t maxPixels) {
    std::vector<std::unique_ptr<TGifImage>> frames;
    if (!TFPReaderGif::INTERNALCHECK(data)) {
        if (error) *error = "not a GIF file";
        return frames;
    }
    // Every composed frame is a copy of the whole canvas: refuse what the
    // frames together would cost before making any of them.
    TGifCost cost;
    const bool measured = MeasureGif(data, cost);
    if (measured && cost.Pixels(allFrames) > maxPixels) {
        if (error)
            *error = "the picture is larger than the pixel limit (" + std::to_string(allFrames ? cost.images : 1) +
                     " frames of " + std::to_string(cost.width) + " x " + std::to_string(cost.height) + ")";
        return frames;
    }
    // A large image whose data could never fill it is refused before its
    // pixels are made: a few bytes cannot ask for hundreds of megabytes.
    if (measured && cost.unbacked.width > 0 && (allFrames || cost.unbacked.image == 0)) {
        if (error)
            *error = "image " + std::to_string(cost.unbacked.image + 1) + " declares " +
                     std::to_string(cost.unbacked.width) + " x " + std::to_string(cost.unbacked.height) +
                     " pixels, more than its data can hold (at most " + std::to_string(cost.unbacked.capacity) + ")";
        return frames;
    }
    TFPReaderGif reader;
    reader.max_pixels = std::min(reader.max_pixels, maxPixels);
    std::unique_ptr<TGifImage> first = reader.INTERNALREAD(data);
    if (!first) {
        if (error) *error = reader.LastError();
        return frames;
    }
    frames.push_back(std::move(first));
    if (!allFrames) return frames;
    // The canvas starts as the first image; later images compose onto it.
    TGifImage canvas(*frames[0]);
    canvas.left = canvas.top = canvas.disposal = 0;
    // The measure above and the reader walk the blocks alike; the running
    // total is checked all the same (at most one frame past the limit is
    // ever made).
    const int64_t framePixels = int64_t(canvas.width) * canvas.height;
    while (std::unique_ptr<TGifImage> next = reader.READNEXT(canvas)) {
        frames.push_back(std::move(next));
        if (int64_t(frames.size()) * framePixels > maxPixels) {
            if (error) *error = "the picture is larger than the pixel limit";
            frames.clear();
            return frames;
        }
    }
    // A next read that failed (rather than meeting the trailer) fails the
    // whole file: no frame is kept.
    if (reader.Failed()) {
        if (error) *error = "after image " + std::to_string(frames.size()) + ": " + reader.LastError();
        frames.clear();
    }
    return frames;
}

}  // namespace tarvo
