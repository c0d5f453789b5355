#include "Runtime/GfxDevice/opengles/TextureFormatTableGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace
{
// S3TC names the ES headers leave to the desktop extension.
const int kCompressedRGBADXT3 = 0x83F2;
const int kCompressedRGBADXT5 = 0x83F3;

const TextureFormatGLES kNoFormat = {0, 0, 0, 0};
const TextureFormatGLES kConverted = {-1, -1, -1, 0};
const TextureFormatGLES kConvertedToRGBA = {-1, -1, -1, 4};

// Code 2 stores A, R, G, B from the top bits of its words, GL's 4-4-4-4 type R, G, B, A: it is
// converted to RGBA32 rather than uploaded with its channels shifted.
// Code 37 uploads with GL_BGRA_EXT as its format too: with GL_RGBA, drivers that take the pairing
// read the bytes as R, G, B, A and exchange red and blue.
const TextureFormatGLES kTextureFormatTable[kTexFormatCount] = {
    kNoFormat,
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0},
    kConvertedToRGBA,
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0},
    {-1, -1, -1, 4},
    {0, 0, 0, 4},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0},
    {-1, -1, -1, 3},
    {-1, -1, -1, 1},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, -1, -1, 0},
    {kCompressedRGBADXT3, -1, -1, 0},
    {kCompressedRGBADXT5, -1, -1, 0},
    kNoFormat, // 13..20: console block formats
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat, // 21..29: unused codes
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    kNoFormat,
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, 0},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, -1, -1, 0},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, -1, -1, 0},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, 0},
    {GL_ETC1_RGB8_OES, -1, -1, 0},
    kConverted,
    kConverted,
    {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
    kNoFormat, // 38..40: reserved compressed codes
    kNoFormat,
    kNoFormat,
};
} // namespace

const TextureFormatGLES& GetTextureFormatGLES(int format)
{
    if (format < 0 || format >= kTexFormatCount)
        return kNoFormat;
    return kTextureFormatTable[format];
}
