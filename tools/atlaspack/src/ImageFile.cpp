#include "ImageFile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace atlaspack {

bool ReadImageFile(const std::string& path, Image& image, std::string& error) {
    GError* failure = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), &failure);
    if (!picture) {
        error = path + ": " + (failure ? failure->message : "cannot be read");
        if (failure) g_error_free(failure);
        return false;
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
        error = path + ": not an 8-bit RGB picture";
    }
    g_object_unref(picture);
    return usable;
}

}  // namespace atlaspack
