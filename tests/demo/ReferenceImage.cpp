/*
 * Checks a screenshot by shrinking it and comparing the result with a stored small picture.
 * CheckShot drives the rest: it reads the shot, reduces it, refuses it if it is nearly uniform,
 * and then either stores the reduction as the reference or compares the two. Failures travel as
 * text: the file helpers fill an error string, and CheckShot turns it into its return value, where
 * empty means success. No state is kept between calls; what lasts is in the files written.
 */
#include "ReferenceImage.h"

#include <kxplat/AtomicFile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace demotest {

namespace fs = std::filesystem;

namespace {

// Channel 0 is the low byte, so 0xFF400000 gives 64 for channel 2. The result is signed so that
// callers can subtract two channels and take the absolute value; unsigned values would wrap.
int Channel(uint32_t pixel, int channel) { return static_cast<int>((pixel >> (8 * channel)) & 0xFF); }

// The source range [first, last) that result index i of n covers in a
// source of `size`: never empty.
std::pair<int32_t, int32_t> Box(int32_t i, int32_t n, int32_t size) {
    // The product is taken in 64 bits because index times size can exceed 32 bits. One box's end
    // is the next one's start, so shrinking neither skips nor repeats a pixel: 3 to 2 gives [0, 1)
    // and [1, 3).
    const auto first = static_cast<int32_t>(int64_t {i} * size / n);
    const auto last = static_cast<int32_t>(int64_t {i + 1} * size / n);
    // When enlarging, both ends can round to the same value: size 1 and n 2 give [0, 0) for i = 0,
    // widened here to [0, 1). Since i < n, first stays below size and the widened end stays inside
    // the source.
    return {first, std::max(last, first + 1)};
}

std::unique_ptr<tarvo::TBITMAP> ReadBmp(const fs::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path.string();
        return nullptr;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto picture = tarvo::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why);
    if (!picture) *error = path.string() + ": " + why;
    return picture;
}

bool WriteBmp(const fs::path& path, const tarvo::TBITMAP& picture, std::string* error) {
    std::error_code ec;
    // The error code is not looked at: it keeps this overload from throwing, and the result rests
    // on the write below.
    fs::create_directories(path.parent_path(), ec);
    const std::vector<uint8_t> bytes = tarvo::EncodeBmp(picture);
    if (kxplat::WriteFileAtomically(path.string(), bytes.data(), bytes.size())) return true;
    *error = "cannot write " + path.string();
    return false;
}

}  // namespace

tarvo::TBITMAP Reduce(const tarvo::TBITMAP& picture, int32_t width, int32_t height) {
    tarvo::TBITMAP out;
    out.width = width;
    out.height = height;
    out.bitsPerPixel = 24;
    out.pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    // A source without area has no pixel to average, so the result stays opaque black at the
    // requested size.
    if (picture.width <= 0 || picture.height <= 0) return out;
    for (int32_t y = 0; y < height; ++y) {
        const auto [top, bottom] = Box(y, height, picture.height);
        for (int32_t x = 0; x < width; ++x) {
            const auto [left, right] = Box(x, width, picture.width);
            uint64_t sum[3] = {0, 0, 0};
            for (int32_t sy = top; sy < bottom; ++sy)
                for (int32_t sx = left; sx < right; ++sx)
                    for (int c = 0; c < 3; ++c) sum[c] += Channel(picture.Pixel(sx, sy), c);
            const uint64_t count = static_cast<uint64_t>(bottom - top) * (right - left);
            uint32_t pixel = 0xFF000000u;
            // Adding half the count rounds to nearest: two white and two black pixels give (510 +
            // 2) / 4 = 128. An average never passes 255, so the shifted value cannot spill into
            // the next channel.
            for (int c = 0; c < 3; ++c) pixel |= static_cast<uint32_t>((sum[c] + count / 2) / count) << (8 * c);
            out.pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return out;
}

Comparison Compare(const tarvo::TBITMAP& actual, const tarvo::TBITMAP& reference, int tolerance) {
    Comparison result;
    result.sameSize = actual.width == reference.width && actual.height == reference.height;
    if (!result.sameSize) return result;
    for (int32_t y = 0; y < actual.height; ++y)
        for (int32_t x = 0; x < actual.width; ++x) {
            int largest = 0;
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(Channel(actual.Pixel(x, y), c) - Channel(reference.Pixel(x, y), c)));
            // Updated before the tolerance test, so that differences small enough to pass are
            // reported too.
            result.largestDifference = std::max(result.largestDifference, largest);
            if (largest <= tolerance) continue;
            // A pixel counts once however many of its channels are off. The scan goes row by row,
            // so the first one is the leftmost in the topmost row affected.
            if (result.pixelsBeyond++ == 0) {
                result.firstX = x;
                result.firstY = y;
            }
        }
    return result;
}

bool OfOneColour(const tarvo::TBITMAP& picture, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        // Starting from the opposite extremes lets the first pixel set both. With no pixels the
        // span is -255, so an empty picture counts as one colour.
        int least = 255, most = 0;
        for (uint32_t pixel : picture.pixels) {
            least = std::min(least, Channel(pixel, c));
            most = std::max(most, Channel(pixel, c));
        }
        if (most - least > 2 * tolerance) return false;
    }
    return true;
}

tarvo::TBITMAP Difference(const tarvo::TBITMAP& a, const tarvo::TBITMAP& b) {
    tarvo::TBITMAP out;
    // The smaller of each dimension keeps the reads below inside both pictures.
    out.width = std::min(a.width, b.width);
    out.height = std::min(a.height, b.height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0xFF000000u);
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) {
            uint32_t pixel = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // A difference of 17 becomes 68, and 64 or more saturates. Without the clamp a
                // larger value would run into the neighbouring channel.
                const int d = std::min(255, 4 * std::abs(Channel(a.Pixel(x, y), c) - Channel(b.Pixel(x, y), c)));
                pixel |= static_cast<uint32_t>(d) << (8 * c);
            }
            out.pixels[static_cast<size_t>(y) * out.width + x] = pixel;
        }
    return out;
}

std::string CheckShot(const ShotCheck& check) {
    std::string error;
    const auto shot = ReadBmp(check.shot, &error);
    if (!shot) return "the shot: " + error;
    const tarvo::TBITMAP actual = Reduce(*shot);
    // This comes before the rewrite branch, so a blank shot can never replace a good reference.
    if (OfOneColour(actual)) {
        const uint32_t p = actual.pixels.empty() ? 0 : actual.pixels.front();
        std::ostringstream why;
        why << check.shot.filename().string() << " is of one colour (about " << Channel(p, 0) << ", " << Channel(p, 1)
            << ", " << Channel(p, 2) << "): it shows nothing to check; take it at a frame where something is drawn";
        return why.str();
    }
    if (check.rewrite) return WriteBmp(check.reference, actual, &error) ? std::string() : error;

    const auto reference = ReadBmp(check.reference, &error);
    if (!reference)
        return "no reference (" + error + "); make the references with KX_DEMO_REWRITE_REFERENCES=1 and look at them";
    // Uses the default tolerance, the same constant that the message below quotes; the two must
    // stay in step.
    const Comparison c = Compare(actual, *reference);
    if (c.Matches()) return std::string();

    std::ostringstream why;
    why << check.shot.filename().string() << " differs from " << check.reference.string() << ": ";
    if (!c.sameSize)
        why << "reduced to " << actual.width << " x " << actual.height << ", the reference is " << reference->width
            << " x " << reference->height;
    else
        why << c.pixelsBeyond << " of " << actual.width * actual.height << " reduced pixels differ by more than "
            << kChannelTolerance << " (largest " << c.largestDifference << ", first at " << c.firstX << ", "
            << c.firstY << ")";
    const std::string name = check.reference.stem().string();
    const fs::path a = check.differences / (name + ".actual.bmp"), r = check.differences / (name + ".reference.bmp"),
                   d = check.differences / (name + ".difference.bmp");
    // The chain stops at the first failed write, and error then holds its reason. The difference
    // picture is made only for equal sizes. Either way the text is not empty, so the mismatch is
    // still reported.
    if (WriteBmp(a, actual, &error) && WriteBmp(r, *reference, &error) &&
        (!c.sameSize || WriteBmp(d, Difference(actual, *reference), &error)))
        why << "; see " << a.string() << ", " << r.string() << (c.sameSize ? ", " + d.string() : std::string());
    else
        why << "; " << error;
    return why.str();
}

bool RewriteReferencesRequested() {
    const char* value = std::getenv("KX_DEMO_REWRITE_REFERENCES");
    // The null test must come first, as a string cannot be built from a null pointer. Only the
    // exact text 1 counts; "true" or an empty value does not. CheckShot does not ask this itself
    // but goes by ShotCheck::rewrite.
    return value != nullptr && std::string(value) == "1";
}

}  // namespace demotest
