#pragma once

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

// Pixels somebody else owns: size, row stride, format and the first pixel of the bottom row (rows
// run bottom to top in memory, as textures store them). A description that is not valid
// (CheckImageFormatValid) keeps its sizes and format but no pixels, and every operation on an
// image without pixels does nothing.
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

    // Converts the overlapping rectangle of the source into this image's format, row by row from
    // the bottom. The uncompressed formats convert into one another through 8-bit RGBA; the float
    // format copies only into itself. Only the copy mode exists yet: the scaling modes land with
    // the pixel blitter and report an error until then.
    void BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy);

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

    // Converts the pixels in place into the new size and format.
    void ReformatImage(int width, int height, int format, BlitMode mode = kBlitCopy);

private:
    void Allocate(int width, int height, int format);
    void Free();
};
