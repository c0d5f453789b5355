#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
class ImageReference;

// Texture upload and read-back of the device. Formats the device cannot take as stored are
// converted through the pixel blitter, or decompressed in software, into their fallback format
// (8-bit RGBA unless the table names another).

// The format a texture of `format` is uploaded in. `compressedUpload` is set for a compressed
// format the device takes; `decompress` for a compressed one it does not (with a warning per
// family).
int GetUploadFormat(int format, bool& compressedUpload, bool& decompress);
// The GL internal format, format and type the upload format of `format` is handed to GL with.
void GetUncompressedTextureFormat(int format, int* internalFormat, int* glFormat, int* glType);

// Uploads the mip chain (levels largest first, one after another in `format`), skipping the
// first `baseLevel` levels and any too large for the device; GL level 0 is the first uploaded.
void UploadTexture2DGLES(GfxDevice& device, TextureID texture, TextureDimension dimension,
                         const uint8_t* data, int width, int height, int format, int mipCount,
                         int baseLevel);
// Replaces a rectangle of one level.
void UploadTextureSubData2DGLES(GfxDevice& device, TextureID texture, const uint8_t* data,
                                int mipLevel, int x, int y, int width, int height, int format);
// Reads the rectangle of the bound framebuffer into the image at (destX, destY), clipped to the
// image. False for an image without pixels or of a format other than RGBA32, Alpha8, RGB24 and
// ARGB32.
bool ReadbackTextureGLES(ImageReference& image, int left, int bottom, int width, int height,
                         int destX, int destY);
