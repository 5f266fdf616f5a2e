#include "ImageFile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "kxplat/QuotedInput.h"
#include "kxplat/RegularFile.h"

namespace atlaspack {

namespace {

// The picture the loader makes of `bytes` (a new reference), or null with
// the loader's message.
GdkPixbuf* Decode(const std::string& bytes, std::string& why) {
    GError* failure = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const bool written =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &failure);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &failure : nullptr);
    GdkPixbuf* picture = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (picture) g_object_ref(picture);
    if (!picture) why = failure ? failure->message : "not a picture";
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
