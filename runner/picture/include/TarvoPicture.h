#ifndef TARVOPICTURE_H
#define TARVOPICTURE_H
/*
 * TarvoPicture: picture files decoded for the runner's model.
 *
 * The decoding itself (BMP records through the video library's reader,
 * picture files through its picture library's loader of their kind) lives in a library of its own,
 * beside this one, that is loaded on the first picture decoded: a program
 * that never decodes a picture loads neither library.
 *
 * Plain C. A picture is width x height 32-bit words, rows from the top, red
 * in bits 0-7, green 8-15, blue 16-23, alpha 24-31. Calls may come from any
 * thread.
 */
#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define KXPICTURE_API __attribute__((visibility("default")))
#else
#define KXPICTURE_API
#endif

/* Largest width x height a decoded picture may have (pixels). */
#define KXPICTURE_MAX_PIXELS (INT64_C(1) << 27)

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXPicture {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    /* width x height words from malloc (KXPicture_Free releases them); null
     * after a failure. */
    uint32_t* pixels;
    /* Why a call returned 0. */
    char error[256];
} KXPicture;

/* A picture of the kind `type` names: "BMP", "PNG", "JPG" or "TGA" (any
 * letter case), read by that kind's loader alone; bytes of another kind are
 * refused, never read as what they hold, and so is every other or a null
 * type.
 * bitsPerPixel is 32 when the picture has an alpha channel or a colour key
 * (keyed pixels get alpha 0), else 24 and every pixel is opaque. A picture
 * above KXPICTURE_MAX_PIXELS is refused. Returns 1, or 0 with `error` set. */
KXPICTURE_API int32_t KXPicture_Decode(const uint8_t* data, size_t size, const char* type, KXPicture* picture);

/* A BMP file image. bitsPerPixel is the file's own; alpha comes from the
 * file's alpha mask, else every pixel is opaque. Returns 1, or 0 with
 * `error` set. */
KXPICTURE_API int32_t KXPicture_DecodeBmp(const uint8_t* data, size_t size, KXPicture* picture);

/* Frees the pixels (free()) and clears the picture; null does nothing. */
KXPICTURE_API void KXPicture_Free(KXPicture* picture);

#ifdef __cplusplus
}
#endif

#endif /* TARVOPICTURE_H */
