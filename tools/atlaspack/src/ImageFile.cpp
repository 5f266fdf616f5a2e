#include "ImageFile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "kxplat/QuotedInput.h"
#include "kxplat/RegularFile.h"

namespace atlaspack {

namespace {

// What the loader said of the picture's size before it made any pixel.
struct DeclaredSize {
    int width = 0, height = 0;
    bool refused = false;
};

// The rows the loader filled: a file cut short leaves the rows it does not
// hold blank, and some loaders (anymaps, BMP, PNG) say nothing of it.
struct FilledRows {
    std::vector<bool> filled;
    void Fill(int y, int height) {
        for (int row = std::max(y, 0); row < y + height && row < int(filled.size()); ++row) filled[size_t(row)] = true;
    }
    size_t Count() const { return size_t(std::count(filled.begin(), filled.end(), true)); }
};

void OnAreaUpdated(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
    static_cast<FilledRows*>(data)->Fill(y, height);
}

// The loader's name of the picture's kind ("png", "jpeg", ...).
std::string KindOf(GdkPixbufLoader* loader) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
    const std::string kind = name ? name : "";
    g_free(name);
    return kind;
}

// The kinds whose loaders fill the picture's rows as they decode them, each
// row once whole: a still picture of one of them must have them all. (An
// animation's frame may cover a part of the picture only.)
bool FillsEveryRow(const std::string& kind) {
    return kind == "pnm" || kind == "bmp" || kind == "png" || kind == "tga" || kind == "jpeg" || kind == "tiff" ||
           kind == "ico";
}

uint32_t BigEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

// True when the file reaches its kind's end mark: a PNG's IEND chunk, a
// JPEG's end-of-image marker. Their loaders fill the rows a file cut short
// lacks (an interlaced PNG's later passes, a JPEG's grey rest) and say
// nothing; other kinds are taken as whole here.
bool ReachesItsEnd(const std::string& kind, const std::string& bytes) {
    if (kind == "png") {
        // Chunks (length, type, data, check) from behind the signature.
        for (size_t at = 8; at + 12 <= bytes.size();) {
            const uint32_t length = BigEndian(bytes, at, 4);
            if (bytes.compare(at + 4, 4, "IEND") == 0) return true;
            if (length > bytes.size() - at - 12) return false;
            at += 12 + size_t(length);
        }
        return false;
    }
    if (kind == "jpeg") {
        // Segments after the start marker; behind each start of scan, its
        // coded data up to the next marker (a 0xFF byte followed by 0, a
        // restart marker or fill bytes belong to the data).
        size_t at = 2;
        while (at + 2 <= bytes.size()) {
            if (static_cast<unsigned char>(bytes[at]) != 0xFF) return false;
            const unsigned char marker = static_cast<unsigned char>(bytes[at + 1]);
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            if (marker == 0xD9) return true;
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            if (at + 4 > bytes.size()) return false;
            at += 2 + BigEndian(bytes, at + 2, 2);
            if (marker != 0xDA) continue;
            while (at + 1 < bytes.size()) {
                const unsigned char next = static_cast<unsigned char>(bytes[at + 1]);
                if (static_cast<unsigned char>(bytes[at]) == 0xFF && next != 0 && next != 0xFF &&
                    !(next >= 0xD0 && next <= 0xD7))
                    break;
                ++at;
            }
        }
        return false;
    }
    return true;
}

// Called by every loader once the size is known and before the pixels are
// allocated: a size past kMaxSide is refused there (a size of 0 x 0 makes
// the loader stop with an error instead of allocating).
void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* declared = static_cast<DeclaredSize*>(data);
    declared->width = width;
    declared->height = height;
    if (width > int(kMaxSide) || height > int(kMaxSide)) {
        declared->refused = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

// The size an X pixmap declares in its first string ("W H COLOURS CHARS"):
// its loader makes the whole picture before it tells the size, so the size
// is read here first. False for a text that is not one.
bool PixmapSize(const std::string& bytes, DeclaredSize& declared) {
    if (bytes.compare(0, 9, "/* XPM */") != 0) return false;
    const size_t quote = bytes.find('"');
    if (quote == std::string::npos) return false;
    size_t at = quote + 1;
    long long sides[2] = {0, 0};
    for (long long& side : sides) {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
        const size_t start = at;
        for (; at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])); ++at)
            side = std::min(side * 10 + (bytes[at] - '0'), 2147483647ll);
        if (at == start) return false;
    }
    declared.width = int(sides[0]);
    declared.height = int(sides[1]);
    declared.refused = sides[0] > kMaxSide || sides[1] > kMaxSide;
    return true;
}

std::string TooLarge(const DeclaredSize& declared) {
    return std::to_string(declared.width) + " x " + std::to_string(declared.height) + ", larger than " +
           std::to_string(kMaxSide) + " a side";
}

// The picture the loader makes of `bytes` (a new reference), or null with
// the loader's message (or the declared size, past kMaxSide).
GdkPixbuf* Decode(const std::string& bytes, std::string& why) {
    DeclaredSize declared;
    if (PixmapSize(bytes, declared) && declared.refused) {
        why = TooLarge(declared);
        return nullptr;
    }
    GError* failure = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    FilledRows rows;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &declared);
    g_signal_connect_swapped(loader, "area-prepared", G_CALLBACK(+[](FilledRows* r, GdkPixbufLoader* l) {
                                 if (GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(l))
                                     r->filled.assign(size_t(std::max(gdk_pixbuf_get_height(p), 0)), false);
                             }),
                             &rows);
    g_signal_connect(loader, "area-updated", G_CALLBACK(OnAreaUpdated), &rows);
    const bool written =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &failure);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &failure : nullptr);
    GdkPixbuf* picture = written && closed && !declared.refused ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    const std::string kind = picture ? KindOf(loader) : "";
    const bool rowsMissing = picture && FillsEveryRow(kind) && rows.Count() < rows.filled.size();
    const bool cut = rowsMissing || (picture && !ReachesItsEnd(kind, bytes));
    if (picture && !cut) g_object_ref(picture);
    if (declared.refused)
        why = TooLarge(declared);
    else if (rowsMissing)
        why = "cut short: " + std::to_string(rows.Count()) + " of its " + std::to_string(rows.filled.size()) + " rows";
    else if (cut)
        why = "cut short: no end of the picture";
    if (cut) picture = nullptr;
    if (!picture && why.empty())
        why = failure ? failure->message : "not a picture";
    if (failure) g_error_free(failure);
    g_object_unref(loader);
    return picture;
}

}  // namespace

ImageRead ReadImageFile(const std::string& path, Image& image, std::string& error) {
    // Checked and read first: the picture reader itself would wait on a FIFO
    // and read a device without end.
    std::string bytes;
    if (!kxplat::ReadRegularFile(path, bytes, kMaxImageFileBytes, &error)) return ImageRead::Unreadable;
    std::string why;
    GdkPixbuf* picture = Decode(bytes, why);
    if (!picture) {
        error = kxplat::QuotedName(path) + ": " + why;
        return ImageRead::Refused;
    }
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
    const bool alpha = gdk_pixbuf_get_has_alpha(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    const bool usable = width > 0 && height > 0 && gdk_pixbuf_get_bits_per_sample(picture) == 8 && channels >= 3;
    if (usable) {
        image.width = uint32_t(width);
        image.height = uint32_t(height);
        image.pixels.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const guchar* p = pixels + ptrdiff_t(y) * stride + ptrdiff_t(x) * channels;
                const uint32_t a = alpha && channels >= 4 ? p[3] : 255u;
                image.pixels[size_t(y) * width + x] = a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
    } else {
        error = kxplat::QuotedName(path) + ": not an 8-bit RGB picture";
    }
    g_object_unref(picture);
    return usable ? ImageRead::Done : ImageRead::Refused;
}

}  // namespace atlaspack
