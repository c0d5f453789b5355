#pragma once

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

// Pixels somebody else owns: size, row stride, format and the first pixel of the bottom row (rows
// run bottom to top in memory, as textures store them). A description that is not valid
// (CheckImageFormatValid) keeps its sizes and format but no pixels, and every operation on an
// image without pixels does nothing. Conversion, scaling and flipping go through the pixel
// blitter (Platform/PixelBlit), whole images at a time.
class ImageReference
{
public:
    enum BlitMode
    {
        kBlitCopy = 0,
        kBlitNearestScale = 1,
        kBlitBilinearScale = 2,
    };

    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, int format, void* image);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    // Row 0 is the bottom row.
    uint8_t* GetRowPtr(int row) const { return m_Image + static_cast<intptr_t>(row) * m_RowBytes; }
    bool NeedsReformat(int width, int height, int format) const;

    // Copy converts the rectangle both images cover, from the bottom left; the scaling modes fill
    // this whole image from the whole source. The float format copies only into itself at the
    // same size; the blitter refuses the rest with its own message.
    void BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy);
    // Converts the source into this image with its bottom-left pixel at (x, y), clipped to this
    // image.
    void BlitImage(int x, int y, const ImageReference& source);
    // The part of this image inside the rectangle, sharing its pixels and row bytes; empty (no
    // pixels, size 0) for an image without pixels or a rectangle outside it.
    ImageReference ClipImage(int x, int y, int width, int height) const;
    // Mirrors the rows in place.
    void FlipImageY();

protected:
    int32_t m_Format = kTextureFormatNone;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

// Width and height positive, one of the uncompressed formats (1 to 8, 37), and a pixel buffer
// size that can be addressed.
bool CheckImageFormatValid(int width, int height, int format);

// An image that owns its pixels: rows of width times the format's pixel size, plus the spare
// bytes of the largest pixel past the end, 16-byte aligned. A valid description whose buffer
// cannot be had (out of memory) leaves the image without pixels, which GetImageData shows.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, int format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A new description; the buffer is kept when it is large enough (and, with `shrinkAllowed`,
    // exactly as large), else replaced. Pixels are not preserved.
    void SetImage(int width, int height, int format, bool shrinkAllowed);
    // Converts the pixels in place into the new size and format.
    void ReformatImage(int width, int height, int format, BlitMode mode = kBlitCopy);
    // Replaces the pixels with the source converted into the given size and format.
    void ReformatImage(const ImageReference& source, int width, int height, int format,
                       BlitMode mode = kBlitCopy);

private:
    void Allocate(int width, int height, int format);
    void Free();
};

// Repeats the last column of the source rectangle (the bottom-left sourceWidth x sourceHeight
// pixels) into the columns right of it, and its top row, padded so, into the rows above it.
void PadImageBorder(ImageReference& image, int sourceWidth, int sourceHeight);

// Fills the mip levels after the first, each right after the one before (largest first, each
// width x height x depth pixels of bytesPerPixel), by filtered halving down to 1x1.
void CreateMipMap(uint8_t* pixels, int width, int height, int depth, int bytesPerPixel, int format);
