// The decoder's functions, as the decoder library hands them to the picture
// library. The decoder (the video and picture libraries) lives in a library
// of its own, loaded on the first picture decoded.
#ifndef TARVOPICTURE_DECODERTABLE_H
#define TARVOPICTURE_DECODERTABLE_H

#include "TarvoPicture.h"

extern "C" {

struct KXPictureDecoderTable {
    int32_t (*decode)(const uint8_t* data, size_t size, const char* type, KXPicture* picture);
    int32_t (*decodeBmp)(const uint8_t* data, size_t size, KXPicture* picture);
};

// The one symbol the decoder library exports.
#define KXPICTURE_DECODER_TABLE_SYMBOL "KXPictureDecoder_Table"
KXPICTURE_API const KXPictureDecoderTable* KXPictureDecoder_Table(void);

}  // extern "C"

#endif  // TARVOPICTURE_DECODERTABLE_H
