#include "ImageFile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    std::string why;            // a refusal for another reason than the size
    const std::string* bytes = nullptr;  // the file's, for a scalable picture's check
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

uint32_t LittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

// The kind of picture `bytes` hold, by the signatures of the kinds the
// packer takes, as the picture loader tells them apart (its name of the
// kind: "png", "jpeg", ...); empty for any other bytes. A QuickTime image
// is "qtif", which is not taken (see TakenKind).
std::string KindOfBytes(const std::string& bytes) {
    const auto starts = [&bytes](const char* mark, size_t length, size_t at = 0) {
        return bytes.size() >= at + length && bytes.compare(at, length, mark, length) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return "png";
    if (starts("\xFF\xD8", 2)) return "jpeg";
    if (starts("GIF8", 4)) return "gif";
    if (starts("BM", 2)) return "bmp";
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6') return "pnm";
    if (starts("MM\0*", 4) || starts("II*\0", 4)) return "tiff";
    // An icon or cursor: reserved 0, type 1 or 2, a count of 1 to 255.
    if ((starts("\0\0\1\0", 4) || starts("\0\0\2\0", 4)) && bytes.size() >= 6 && bytes[4] != 0 && bytes[5] == 0)
        return "ico";
    if (starts("RIFF", 4) && starts("ACON", 4, 8)) return "ani";
    if (starts("/* XPM */", 9)) return "xpm";
    if (starts("icns", 4)) return "icns";
    if (starts("idsc", 4, 4) || starts("idat", 4, 4)) return "qtif";
    // A scalable picture: a text whose first tag is the document's, holding
    // the element "svg" near its start.
    const size_t text = bytes.find_first_not_of(" \t\r\n");
    if (text != std::string::npos && bytes[text] == '<' && bytes.substr(0, 4096).find("<svg") != std::string::npos)
        return "svg";
    // A Targa picture has no signature: its image type (colour-mapped 1 or
    // 9, with a colour map; true-colour or grey 2, 3, 10, 11, without).
    if (bytes.size() >= 3) {
        const unsigned char map = static_cast<unsigned char>(bytes[1]), type = static_cast<unsigned char>(bytes[2]);
        const bool mapped = map == 1 && (type == 1 || type == 9);
        const bool direct = map == 0 && (type == 2 || type == 3 || type == 10 || type == 11);
        if (mapped || direct) return "tga";
    }
    return "";
}

// Empty when the packer takes pictures of `kind`, else why not. A
// QuickTime image tells its size only once the picture inside it is
// decoded whole, at whatever size that picture declares (a 73-byte file
// holding a PNG of 20000 x 20000 made 1.2 GB of pixels before the size
// could be refused): it is not taken.
std::string TakenKind(const std::string& kind) {
    if (kind == "qtif")
        return "a QuickTime image is not taken (its loader decodes the picture inside it before it tells its size)";
    if (kind.empty())
        return "not a picture of a kind the packer takes (PNG, JPEG, GIF, BMP, TGA, TIFF, PNM, ICO, ANI, XPM, "
               "ICNS, SVG)";
    return {};
}

// True when the file reaches its kind's end mark: a PNG's IEND chunk, a
// JPEG's end-of-image marker. Their loaders fill the rows a file cut short
// lacks (an interlaced PNG's later passes, a JPEG's grey rest) and say
// nothing. An icon file (ico, cur) must hold every image its directory
// places, an animated cursor the whole of its RIFF chunk: their loaders take
// a file cut in an icon's mask, or in a later frame, as whole. Other kinds
// are taken as whole here.
bool ReachesItsEnd(const std::string& kind, const std::string& bytes) {
    if (kind == "ico") {
        if (bytes.size() < 6) return false;
        const size_t count = LittleEndian(bytes, 4, 2);
        if (6 + 16 * count > bytes.size()) return false;
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = 6 + 16 * i;
            const uint64_t end = uint64_t(LittleEndian(bytes, entry + 8, 4)) + LittleEndian(bytes, entry + 12, 4);
            if (end > bytes.size()) return false;
        }
        return true;
    }
    if (kind == "ani") return bytes.size() >= 8 && 8 + uint64_t(LittleEndian(bytes, 4, 4)) <= bytes.size();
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

bool HoldsPictures(const std::string& bytes);

// Called by every loader once the size is known and before the pixels are
// allocated: a size past kMaxSide is refused there (a size of 0 x 0 makes
// the loader stop with an error instead of allocating).
void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* declared = static_cast<DeclaredSize*>(data);
    declared->width = width;
    declared->height = height;
    if (declared->bytes && KindOf(loader) == "svg" && HoldsPictures(*declared->bytes))
        declared->why = "a scalable picture holding pictures of its own (a \"data:\" address, or a reference or "
                        "escape that may spell one) is not taken";
    if (width > int(kMaxSide) || height > int(kMaxSide) || !declared->why.empty()) {
        declared->refused = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

// The size an X pixmap declares in its first string ("W H COLOURS CHARS"):
// its loader makes the whole picture before it tells the size, so the size
// is read here first. The loader takes the first string after the opening
// brace, skipping comments on the way, and so does this (a string in a
// comment before it, "1 1 1 1", is not the header). False for a text that
// is not one.
bool PixmapSize(const std::string& bytes, DeclaredSize& declared) {
    if (bytes.compare(0, 9, "/* XPM */") != 0) return false;
    // The position behind the next `wanted` outside comments, or npos.
    auto seek = [&bytes](size_t at, char wanted) {
        while (at < bytes.size()) {
            const char c = bytes[at++];
            if (c == wanted) return at;
            if (c == '/' && at < bytes.size() && bytes[at] == '*') {
                const size_t close = bytes.find("*/", at + 1);
                if (close == std::string::npos) return std::string::npos;
                at = close + 2;
            }
        }
        return std::string::npos;
    };
    const size_t brace = seek(9, '{');
    size_t at = brace == std::string::npos ? brace : seek(brace, '"');
    if (at == std::string::npos) return false;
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

// The size a picture's bytes declare, as their loader tells it before it
// makes any pixel (it is stopped there); false when it tells none.
bool ProbedSize(const std::string& bytes, const std::string& kind, DeclaredSize& declared) {
    if (PixmapSize(bytes, declared)) return true;
    struct Seen {
        DeclaredSize size;
        bool told = false;
    } seen;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(kind.c_str(), nullptr);
    if (loader == nullptr) return false;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(+[](GdkPixbufLoader* l, int width, int height, Seen* s) {
                         s->size.width = width;
                         s->size.height = height;
                         s->told = true;
                         gdk_pixbuf_loader_set_size(l, 0, 0);
                     }),
                     &seen);
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    if (!seen.told) return false;
    declared.width = seen.size.width;
    declared.height = seen.size.height;
    declared.refused = declared.width > int(kMaxSide) || declared.height > int(kMaxSide);
    return true;
}

// An icon family ("icns") holds its larger icons as pictures of their own,
// which its loader decodes whole with a loader of any kind before it tells
// the family's size: each is asked for its declared size first, by the
// loader of its kind. True, with `declared` set, when one declares more
// than kMaxSide a side; `why` is set for a family nested deeper than an
// icon family holds, and for a member of a kind that is not taken (a
// QuickTime image: asking it its size would decode it).
bool FamilyMemberTooLarge(const std::string& bytes, DeclaredSize& declared, std::string& why, int depth = 0) {
    if (bytes.compare(0, 4, "icns") != 0 || bytes.size() < 8) return false;
    if (depth > 2) {
        why = "icon families nested too deep";
        return true;
    }
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const size_t length = BigEndian(bytes, at + 4, 4);
        if (length < 8 || length > bytes.size() - at) break;  // the loader refuses such a family itself
        const std::string member = bytes.substr(at + 8, length - 8);
        if (FamilyMemberTooLarge(member, declared, why, depth + 1)) return true;
        const std::string kind = KindOfBytes(member);
        if (kind == "qtif") {
            why = "an icon family holding a QuickTime image is not taken (its loader decodes the picture inside it "
                  "before it tells its size)";
            return true;
        }
        if (kind == "svg" && HoldsPictures(member)) {
            why = "an icon holding pictures of its own is not taken";
            return true;
        }
        // (A family inside was asked above; its own loader would decode it.)
        DeclaredSize size;
        if (!kind.empty() && kind != "icns" && ProbedSize(member, kind, size) && size.refused) {
            declared = size;
            return true;
        }
        at += length;
    }
    return false;
}

// A scalable picture may hold pictures of its own ("data:" addresses),
// which its loader decodes at their own size, however large, whatever the
// size the outer picture declares: such a picture is refused, and so is
// any way to spell the address the text would not show (a character or
// entity reference, a style's escape).
bool HoldsPictures(const std::string& bytes) {
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    for (const std::string mark : {"data:", "&#", "<!entity", "\\"})
        if (std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end(), same) != bytes.end()) return true;
    return false;
}

std::string TooLarge(const DeclaredSize& declared) {
    if (!declared.why.empty()) return declared.why;
    return std::to_string(declared.width) + " x " + std::to_string(declared.height) + ", larger than " +
           std::to_string(kMaxSide) + " a side";
}

// The picture the loader makes of `bytes` (a new reference), or null with
// the loader's message (or the declared size, past kMaxSide).
// A loader stopped at its declared size (OnSizePrepared) fails without an
// error of its own, and the picture library warns of that on standard
// error as a bug of the loader ("Bug! loader 'pnm' didn't set an error on
// failure"): that warning is dropped, the refusal line says why. Every
// other message of the library is shown as before.
void DropStoppedLoaderWarnings() {
    static const bool installed = [] {
        g_log_set_handler("GdkPixbuf", G_LOG_LEVEL_WARNING,
                          +[](const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
                              if (message != nullptr && g_str_has_prefix(message, "Bug! loader ")) return;
                              g_log_default_handler(domain, level, message, nullptr);
                          },
                          nullptr);
        return true;
    }();
    (void)installed;
}

GdkPixbuf* Decode(const std::string& bytes, std::string& why) {
    DropStoppedLoaderWarnings();
    // The kind is found here, from the signatures, and its loader alone
    // decodes the bytes: the loader's own guess could choose a kind that
    // decodes before it tells the size.
    const std::string kind = KindOfBytes(bytes);
    if (std::string refusal = TakenKind(kind); !refusal.empty()) {
        why = refusal;
        return nullptr;
    }
    DeclaredSize declared;
    if ((PixmapSize(bytes, declared) && declared.refused) || FamilyMemberTooLarge(bytes, declared, why)) {
        if (why.empty()) why = TooLarge(declared);
        return nullptr;
    }
    declared.bytes = &bytes;
    GError* failure = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(kind.c_str(), &failure);
    if (loader == nullptr) {
        why = failure ? failure->message : "no loader for pictures of the kind " + kind;
        if (failure) g_error_free(failure);
        return nullptr;
    }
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

bool BoundAddressSpace(uint64_t bytes, std::string& error) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)bytes;
    (void)error;
    return true;
#else
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) {
        error = std::string("cannot read the address-space limit: ") + std::strerror(errno);
        return false;
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bytes) return true;
    limit.rlim_cur = rlim_t(bytes);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < limit.rlim_cur) limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        error = std::string("cannot set the address-space limit: ") + std::strerror(errno);
        return false;
    }
    return true;
#endif
}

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
