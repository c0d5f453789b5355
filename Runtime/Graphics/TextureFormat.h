#pragma once

#include <cstddef>

// The texture format codes that files, images and the device share, and the arithmetic on them.
// Codes come from files, so every function here answers for any int: a code that is not valid
// has no bytes, no size and no block, and a size that would not fit in 64 bits is answered as 0.
enum TextureFormat
{
    kTextureFormatNone = 0,
    kTextureFormatAlpha8 = 1,
    kTextureFormatARGB4444 = 2,
    kTextureFormatRGB24 = 3,
    kTextureFormatRGBA32 = 4,
    kTextureFormatARGB32 = 5,
    kTextureFormatARGBFloat = 6,
    kTextureFormatRGB565 = 7,
    kTextureFormatRGB24Alias = 8,
    kTextureFormatAlpha16 = 9,
    kTextureFormatDXT1 = 10,
    kTextureFormatDXT3 = 11,
    kTextureFormatDXT5 = 12,
    // Block formats of a console (13 to 20), kept so that their stored images keep their sizes.
    kTextureFormatConsoleFirst = 13,
    kTextureFormatConsoleLast = 20,
    kTextureFormatPVRTC_RGB2 = 30,
    kTextureFormatPVRTC_RGBA2 = 31,
    kTextureFormatPVRTC_RGB4 = 32,
    kTextureFormatPVRTC_RGBA4 = 33,
    kTextureFormatETC_RGB4 = 34,
    kTextureFormatATC_RGB4 = 35,
    kTextureFormatATC_RGBA8 = 36,
    kTextureFormatBGRA32 = 37,
    // Compressed codes with no image data (38 to 40).
    kTextureFormatReservedFirst = 38,
    kTextureFormatReservedLast = 40,
};

// The colour formats of render textures (kRTFormatCount of GraphicsCaps.h codes); 7 and 9 stand
// for the device's defaults.
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatARGB2101010 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGB64 = 10,
};

// 1 to 20 and 30 to 40.
bool IsValidTextureFormat(int format);
// 10 to 20, 30 to 36 and 38 to 40.
bool IsAnyCompressedTextureFormat(int format);
// 10 to 12.
bool IsDXTTextureFormat(int format);
// The smallest mip level the format stores: 4 for the 4x4 block formats, 16 or 8 for PVRTC.
int GetMinimumTextureMipSizeForFormat(int format);
// Bytes per pixel of an uncompressed format; 0 for compressed codes and codes without pixels.
int GetBytesFromTextureFormat(int format);
// The most bytes any format's pixel takes (the float format): image buffers keep that many spare
// bytes past their end.
constexpr int GetMaxBytesPerPixel()
{
    return 16;
}
// Width times bytes per pixel; 0 for a negative width.
size_t GetRowBytesFromWidthAndFormat(int width, int format);
// Bits per pixel of a console block format; 0 for other codes.
int GetWiiTextureFormatSizeBits(int format);
// Rounds the size up to whole blocks of a console block format; other codes leave it unchanged.
void RoundTextureDimensionsToBlocks(int format, int& width, int& height);

// The bytes of one image level; 0 for an invalid code or a negative size.
size_t CalculateImageSize(int width, int height, int format);
// Where level `mipLevel` begins in an image whose levels lie largest first.
size_t CalculateMipMapOffset(int width, int height, int format, int mipLevel);
// The bytes of the whole mip chain down to 1x1.
size_t CalculateImageMipMapSize(int width, int height, int format);
// One more than the highest set bit of the largest dimension (256x64 has 9 levels); at least 1.
int CalculateMipMapCount3D(int width, int height, int depth);

// Bytes per pixel of a render texture format; 0 outside the codes.
int GetRenderTextureFormatBytesPerPixel(int format);
// The depth and the shadow-map formats.
bool IsDepthRTFormat(int format);
// Bytes per pixel of a depth buffer format (DepthBufferFormat); 0 outside the codes.
int GetDepthBufferFormatBytesPerPixel(int format);
