/*
 * Decodes JPEG and PNG data through libjpeg and libpng, and encodes images as PNG. A decoder reads
 * the header, asks its ImageDecodeTarget for a destination of that size, checks the answer and
 * then writes the rows, turning the files' top-down order into the bottom-up order of images.
 * Library errors leave by a long jump to a setjmp in this code, so what must be released is held
 * by the function outside the jump. Loading into a texture tries JPEG, then PNG, then draws a
 * placeholder.
 */
#include "Runtime/Graphics/ImageConversion.h"

#include "Runtime/File/File.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/JPEGMemorySource.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>

namespace
{
const size_t kPNGBufferReserve = 4096;

void AppendToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output is a vector, so there is nothing to flush. A null callback would make libpng use its
// stdio flush, which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

void ReportPNGError(png_structp png, png_const_charp message)
{
    ErrorString(std::string("PNG encoding failed: ") + message);
    // An error handler must not return to libpng. The temporary string above is destroyed at the
    // end of its own statement, before the jump could skip its destructor.
    png_longjmp(png, 1);
}

void IgnorePNGWarning(png_structp, png_const_charp) {}

// Writes the header and every row; false after a libpng error. Holds nothing that needs
// destroying, since an error returns here by a long jump.
bool WritePNG(png_structp png, png_infop info, const ImageReference& image, int colorType)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    // Level 1 is zlib's fastest, trading a larger output for speed.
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

// The rows go to libpng as they are, so the image must already be RGB24 for PNG_COLOR_TYPE_RGB or
// RGBA32 for PNG_COLOR_TYPE_RGB_ALPHA. The structs are destroyed here after success and failure
// alike.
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

// A target refuses by returning an image without pixels or of another shape; the decoders write
// rows by the size and format tested here.
bool IsPreparedAs(const ImageReference& image, int width, int height, int format)
{
    return image.GetImageData() != nullptr && image.GetWidth() == width &&
           image.GetHeight() == height && image.GetFormat() == format;
}

// --- JPEG reading ---

struct JPEGErrorManager
{
    // Must stay the first member: ExitJPEG casts libjpeg's pointer to it back to the whole struct
    // to reach the jump buffer.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void PrintJPEGMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    printf_console("JPEG: %s\n", text);
}

void ExitJPEG(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

// Takes 1 or 3 components. A grey sample is repeated, so 90 becomes 90, 90, 90, with 255 as alpha
// for RGBA32; a format other than RGBA32 is written as 3 bytes per pixel.
void WriteJPEGRow(const JSAMPLE* samples, int components, int width, int format, uint8_t* row)
{
    const int pixelBytes = format == kTextureFormatRGBA32 ? 4 : 3;
    for (int x = 0; x < width; ++x)
    {
        const JSAMPLE* sample = samples + x * components;
        uint8_t* pixel = row + x * pixelBytes;
        pixel[0] = sample[0];
        pixel[1] = sample[components == 3 ? 1 : 0];
        pixel[2] = sample[components == 3 ? 2 : 0];
        if (pixelBytes == 4)
            pixel[3] = 255;
    }
}

// Everything between the header and the end, under the caller's error jump: no object here may
// need a destructor.
bool DecodeJPEG(jpeg_decompress_struct& info, int format, ImageDecodeTarget& target)
{
    jpeg_read_header(&info, TRUE);
    // Fills in the output size and component count without starting decompression, so both can be
    // checked first.
    jpeg_calc_output_dimensions(&info);
    const int components = info.output_components;
    if (components != 1 && components != 3)
        return false;
    if (info.output_width > static_cast<JDIMENSION>(INT32_MAX / 4) ||
        info.output_height > static_cast<JDIMENSION>(INT32_MAX))
        return false;
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    // The destination is made before decompression starts, so a size the target refuses is
    // refused before libjpeg allocates for it.
    const ImageReference destination = target.Prepare(width, height, format);
    if (!IsPreparedAs(destination, width, height, format))
        return false;
    jpeg_start_decompress(&info);
    // Comes from libjpeg's image pool, so destroying the decompressor releases it even after an
    // error jump or an early return.
    JSAMPARRAY scanline = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                    JPOOL_IMAGE, info.output_width * components, 1);
    while (info.output_scanline < info.output_height)
    {
        // Taken before the read, which advances output_scanline. With height 3, scanline 0 goes to
        // row 2 and scanline 2 to row 0.
        const int row = height - 1 - static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, scanline, 1) != 1)
            return false;
        WriteJPEGRow(scanline[0], components, width, format, destination.GetRowPtr(row));
    }
    jpeg_finish_decompress(&info);
    return true;
}

// --- PNG reading ---

struct PNGSource
{
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadPNGFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    PNGSource* source = static_cast<PNGSource*>(png_get_io_ptr(png));
    // offset never passes size, so the subtraction cannot wrap, whereas offset + length might.
    if (length > source->size - source->offset)
        png_error(png, "the data ends early");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void FailPNGRead(png_structp png, png_const_charp message)
{
    printf_console("PNG decoding failed: %s\n", message);
    png_longjmp(png, 1);
}

// Lives in ReadPNGImage, outside the function that calls setjmp, so a rows pointer stored after
// the setjmp is still valid after a jump and can be freed.
struct PNGRead
{
    png_structp png;
    png_infop info;
    png_bytep* rows;
};

// Brings every PNG kind to four 8-bit channels: 16-bit samples are cut to 8, palettes, low bit
// depths and tRNS are expanded, and grey becomes RGB. Alpha goes first for ARGB32 and last
// otherwise.
void SetPNGTransforms(png_structp png, png_infop info, int format)
{
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    // A tRNS chunk counts as alpha because the expansion turns it into a full channel; only an
    // image with neither gets the opaque filler.
    const bool hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                          png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alphaFirst = format == kTextureFormatARGB32;
    if (!hasAlpha)
        png_set_filler(png, 0xFF, alphaFirst ? PNG_FILLER_BEFORE : PNG_FILLER_AFTER);
    else if (alphaFirst)
        png_set_swap_alpha(png);
    double fileGamma;
    // The correction depends on the product of both values: a file gamma of 0.5 gives 2.0 x 0.5 =
    // 1 and leaves the samples unchanged. Files without a gAMA chunk are not corrected.
    if (png_get_gAMA(png, info, &fileGamma) != 0)
        png_set_gamma(png, 2.0, fileGamma);
}

bool DecodePNG(PNGRead& read, int format, ImageDecodeTarget& target)
{
    png_structp png = read.png;
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_read_info(png, read.info);
    SetPNGTransforms(png, read.info, format);
    // Must precede png_read_update_info. Gives 7 passes for an interlaced file and 1 otherwise.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, read.info);
    const png_uint_32 width = png_get_image_width(png, read.info);
    const png_uint_32 height = png_get_image_height(png, read.info);
    // The limit keeps width x 4 within int, and the row size check confirms that the transforms
    // gave four bytes per pixel, since libpng will write that many into each destination row.
    if (width > INT32_MAX / 4 || height > INT32_MAX ||
        png_get_rowbytes(png, read.info) != static_cast<size_t>(width) * 4)
        return false;
    const ImageReference destination =
        target.Prepare(static_cast<int>(width), static_cast<int>(height), format);
    if (!IsPreparedAs(destination, static_cast<int>(width), static_cast<int>(height), format))
        return false;
    read.rows = static_cast<png_bytep*>(png_malloc(png, sizeof(png_bytep) * height));
    for (png_uint_32 y = 0; y < height; ++y)
        read.rows[y] = destination.GetRowPtr(static_cast<int>(height - 1 - y));
    // Each pass gets the same row pointers, because an interlaced pass adds its pixels to those of
    // the passes before.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, read.rows, nullptr, height);
    png_read_end(png, nullptr);
    return true;
}
// --- into textures ---

const int kPlaceholderSide = 8;
// The placeholder's red pixels by row from the top: bit c is column c.
const uint8_t kPlaceholderRedColumns[kPlaceholderSide] = {0x3C, 0x66, 0x66, 0x30,
                                                          0x18, 0x00, 0x18, 0x18};

// Both sides below 2^32 - 3 and their product below 2^28.
bool ImageSizeBoundCheck(unsigned width, unsigned height)
{
    const uint64_t kLargestSide = 0xFFFFFFFCull;
    if (width >= kLargestSide || height >= kLargestSide)
        return false;
    // Multiplied in 64 bits. 16384 x 16384 is exactly 2^28 and refused; anything accepted stays
    // below 2^30 bytes at 4 bytes per pixel.
    return static_cast<uint64_t>(width) * height < (1ull << 28);
}

// The texture's level 0, or, when compressing, an RGBA32 buffer handed to the caller.
class TextureDecodeTarget : public ImageDecodeTarget
{
public:
    TextureDecodeTarget(Texture2D& texture, int textureFormat, bool compress,
                        unsigned char** outBuffer)
        : m_Texture(texture)
        , m_TextureFormat(textureFormat)
        , m_Compress(compress)
        , m_OutBuffer(outBuffer)
    {
    }

    // Keeps the texture's storage when it has data of the right size and format, else initialises
    // it with the same mip setting. When compressing, the texture takes its final format here but
    // the pixels go to a separate buffer, sized for the whole mip chain if the texture has one.
    ImageReference Prepare(int width, int height, int format) override
    {
        const bool reinitialise =
            m_Texture.GetRawImageData() == nullptr || m_Texture.GetDataWidth() != width ||
            m_Texture.GetDataHeight() != height || m_Texture.GetTextureFormat() != m_TextureFormat;
        const int flags = m_Texture.HasMipMap() ? kTextureInitMipMap : kTextureInitNoMipMap;
        if (reinitialise && !m_Texture.InitTexture(width, height, m_TextureFormat, flags, 1))
            return ImageReference();
        if (!m_Compress)
        {
            ImageReference level;
            m_Texture.GetWriteImageReference(&level, 0, 0);
            return level;
        }
        if (!ImageSizeBoundCheck(static_cast<unsigned>(width), static_cast<unsigned>(height)))
            return ImageReference();
        const size_t bytes = m_Texture.HasMipMap()
                                 ? CalculateImageMipMapSize(width, height, kTextureFormatRGBA32)
                                 : CalculateImageSize(width, height, kTextureFormatRGBA32);
        if (bytes == 0)
            return ImageReference();
        *m_OutBuffer = new (std::nothrow) unsigned char[bytes];
        // A failed allocation leaves a null pointer, so the result has no pixels and IsPreparedAs
        // rejects it. The buffer belongs to the caller even if decoding fails later.
        return ImageReference(width, height, width * 4, format, *m_OutBuffer);
    }

private:
    Texture2D& m_Texture;
    int m_TextureFormat;
    bool m_Compress;
    unsigned char** m_OutBuffer;
};

void FillPlaceholder(Texture2D& texture)
{
    ImageReference level;
    if (!texture.InitTexture(kPlaceholderSide, kPlaceholderSide, kTextureFormatRGB24,
                             kTextureInitNoMipMap, 1) ||
        !texture.GetWriteImageReference(&level, 0, 0))
        return;
    for (int top = 0; top < kPlaceholderSide; ++top)
    {
        // The table starts at the top while row 0 of the image is the bottom.
        uint8_t* row = level.GetRowPtr(kPlaceholderSide - 1 - top);
        for (int column = 0; column < kPlaceholderSide; ++column)
        {
            const bool red = (kPlaceholderRedColumns[top] >> column & 1) != 0;
            row[column * 3] = 255;
            // Red is 255 in both colours; clearing green and blue turns white into red.
            row[column * 3 + 1] = red ? 0 : 255;
            row[column * 3 + 2] = red ? 0 : 255;
        }
    }
}
} // namespace

bool ReadJPEGImage(const unsigned char* data, size_t size, int format, ImageDecodeTarget& target)
{
    jpeg_decompress_struct info;
    JPEGErrorManager errors;
    // Fills in the default handlers, so it must run before the two replacements below. The error
    // manager has to be in place before jpeg_create_decompress, which can itself report errors.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ExitJPEG;
    errors.manager.output_message = PrintJPEGMessage;
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_memory_src(&info, data, size);
    const bool decoded = DecodeJPEG(info, format, target);
    // DecodeJPEG may return false halfway through the image; destroying the decompressor needs no
    // finish call first.
    jpeg_destroy_decompress(&info);
    return decoded;
}

bool ReadPNGImage(const unsigned char* data, size_t size, int format, ImageDecodeTarget& target)
{
    const size_t kSignatureBytes = 8;
    if (data == nullptr || size < kSignatureBytes || png_sig_cmp(data, 0, kSignatureBytes) != 0)
        return false;
    PNGRead read = {nullptr, nullptr, nullptr};
    read.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPNGRead, IgnorePNGWarning);
    if (read.png == nullptr)
        return false;
    read.info = png_create_info_struct(read.png);
    bool decoded = false;
    if (read.info != nullptr)
    {
        // Starts at offset 0 because the signature check consumed nothing and libpng reads the
        // signature itself.
        PNGSource source = {data, size, 0};
        png_set_read_fn(read.png, &source, ReadPNGFromMemory);
        decoded = DecodePNG(read, format, target);
    }
    // png_free needs the read struct, so the row table goes before the struct is destroyed.
    if (read.rows != nullptr)
        png_free(read.png, read.rows);
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    return decoded;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<unsigned char>& out)
{
    out.clear();
    if (image.GetImageData() == nullptr)
        return false;
    // These formats carry no alpha, so they are written as three channels; the others go out as
    // RGBA.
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
    // An error can come after some bytes were appended; clearing them leaves an empty buffer as
    // the sign of failure.
    if (!encoded)
        out.clear();
    return !out.empty();
}

bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!ConvertImageToPNGBuffer(image, bytes))
        return false;
    // Reached only with a complete encoding, so a failed one does not touch the path.
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}

// DXT1 is chosen since JPEG has no alpha; LoadPngIntoTexture takes DXT5 to keep it. When
// compressing, both decode to RGBA32 and leave outBuffer for the caller to delete, also when they
// return false.
bool LoadJpegIntoTexture(Texture2D& texture, const unsigned char* data, size_t size, bool compress,
                         unsigned char** outBuffer)
{
    TextureDecodeTarget target(texture, compress ? kTextureFormatDXT1 : kTextureFormatRGB24,
                               compress, outBuffer);
    return ReadJPEGImage(data, size, compress ? kTextureFormatRGBA32 : kTextureFormatRGB24, target);
}

bool LoadPngIntoTexture(Texture2D& texture, const void* data, size_t size, bool compress,
                        unsigned char** outBuffer)
{
    TextureDecodeTarget target(texture, compress ? kTextureFormatDXT5 : kTextureFormatARGB32,
                               compress, outBuffer);
    return ReadPNGImage(static_cast<const unsigned char*>(data), size,
                        compress ? kTextureFormatRGBA32 : kTextureFormatARGB32, target);
}

// Data that is neither JPEG nor PNG turns the texture into the RGB24 placeholder, which is then
// uploaded like a decoded image, so a true result does not prove that the data was readable.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const unsigned char* data, size_t size,
                                 LoadImageCompression compression, bool markNonReadable)
{
    const bool compress =
        compression != kLoadImageUncompressed && gGraphicsCaps.hasCompressionOnLoad;
    unsigned char* buffer = nullptr;
    if (!LoadJpegIntoTexture(texture, data, size, compress, &buffer))
    {
        // A JPEG can fail after its buffer was made, and the PNG attempt would overwrite the
        // pointer.
        delete[] buffer;
        buffer = nullptr;
        if (!LoadPngIntoTexture(texture, data, size, compress, &buffer))
            FillPlaceholder(texture);
    }
    delete[] buffer;
    if (IsDXTTextureFormat(texture.GetTextureFormat()))
        return false;
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    texture.UpdateImageData();
    return true;
}
