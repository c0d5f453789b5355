/*
 * Decodes a PNG held in memory with libpng. DecodePNGFile reads the whole file and passes it to
 * DecodePNG, which checks the signature and lets ReadRows fill the result, with ReadFromBytes
 * supplying the input. Errors inside libpng jump back to ReadRows, which then returns false; the
 * result may be partly filled by then.
 */
#include "Tests/Support/Runtime/DecodedPNG.h"

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <png.h>

namespace
{
struct ReadCursor
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

void ReadFromBytes(png_structp png, png_bytep data, png_size_t length)
{
    ReadCursor* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in ReadRows, so the copy below never runs
    // past the input.
    if (cursor->position + length > cursor->bytes->size())
        png_error(png, "read past the end");
    std::memcpy(data, cursor->bytes->data() + cursor->position, length);
    cursor->position += length;
}

bool ReadRows(png_structp png, png_infop info, ReadCursor* cursor, DecodedPNG* out,
              std::vector<png_bytep>* rows)
{
    // The row vector belongs to the caller because a jump back here runs no destructors.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, cursor, ReadFromBytes);
    png_read_info(png, info);
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    out->colorType = png_get_color_type(png, info);
    out->channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    out->samples.assign(rowBytes * static_cast<size_t>(out->height), 0);
    rows->resize(static_cast<size_t>(out->height));
    // libpng writes through these pointers straight into samples, which must not be resized until
    // the image is read.
    for (int y = 0; y < out->height; ++y)
        (*rows)[static_cast<size_t>(y)] = out->samples.data() + rowBytes * static_cast<size_t>(y);
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}
} // namespace

std::vector<uint8_t> DecodedPNG::Pixel(int x, int y) const
{
    // In a picture 4 wide with 3 channels, pixel (1, 2) starts at (2 * 4 + 1) * 3 = 27. This takes
    // one byte per sample, and x and y are not checked.
    const size_t at = (static_cast<size_t>(y) * width + x) * channels;
    return std::vector<uint8_t>(samples.begin() + at, samples.begin() + at + channels);
}

bool DecodePNG(const std::vector<uint8_t>& bytes, DecodedPNG* out)
{
    // The check does not move the cursor, so libpng reads the signature again from position 0.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor{&bytes, 0};
    std::vector<png_bytep> rows;
    const bool read = ReadRows(png, info, &cursor, out, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}

bool DecodePNGFile(const std::string& path, DecodedPNG* out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return DecodePNG(bytes, out);
}
