#pragma once
// A small GIF writer for tests: an LZW encoder and a file builder with
// colour tables, graphic control extensions, interlace and the looping
// application block.
#include <cstdint>
#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo::test {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Packs codes of the given bit sizes, low bit first.
inline std::vector<uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (auto [code, size] : codes) {
        acc |= uint32_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            out.push_back(uint8_t(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) out.push_back(uint8_t(acc & 0xFF));
    return out;
}

// LZW as GIF uses it (variable code sizes up to 12 bits, a clear code when
// the table is full). Returns the codes with their sizes.
inline std::vector<std::pair<int, int>> LzwCodes(const std::vector<uint8_t>& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize, end = clear + 1;
    int next = clear + 2, size = minCodeSize + 1;
    std::map<std::pair<int, int>, int> table;
    std::vector<std::pair<int, int>> codes {{clear, size}};
    if (indices.empty()) {
        codes.push_back({end, size});
        return codes;
    }
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const int c = indices[i];
        auto it = table.find({prefix, c});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        codes.push_back({prefix, size});
        if (next < 4096) {
            table[{prefix, c}] = next++;
            if (next > (1 << size) && size < 12) ++size;
        } else {
            codes.push_back({clear, size});
            table.clear();
            next = clear + 2;
            size = minCodeSize + 1;
        }
        prefix = c;
    }
    codes.push_back({prefix, size});
    codes.push_back({end, size});
    return codes;
}

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // rows from the top, normal order
    bool interlaced = false;
    std::vector<Rgb> local;        // a local table when not empty
    bool control = false;          // write a graphic control extension
    int disposal = 0;
    int transparentIndex = -1;     // with `control`: flag and index
    int minCodeSize = 8;
    // Image data to write in place of the encoded indices (when not empty).
    std::vector<uint8_t> rawData;
};

struct GifFile {
    int width = 0, height = 0;
    std::vector<Rgb> global;       // a global table when not empty
    int background = 0;
    bool netscapeLoop = false;
    int loopCount = 0;
    // An application extension with these sub-blocks (when not empty),
    // written before the first frame.
    std::vector<std::vector<uint8_t>> application;
    std::vector<GifFrame> frames;
    bool trailer = true;
};

inline int TableBits(size_t n) {
    int bits = 0;
    while ((size_t(2) << bits) < n) ++bits;
    return bits;  // the packed field's low 3 bits: 2^(bits+1) entries
}

inline void PutWord(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

inline void PutTable(std::vector<uint8_t>& out, const std::vector<Rgb>& table) {
    const size_t n = size_t(2) << TableBits(table.size());
    for (size_t i = 0; i < n; ++i) {
        const Rgb c = i < table.size() ? table[i] : Rgb {};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
}

inline std::vector<uint8_t> InterlacedOrder(const std::vector<uint8_t>& indices, int width, int height) {
    std::vector<uint8_t> out;
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            out.insert(out.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    return out;
}

inline std::vector<uint8_t> WriteGif(const GifFile& gif) {
    std::vector<uint8_t> out {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, gif.width);
    PutWord(out, gif.height);
    out.push_back(uint8_t(gif.global.empty() ? 0 : 0x80 | TableBits(gif.global.size())));
    out.push_back(uint8_t(gif.background));
    out.push_back(0);
    if (!gif.global.empty()) PutTable(out, gif.global);
    if (gif.netscapeLoop) {
        out.insert(out.end(), {0x21, 0xFF, 11});
        for (char c : std::string_view("NETSCAPE2.0")) out.push_back(uint8_t(c));
        out.insert(out.end(), {3, 1});
        PutWord(out, gif.loopCount);
        out.push_back(0);
    }
    if (!gif.application.empty()) {
        out.insert(out.end(), {0x21, 0xFF});
        for (const std::vector<uint8_t>& block : gif.application) {
            out.push_back(uint8_t(block.size()));
            out.insert(out.end(), block.begin(), block.end());
        }
        out.push_back(0);
    }
    for (const GifFrame& f : gif.frames) {
        if (f.control) {
            out.insert(out.end(), {0x21, 0xF9, 4});
            out.push_back(uint8_t((f.disposal << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
            PutWord(out, 10);
            out.push_back(uint8_t(f.transparentIndex >= 0 ? f.transparentIndex : 0));
            out.push_back(0);
        }
        out.push_back(0x2C);
        PutWord(out, f.left);
        PutWord(out, f.top);
        PutWord(out, f.width);
        PutWord(out, f.height);
        out.push_back(uint8_t((f.local.empty() ? 0 : 0x80 | TableBits(f.local.size())) | (f.interlaced ? 0x40 : 0)));
        if (!f.local.empty()) PutTable(out, f.local);
        out.push_back(uint8_t(f.minCodeSize));
        const std::vector<uint8_t> data =
            !f.rawData.empty()
                ? f.rawData
                : PackCodes(LzwCodes(f.interlaced ? InterlacedOrder(f.indices, f.width, f.height) : f.indices,
                                     f.minCodeSize));
        for (size_t i = 0; i < data.size(); i += 255) {
            const size_t n = std::min<size_t>(255, data.size() - i);
            out.push_back(uint8_t(n));
            out.insert(out.end(), data.begin() + long(i), data.begin() + long(i + n));
        }
        out.push_back(0);
    }
    if (gif.trailer) out.push_back(0x3B);
    return out;
}

}  // namespace tarvo::test
