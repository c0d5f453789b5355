#pragma once

#include "Runtime/Graphics/Image.h"

#include <cstddef>
#include <string>
#include <vector>

// PNG encoding of images (libpng). RGB24 and RGB565 images become 8-bit RGB files, every other
// uncompressed format 8-bit RGBA; the image's top row (its last row in memory) is written first.

// Replaces the bytes of out with the PNG file; false when the image has no pixels or the encoder
// fails.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<unsigned char>& out);
// Encodes and writes the file; false when either step fails.
bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path);

// Where a reader puts a picture. Asked once the file's header gives the size, with the format the
// reader writes, it answers an image of that size and format to fill, or an image without pixels
// to stop the read. The file's top row lands in the image's last row.
class ImageDecodeTarget
{
public:
    virtual ImageReference Prepare(int width, int height, int format) = 0;

protected:
    ~ImageDecodeTarget() = default;
};

// JPEG files (libjpeg) with one (grey) or three (colour) components, written as RGB24 or RGBA32
// (`format`), grey as equal channels, alpha 255. A file cut short decodes up to the cut and the
// library's end-of-data handling fills the rest. False for anything else or a library error.
bool ReadJPEGImage(const unsigned char* data, size_t size, int format, ImageDecodeTarget& target);
// PNG files (libpng) of every colour type, bit depth and interlacing, written as ARGB32 or RGBA32
// (`format`): 16-bit samples cut to 8, palettes, low bit depths and transparency expanded, grey
// made RGB, alpha 255 where the file has none; gamma-corrected to a screen gamma of 2.0 when the
// file gives its gamma. False for fewer than 8 bytes, a bad signature, data that ends early or
// any library error.
bool ReadPNGImage(const unsigned char* data, size_t size, int format, ImageDecodeTarget& target);

class Texture2D;

// Whether image loading may compress the decoded pixels for the device.
enum LoadImageCompression
{
    kLoadImageUncompressed = 0,
    kLoadImageCompressed = 1,
};

// Decodes a JPEG or PNG file into level 0 of image 0 of the texture (re-initialised when its size
// or format differ) and uploads it. A file that neither reader takes leaves the 8 x 8 placeholder
// image (a red question mark on white) and still answers true. With `markNonReadable` the
// texture keeps no pixels after the upload and cannot be rebuilt. Compression happens only when
// the device compresses decoded images (this one does not); there is no compressor, so a texture
// that ends up compressed answers false.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const unsigned char* data, size_t size,
                                 LoadImageCompression compression, bool markNonReadable);
// The two readers into a texture as RGB24 (JPEG) or ARGB32 (PNG). When compressing, the texture
// takes the compressed format and the pixels go as RGBA32 (with room for the texture's mips)
// into a buffer made with new[] and handed out through outBuffer, which the caller deletes.
bool LoadJpegIntoTexture(Texture2D& texture, const unsigned char* data, size_t size, bool compress,
                         unsigned char** outBuffer);
bool LoadPngIntoTexture(Texture2D& texture, const void* data, size_t size, bool compress,
                        unsigned char** outBuffer);
