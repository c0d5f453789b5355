#include "Runtime/Graphics/Image.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
struct RGBA8
{
    uint8_t r, g, b, a;
};

uint8_t Expand4(unsigned value)
{
    return static_cast<uint8_t>(value * 17);
}

uint8_t Expand5(unsigned value)
{
    return static_cast<uint8_t>((value << 3) | (value >> 2));
}

uint8_t Expand6(unsigned value)
{
    return static_cast<uint8_t>((value << 2) | (value >> 4));
}

uint16_t ReadWord(const uint8_t* pixel)
{
    return static_cast<uint16_t>(pixel[0] | (pixel[1] << 8));
}

void WriteWord(uint8_t* pixel, unsigned word)
{
    pixel[0] = static_cast<uint8_t>(word & 0xFF);
    pixel[1] = static_cast<uint8_t>(word >> 8);
}

RGBA8 DecodePixel(int format, const uint8_t* p)
{
    switch (format)
    {
    case kTextureFormatAlpha8:
        return {255, 255, 255, p[0]};
    case kTextureFormatARGB4444:
    {
        const unsigned word = ReadWord(p);
        return {Expand4((word >> 8) & 0xF), Expand4((word >> 4) & 0xF), Expand4(word & 0xF),
                Expand4(word >> 12)};
    }
    case kTextureFormatRGB24:
    case kTextureFormatRGB24Alias:
        return {p[0], p[1], p[2], 255};
    case kTextureFormatRGBA32:
        return {p[0], p[1], p[2], p[3]};
    case kTextureFormatARGB32:
        return {p[1], p[2], p[3], p[0]};
    case kTextureFormatRGB565:
    {
        const unsigned word = ReadWord(p);
        return {Expand5(word >> 11), Expand6((word >> 5) & 0x3F), Expand5(word & 0x1F), 255};
    }
    case kTextureFormatBGRA32:
        return {p[2], p[1], p[0], p[3]};
    default:
        return {255, 255, 255, 255};
    }
}

void EncodePixel(int format, const RGBA8& c, uint8_t* p)
{
    switch (format)
    {
    case kTextureFormatAlpha8:
        p[0] = c.a;
        break;
    case kTextureFormatARGB4444:
        WriteWord(p, ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4));
        break;
    case kTextureFormatRGB24:
    case kTextureFormatRGB24Alias:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        break;
    case kTextureFormatRGBA32:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
        break;
    case kTextureFormatARGB32:
        p[0] = c.a;
        p[1] = c.r;
        p[2] = c.g;
        p[3] = c.b;
        break;
    case kTextureFormatRGB565:
        WriteWord(p, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
        break;
    case kTextureFormatBGRA32:
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        p[3] = c.a;
        break;
    default:
        break;
    }
}

// The buffer size of a description, or 0 when it cannot be addressed.
size_t CalculateBufferSize(int width, int height, int format)
{
    if (width <= 0 || height <= 0)
        return 0;
    const size_t rowBytes = static_cast<size_t>(width) * GetBytesFromTextureFormat(format);
    if (rowBytes == 0 || rowBytes > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    const size_t limit = std::numeric_limits<size_t>::max() - GetMaxBytesPerPixel();
    if (rowBytes > limit / static_cast<size_t>(height))
        return 0;
    return rowBytes * static_cast<size_t>(height);
}
} // namespace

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
    if (mode != kBlitCopy)
    {
        ErrorString("Scaling image blits are not available in this player yet");
        return;
    }
    const bool floatFormat =
        m_Format == kTextureFormatARGBFloat || source.m_Format == kTextureFormatARGBFloat;
    if (floatFormat && m_Format != source.m_Format)
    {
        ErrorString("The float texture format is only copied into itself");
        return;
    }
    const int width = std::min(m_Width, source.m_Width);
    const int height = std::min(m_Height, source.m_Height);
    const int sourceBytes = GetBytesFromTextureFormat(source.m_Format);
    const int destinationBytes = GetBytesFromTextureFormat(m_Format);
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* from = source.GetRowPtr(row);
        uint8_t* to = GetRowPtr(row);
        if (m_Format == source.m_Format)
        {
            std::memmove(to, from, static_cast<size_t>(width) * sourceBytes);
            continue;
        }
        for (int column = 0; column < width; ++column)
            EncodePixel(m_Format, DecodePixel(source.m_Format, from + column * sourceBytes),
                        to + column * destinationBytes);
    }
}

Image::Image(int width, int height, int format)
{
    Allocate(width, height, format);
}

Image::~Image()
{
    Free();
}

void Image::Allocate(int width, int height, int format)
{
    m_Width = width;
    m_Height = height;
    m_Format = format;
    const int64_t rowBytes = static_cast<int64_t>(width) * GetBytesFromTextureFormat(format);
    m_RowBytes =
        rowBytes <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(rowBytes) : 0;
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

void Image::ReformatImage(int width, int height, int format, BlitMode mode)
{
    if (!NeedsReformat(width, height, format))
        return;
    Image reformatted(width, height, format);
    reformatted.BlitImage(*this, mode);
    Free();
    std::swap(static_cast<ImageReference&>(*this), static_cast<ImageReference&>(reformatted));
}
