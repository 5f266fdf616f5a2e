// GIF reading speed: our reader against giflib followed by the same RGBA
// composition (each frame drawn onto the canvas where it is not
// transparent, the canvas copied as the frame, then disposed), on a
// 1024 x 1024 file of 8 frames made by the tests' GIF writer.
#include "graphics/GifReader.h"
#include "../tests/GifTestSupport.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using tarvo::test::GifFile;
using tarvo::test::GifFrame;
using tarvo::test::Rgb;

constexpr int kSize = 1024, kFrames = 8;

// Builds the file on the first call and keeps it, so both benchmarks read identical bytes and
// neither times the encoding in its loop.
const std::vector<uint8_t>& BenchFile() {
    static const std::vector<uint8_t> bytes = [] {
        GifFile gif;
        gif.width = gif.height = kSize;
        for (int i = 0; i < 64; ++i) gif.global.push_back(Rgb {uint8_t(i * 4), uint8_t(255 - i * 4), uint8_t(i * 9)});
        for (int f = 0; f < kFrames; ++f) {
            GifFrame frame;
            frame.width = frame.height = kSize;
            frame.control = true;
            // Frames 2 and 5 get disposal 2 (clear to background), the others 1 (keep), so both
            // paths are timed.
            frame.disposal = f % 3 == 2 ? 2 : 1;
            // Frame 0 has no transparent index and fills the canvas; later frames let it show
            // through wherever their index is 0.
            frame.transparentIndex = f == 0 ? -1 : 0;
            // Six bits cover the 64 palette entries, so every index below must stay in 0..63.
            frame.minCodeSize = 6;
            frame.indices.resize(size_t(kSize) * kSize);
            // Runs and noise, as pictures have both.
            uint32_t noise = 12345u + uint32_t(f);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    // Unsigned arithmetic wraps, and the seed depends only on f, so every run
                    // produces the same pixels.
                    noise = noise * 1103515245u + 12345u;
                    // Blocks of 16 pixels on every seventh diagonal get index 0; the rest get
                    // 1..63 in steps of 8 pixels. With f = 0 and y = 0, x = 0 gives 0 and x = 16
                    // gives 2 % 63 + 1 = 3.
                    const int run = ((x / 16 + y / 16 + f) % 7 == 0) ? 0 : (x / 8 + y / 8 + f) % 63 + 1;
                    // About one pixel in 16, where the top four bits are zero, takes a noise index
                    // instead.
                    frame.indices[size_t(y) * kSize + x] = uint8_t((noise >> 28) == 0 ? (noise >> 16) % 64 : run);
                }
            gif.frames.push_back(std::move(frame));
        }
        return tarvo::test::WriteGif(gif);
    }();
    return bytes;
}

void BM_GifOurs(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = BenchFile();
    for (auto _ : state) {
        auto frames = tarvo::ReadGifFrames(bytes, true);
        if (frames.size() != size_t(kFrames)) state.SkipWithError("frames missing");
        benchmark::DoNotOptimize(frames.data());
    }
    // Counts compressed file bytes, not decoded pixels; the giflib benchmark does the same, so the
    // rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_GifOurs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Read position for ReadBytes; at must not pass the size of bytes, or the subtraction there would
// wrap.
struct Reading {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// giflib's input callback. Near the end it returns a short count: with 10 bytes left and n = 255
// it copies 10, and after that 0.
int ReadBytes(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reading*>(gif->UserData);
    const size_t take = std::min(size_t(n), r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, take);
    r->at += take;
    return int(take);
}

void BM_GifLibraryAndComposition(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = BenchFile();
    for (auto _ : state) {
        // A new cursor per iteration restarts at byte 0. giflib keeps its address in UserData, so
        // it must outlive gif.
        Reading reading {&bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&reading, ReadBytes, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) {
            state.SkipWithError("giflib could not read the file");
            break;
        }
        const int w = gif->SWidth, h = gif->SHeight;
        std::vector<uint32_t> canvas(size_t(w) * h, 0);
        std::vector<std::vector<uint32_t>> frames;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const GifImageDesc& d = image.ImageDesc;
            // A frame's own palette wins over the global one; with neither, the table stays zero
            // and the frame draws nothing.
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            GraphicsControlBlock gcb {};
            // Zero is a valid colour index, so the zeroed block needs an explicit "none" here.
            gcb.TransparentColor = NO_TRANSPARENT_COLOR;
            DGifSavedExtensionToGCB(gif, i, &gcb);
            uint32_t colours[256] = {};
            // Packs alpha, blue, green, red from the high byte down: red 1, green 2, blue 3
            // becomes 0xFF030201.
            for (int c = 0; map && c < map->ColorCount; ++c)
                colours[c] = 0xFF000000u | uint32_t(map->Colors[c].Blue) << 16 | uint32_t(map->Colors[c].Green) << 8 |
                             map->Colors[c].Red;
            // Zero alpha makes the pixel loop skip this index, so transparency needs no separate
            // test there.
            if (gcb.TransparentColor >= 0) colours[gcb.TransparentColor] = 0;
            for (int y = 0; y < d.Height; ++y) {
                const int ty = d.Top + y;
                if (ty < 0 || ty >= h) continue;
                const GifByteType* row = image.RasterBits + size_t(y) * d.Width;
                uint32_t* out = canvas.data() + size_t(ty) * w;
                for (int x = 0; x < d.Width; ++x) {
                    const int tx = d.Left + x;
                    if (tx < 0 || tx >= w) continue;
                    const uint32_t p = colours[row[x]];
                    if (p >> 24) out[tx] = p;
                }
            }
            // Copied before disposal, otherwise a frame with disposal 2 would be stored with its
            // own area already erased.
            frames.push_back(canvas);
            // Clears the frame's rectangle, clipped to the canvas, to transparent zero. With w =
            // 1024, Left = 1000 and Width = 100, 24 pixels per row are cleared; the outer max
            // stops a negative count when the rectangle lies wholly to one side.
            if (gcb.DisposalMode == DISPOSE_BACKGROUND)
                for (int y = std::max(d.Top, 0); y < std::min(d.Top + d.Height, h); ++y)
                    std::fill_n(canvas.data() + size_t(y) * w + std::max(d.Left, 0),
                                std::max(0, std::min(d.Left + d.Width, w) - std::max(d.Left, 0)), 0u);
        }
        // Frees the decoded images; frames holds its own copies, so it stays valid below.
        DGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_GifLibraryAndComposition)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
