#pragma once

// The texture format codes that files, images and the device share, and their pixel sizes.
// Block-compressed and console codes are named as the textures that use them land.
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
    kTextureFormatBGRA32 = 37,
};

// Bytes per pixel of an uncompressed format; 0 for compressed codes and codes without pixels.
int GetBytesFromTextureFormat(int format);
// The most bytes any format's pixel takes (the float format): image buffers keep that many spare
// bytes past their end.
constexpr int GetMaxBytesPerPixel()
{
    return 16;
}
