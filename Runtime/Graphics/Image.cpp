/*
 * Describes blocks of pixels, checks that their size and format can be handled, and copies,
 * scales, clips, flips, pads and halves them. ImageReference borrows pixels and passes conversions
 * to the pixel blitter as surfaces, while Image owns a buffer behind the same fields.
 * CheckImageFormatValid decides for both whether there may be pixels at all, so a null m_Image
 * marks an unusable image and the operations test for it first. Changing size or format blits into
 * a second Image and swaps the fields.
 */
#include "Runtime/Graphics/Image.h"

#include "Platform/PixelBlit/PixelBlit.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
// A format that CheckImageFormatValid accepts needs a case here, or the blitter is handed
// kPixelFormatNone for an image that has pixels.
pixelblit::PixelFormat BlitFormat(int format)
{
    switch (format)
    {
    case kTextureFormatAlpha8:
        return pixelblit::kPixelFormatA8;
    case kTextureFormatARGB4444:
        return pixelblit::kPixelFormatARGB4444;
    case kTextureFormatRGB24:
    case kTextureFormatRGB24Alias:
        return pixelblit::kPixelFormatRGB888;
    case kTextureFormatRGBA32:
        return pixelblit::kPixelFormatRGBA8888;
    case kTextureFormatARGB32:
        return pixelblit::kPixelFormatARGB8888;
    case kTextureFormatARGBFloat:
        return pixelblit::kPixelFormatRGBAFloat;
    case kTextureFormatRGB565:
        return pixelblit::kPixelFormatRGB565;
    case kTextureFormatBGRA32:
        return pixelblit::kPixelFormatBGRA8888;
    default:
        return pixelblit::kPixelFormatNone;
    }
}

pixelblit::Surface BlitSurface(const ImageReference& image)
{
    return {BlitFormat(image.GetFormat()), image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
            image.GetImageData()};
}

// The buffer size of a description, or 0 when it cannot be addressed.
size_t CalculateBufferSize(int width, int height, int format)
{
    if (width <= 0 || height <= 0)
        return 0;
    const size_t rowBytes = static_cast<size_t>(width) * GetBytesFromTextureFormat(format);
    if (rowBytes == 0 || rowBytes > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    // Leaves room for the spare bytes Allocate adds, so that sum cannot wrap; dividing tests the
    // height without forming a product that could overflow.
    const size_t limit = std::numeric_limits<size_t>::max() - GetMaxBytesPerPixel();
    if (rowBytes > limit / static_cast<size_t>(height))
        return 0;
    return rowBytes * static_cast<size_t>(height);
}

// Gives 0 for the same overlong rows that CalculateBufferSize refuses: 536870912 pixels of 4 bytes
// make 2147483648, one more than INT32_MAX.
int32_t RowBytesOf(int width, int format)
{
    const int64_t rowBytes = static_cast<int64_t>(width) * GetBytesFromTextureFormat(format);
    return rowBytes >= 0 && rowBytes <= std::numeric_limits<int32_t>::max()
               ? static_cast<int32_t>(rowBytes)
               : 0;
}
} // namespace

// The range test relies on the enum keeping the formats from kTextureFormatAlpha8 to
// kTextureFormatRGB24Alias together; kTextureFormatBGRA32 lies apart and is named separately.
bool CheckImageFormatValid(int width, int height, int format)
{
    const bool uncompressed =
        (format >= kTextureFormatAlpha8 && format <= kTextureFormatRGB24Alias) ||
        format == kTextureFormatBGRA32;
    return uncompressed && CalculateBufferSize(width, height, format) != 0;
}

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* image)
    : m_Format(format)
    , m_Width(width)
    , m_Height(height)
    , m_RowBytes(rowBytes)
    , m_Image(CheckImageFormatValid(width, height, format) ? static_cast<uint8_t*>(image) : nullptr)
{
}

bool ImageReference::NeedsReformat(int width, int height, int format) const
{
    return width != m_Width || height != m_Height || format != m_Format;
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    const pixelblit::Surface to = BlitSurface(*this);
    const pixelblit::Surface from = BlitSurface(source);
    switch (mode)
    {
    case kBlitNearestScale:
        pixelblit::ScaleNearest(to, from);
        break;
    case kBlitBilinearScale:
        pixelblit::ScaleBilinear(to, from);
        break;
    default:
        pixelblit::Copy(to, from);
        break;
    }
}

void ImageReference::BlitImage(int x, int y, const ImageReference& source)
{
    if (m_Image == nullptr || source.m_Image == nullptr)
        return;
    pixelblit::CopyTo(BlitSurface(*this), x, y, BlitSurface(source));
}

// Clamps each edge on its own, so what hangs outside is cut off: on an image 10 wide, x = -2 with
// width 5 gives left 0, right 3 and width 3, while x = 12 gives left 10, right 10 and width 0.
ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    ImageReference clipped;
    clipped.m_Format = m_Format;
    if (m_Image == nullptr)
        return clipped;
    const int left = std::clamp(x, 0, m_Width);
    const int bottom = std::clamp(y, 0, m_Height);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + width, m_Width);
    const int64_t top = std::min<int64_t>(static_cast<int64_t>(y) + height, m_Height);
    clipped.m_Width = static_cast<int32_t>(std::max<int64_t>(right - left, 0));
    clipped.m_Height = static_cast<int32_t>(std::max<int64_t>(top - bottom, 0));
    clipped.m_RowBytes = m_RowBytes;
    if (clipped.m_Width > 0 && clipped.m_Height > 0)
        clipped.m_Image = GetRowPtr(bottom) + left * GetBytesFromTextureFormat(m_Format);
    return clipped;
}

void ImageReference::FlipImageY()
{
    if (m_Image != nullptr)
        pixelblit::FlipVertical(BlitSurface(*this));
}

Image::Image(int width, int height, int format)
{
    Allocate(width, height, format);
}

Image::~Image()
{
    Free();
}

// Sets the description even when no buffer follows. It overwrites m_Image without freeing it, so
// an image that holds pixels must go through Free first.
void Image::Allocate(int width, int height, int format)
{
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = RowBytesOf(width, format);
    m_Image = nullptr;
    if (CheckImageFormatValid(width, height, format))
        m_Image = static_cast<uint8_t*>(VEKTU_MALLOC_NULL(
            kMemNewDelete, CalculateBufferSize(width, height, format) + GetMaxBytesPerPixel()));
}

void Image::Free()
{
    VEKTU_FREE(kMemNewDelete, m_Image);
    m_Image = nullptr;
}

// Compares the two descriptions' sizes, each plus one pixel. With 64x64 RGBA32 held (16388 bytes),
// a request for 32x32 (4100) keeps the buffer, unless shrinkAllowed demands equal sizes. The old
// size comes from the current description, so a large buffer kept for a small image counts as
// small from then on.
void Image::SetImage(int width, int height, int format, bool shrinkAllowed)
{
    const size_t oldSize = m_Image != nullptr ? CalculateBufferSize(m_Width, m_Height, m_Format) +
                                                    GetBytesFromTextureFormat(m_Format)
                                              : 0;
    const size_t newSize =
        CalculateBufferSize(width, height, format) + GetBytesFromTextureFormat(format);
    const bool keep = m_Image != nullptr && CheckImageFormatValid(width, height, format) &&
                      (shrinkAllowed ? oldSize == newSize : oldSize >= newSize);
    if (!keep)
    {
        Free();
        Allocate(width, height, format);
        return;
    }
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = RowBytesOf(width, format);
}

// When the new buffer cannot be had, the blit does nothing and the image ends up without pixels,
// its old ones freed.
void Image::ReformatImage(int width, int height, int format, BlitMode mode)
{
    if (!NeedsReformat(width, height, format))
        return;
    Image reformatted(width, height, format);
    reformatted.BlitImage(*this, mode);
    Free();
    // Only the base fields are swapped, since Image cannot be copied. Free has already set m_Image
    // to null, so the temporary's destructor finds no old buffer to release.
    std::swap(static_cast<ImageReference&>(*this), static_cast<ImageReference&>(reformatted));
}

void Image::ReformatImage(const ImageReference& source, int width, int height, int format,
                          BlitMode mode)
{
    Image reformatted(width, height, format);
    reformatted.BlitImage(source, mode);
    // Freed only after the blit, so the source may refer to this image's own pixels.
    Free();
    std::swap(static_cast<ImageReference&>(*this), static_cast<ImageReference&>(reformatted));
}

void PadImageBorder(ImageReference& image, int sourceWidth, int sourceHeight)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    sourceWidth = std::min(sourceWidth, width);
    sourceHeight = std::min(sourceHeight, height);
    if (image.GetImageData() == nullptr || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    const int bytes = GetBytesFromTextureFormat(image.GetFormat());
    for (int row = 0; row < sourceHeight; ++row)
    {
        uint8_t* pixels = image.GetRowPtr(row);
        const uint8_t* last = pixels + (sourceWidth - 1) * bytes;
        for (int column = sourceWidth; column < width; ++column)
            std::memcpy(pixels + column * bytes, last, static_cast<size_t>(bytes));
    }
    // These rows copy the top source row over the full width, so its columns must have been padded
    // first.
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    for (int row = sourceHeight; row < height; ++row)
        std::memcpy(image.GetRowPtr(row), image.GetRowPtr(sourceHeight - 1), rowBytes);
}

void CreateMipMap(uint8_t* pixels, int width, int height, int depth, int bytesPerPixel, int format)
{
    const int levels = CalculateMipMapCount3D(width, height, depth);
    for (int level = 1; level < levels; ++level)
    {
        // Levels are packed without gaps: with depth 1 and 4 bytes per pixel, 8x4 takes 128 bytes,
        // so 4x2 starts at offset 128 and 2x1 at 160.
        uint8_t* next = pixels + static_cast<size_t>(width) * height * depth * bytesPerPixel;
        // A side that has reached 1 stays there while the other goes on halving.
        const int nextWidth = std::max(width / 2, 1);
        const int nextHeight = std::max(height / 2, 1);
        const ImageReference source(width, height, width * bytesPerPixel, format, pixels);
        ImageReference destination(nextWidth, nextHeight, nextWidth * bytesPerPixel, format, next);
        destination.BlitImage(source, ImageReference::kBlitBilinearScale);
        pixels = next;
        width = nextWidth;
        height = nextHeight;
    }
}
