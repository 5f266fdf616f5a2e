#pragma once
// Screenshots checked against small committed reference images. A shot is
// reduced by box averaging (a 640 x 480 window to 80 x 60, a few kilobytes as
// a BMP file), so that the references stay small and a few pixels that the
// software renderer draws differently from one version to the next do not
// matter; two reductions are then compared channel by channel with a
// tolerance.
#include "core/PlatformBitmap.h"

#include <filesystem>
#include <string>

namespace demotest {

inline constexpr int32_t kReducedWidth = 80;
inline constexpr int32_t kReducedHeight = 60;
// The largest difference of one channel of one reduced pixel that still
// counts as equal (of 255): one 8 x 8 box may hold about four pixels of
// another colour.
inline constexpr int kChannelTolerance = 16;

// The picture reduced to `width` x `height` pixels, each the average of the
// box of source pixels it covers (opaque; the source's alpha is ignored).
// A source smaller than the result in either direction repeats pixels.
tarvo::TBITMAP Reduce(const tarvo::TBITMAP& picture, int32_t width = kReducedWidth,
                      int32_t height = kReducedHeight);

struct Comparison {
    bool sameSize = false;
    int largestDifference = 0;    // over every channel of every pixel
    int32_t pixelsBeyond = 0;     // pixels with a channel beyond the tolerance
    int32_t firstX = -1, firstY = -1;  // the first of them
    bool Matches() const { return sameSize && pixelsBeyond == 0; }
};

Comparison Compare(const tarvo::TBITMAP& actual, const tarvo::TBITMAP& reference, int tolerance = kChannelTolerance);

// Each channel's absolute difference, four times brighter (clamped), so that
// small differences show when the picture is looked at. Both the same size.
tarvo::TBITMAP Difference(const tarvo::TBITMAP& a, const tarvo::TBITMAP& b);

// True when the picture is of one colour: each channel of every pixel lies
// within `tolerance` of one colour's (its values span at most twice the
// tolerance). Such a shot, reduced, is a black or blank screen, which checks
// nothing.
bool OfOneColour(const tarvo::TBITMAP& picture, int tolerance = kChannelTolerance);

struct ShotCheck {
    std::filesystem::path shot;           // the screenshot (BMP)
    std::filesystem::path reference;      // the committed reduced reference (BMP)
    std::filesystem::path differences;    // where a mismatch leaves its pictures
    bool rewrite = false;                 // write the reference instead of comparing
};

// Reduces the shot and compares it with the reference. Returns an empty text
// when they match (or, when rewriting, once the reference is written), and
// otherwise what went wrong; a shot whose reduction is of one colour is
// refused (and never written as a reference). On a mismatch NAME.actual.bmp, NAME.reference.bmp
// and NAME.difference.bmp (NAME: the reference's stem) are written to the
// differences folder.
std::string CheckShot(const ShotCheck& check);

// True when the environment asks for the references to be rewritten
// (KX_DEMO_REWRITE_REFERENCES=1).
bool RewriteReferencesRequested();

}  // namespace demotest
