/*
 * Encodes samples held in memory into complete PNG and JPEG files, returned as byte vectors. For
 * PNG, libpng hands its output piece by piece to a callback that appends to the vector, and a
 * setjmp wrapper turns a libpng error into a false result, on which the program aborts. For JPEG,
 * libjpeg fills a buffer of its own, which is copied out at the end. Callers get no error back:
 * libjpeg's standard handler also ends the process.
 */
#include "Tests/Support/Runtime/ImageFileWriters.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>

namespace
{
void AppendPNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The I/O pointer is the vector given to png_set_write_fn.
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

int Channels(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        // Grey and palette images both store one sample per pixel.
        return 1;
    }
}

void WritePNGChunks(png_structp png, png_infop info, const PNGFileSpec& spec)
{
    // The png_set calls only fill in info; png_write_info writes the header chunks, so all of them
    // must come before it.
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width),
                 static_cast<png_uint_32>(spec.height), spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Leftover bytes that make no full triple are dropped: 7 bytes give two entries.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!spec.transparency.empty())
    {
        std::vector<png_byte> alphas;
        png_color_16 colour = {};
        // Palette images pass a list of alphas; the others leave it empty and pass one colour
        // instead.
        if (spec.colorType == PNG_COLOR_TYPE_PALETTE)
            for (uint16_t alpha : spec.transparency)
                alphas.push_back(static_cast<png_byte>(alpha));
        else if (spec.transparency.size() == 1)
            colour.gray = spec.transparency[0];
        else
        {
            // Any list not of length one is read as a triple here, so it must hold at least three
            // values.
            colour.red = spec.transparency[0];
            colour.green = spec.transparency[1];
            colour.blue = spec.transparency[2];
        }
        png_set_tRNS(png, info, alphas.empty() ? nullptr : alphas.data(),
                     static_cast<int>(alphas.size()), alphas.empty() ? &colour : nullptr);
    }
    if (spec.fileGamma > 0.0)
        png_set_gAMA(png, info, spec.fileGamma);
    png_write_info(png, info);
    // Rounds up to whole bytes: 5 grey pixels of 1 bit take (5 + 7) / 8 = 1 byte, 2 RGB pixels of
    // 16 bits take (96 + 7) / 8 = 12.
    const size_t rowBytes =
        (static_cast<size_t>(spec.width) * Channels(spec.colorType) * spec.bitDepth + 7) / 8;
    std::vector<png_bytep> rows;
    // The pointers lead straight into spec.rows, which must hold rowBytes * height bytes. All rows
    // are gathered first because png_write_image goes over them several times when the image is
    // interlaced.
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(const_cast<png_bytep>(spec.rows.data() + rowBytes * y));
    png_write_image(png, rows.data());
    png_write_end(png, info);
}

bool WritePNG(png_structp png, png_infop info, const PNGFileSpec& spec)
{
    // Returns 0 when first called; a libpng error jumps back here with another value.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    WritePNGChunks(png, info, spec);
    return true;
}
} // namespace

std::vector<uint8_t> WritePNGFile(const PNGFileSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPNGBytes, FlushNothing);
    if (!WritePNG(png, info, spec))
        std::abort();
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> WriteJPEGFile(int width, int height, int components,
                                   const std::vector<uint8_t>& samples, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space, so it is set before, and they reset the quality, so
    // that is set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which drives the loop. With width 10 and 3
    // components, row 2 starts at byte 60.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(
            samples.data() + static_cast<size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress. libjpeg allocates the buffer
    // with malloc and leaves it to the caller, hence the free below.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}
