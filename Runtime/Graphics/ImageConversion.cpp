#include "Runtime/Graphics/ImageConversion.h"

#include "Runtime/File/File.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/LogAssert.h"

#include <csetjmp>
#include <png.h>

namespace
{
const size_t kPNGBufferReserve = 4096;

void AppendToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

void ReportPNGError(png_structp png, png_const_charp message)
{
    ErrorString(std::string("PNG encoding failed: ") + message);
    png_longjmp(png, 1);
}

void IgnorePNGWarning(png_structp, png_const_charp) {}

// Writes the header and every row; false after a libpng error. Holds nothing that needs
// destroying, since an error returns here by a long jump.
bool WritePNG(png_structp png, png_infop info, const ImageReference& image, int colorType)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()),
                 static_cast<png_uint_32>(image.GetHeight()), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = image.GetHeight() - 1; row >= 0; --row)
        png_write_row(png, image.GetRowPtr(row));
    png_write_end(png, info);
    return true;
}

bool EncodePNG(const ImageReference& image, int colorType, std::vector<unsigned char>& out)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportPNGError, IgnorePNGWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (info != nullptr)
    {
        png_set_write_fn(png, &out, AppendToBuffer, FlushNothing);
        written = WritePNG(png, info, image, colorType);
    }
    png_destroy_write_struct(&png, &info);
    return written;
}
} // namespace

bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<unsigned char>& out)
{
    out.clear();
    if (image.GetImageData() == nullptr)
        return false;
    const bool opaque =
        image.GetFormat() == kTextureFormatRGB24 || image.GetFormat() == kTextureFormatRGB565;
    const int format = opaque ? kTextureFormatRGB24 : kTextureFormatRGBA32;
    const int colorType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    out.reserve(kPNGBufferReserve);
    bool encoded;
    if (image.GetFormat() == format)
        encoded = EncodePNG(image, colorType, out);
    else
    {
        Image converted(image.GetWidth(), image.GetHeight(), format);
        if (converted.GetImageData() == nullptr)
            return false;
        converted.BlitImage(image);
        encoded = EncodePNG(converted, colorType, out);
    }
    if (!encoded)
        out.clear();
    return !out.empty();
}

bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!ConvertImageToPNGBuffer(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
