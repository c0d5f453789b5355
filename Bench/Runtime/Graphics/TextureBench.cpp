// Texture assets on Mesa's OpenGL ES 1.1 over a headless surface:
// - BM_DecodePNG_*: a 1024x1024 RGBA PNG file through LoadMemoryBufferIntoTexture (decoded into
//   a texture and uploaded), beside libpng's own decode of the same file into a plain buffer.
// - BM_DecodeJPEG_*: the same for a 1024x1024 colour JPEG file and libjpeg.
// - BM_UploadNPOT_*: the upload of a 1000x600 ARGB32 texture, scaled and padded to 1024x1024
//   into its two device textures, beside the upload of a 1024x1024 one.
// Items are images; each upload ends with glFinish, so the driver's work counts on both sides.

#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tests/Support/Runtime/ImageFileWriters.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace
{
const int kImageSide = 1024;

// The start-up runs once, and its result is remembered, so after a failure each later caller also
// gets false and skips its benchmark.
bool StartTextures()
{
    static const bool started = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        ShadeForm::InitShadeForm();
        return GetHeadlessDevice().device != nullptr;
    }();
    return started;
}

// Smooth gradients with a little pattern, so both codecs have detail to keep.
uint8_t Sample(int x, int y, int channel)
{
    // For x = 5, y = 3 and channel 2 this is 15 + 3 + (6 & 15) = 24. The mask wraps larger sums
    // into a byte, so the gradients repeat across the image. Channels run from 0 to 3, which keeps
    // the weight of y from going negative.
    return static_cast<uint8_t>((x * (channel + 1) + y * (3 - channel) + ((x ^ y) & 15)) & 0xFF);
}

// Fills all four channels, so alpha varies as well: its weight for y is 0, leaving 4x plus the
// pattern.
std::vector<unsigned char> MakePNGFile()
{
    Image image(kImageSide, kImageSide, kTextureFormatRGBA32);
    for (int y = 0; y < kImageSide; ++y)
        for (int x = 0; x < kImageSide; ++x)
            for (int channel = 0; channel < 4; ++channel)
                image.GetRowPtr(y)[x * 4 + channel] = Sample(x, y, channel);
    std::vector<unsigned char> file;
    ConvertImageToPNGBuffer(image, file);
    return file;
}

std::vector<unsigned char> MakeJPEGFile()
{
    std::vector<uint8_t> samples(static_cast<size_t>(kImageSide) * kImageSide * 3);
    // Samples are packed row by row without gaps: pixel (2, 1) starts at (1024 + 2) * 3 = 3078.
    for (int y = 0; y < kImageSide; ++y)
        for (int x = 0; x < kImageSide; ++x)
            for (int channel = 0; channel < 3; ++channel)
                samples[(static_cast<size_t>(y) * kImageSide + x) * 3 + channel] =
                    Sample(x, y, channel);
    const std::vector<uint8_t> file = WriteJPEGFile(kImageSide, kImageSide, 3, samples, 90);
    return std::vector<unsigned char>(file.begin(), file.end());
}

// Encoded once on first use and shared by both PNG benchmarks. They fetch it before their timed
// loops, so encoding is not measured and both decode the same bytes.
const std::vector<unsigned char>& PNGFile()
{
    static const std::vector<unsigned char> file = MakePNGFile();
    return file;
}

const std::vector<unsigned char>& JPEGFile()
{
    static const std::vector<unsigned char> file = MakeJPEGFile();
    return file;
}

void LoadIntoTexture(benchmark::State& state, const std::vector<unsigned char>& file)
{
    if (!StartTextures())
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    // One texture takes every decode, so creating and destroying the object stays outside the
    // timing.
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    for (auto _ : state)
    {
        // The width is tested beside the return value, so a load that reports success but leaves a
        // texture of another width also ends the run.
        if (!LoadMemoryBufferIntoTexture(*texture, file.data(), file.size(), kLoadImageUncompressed,
                                         false) ||
            texture->GetDataWidth() != kImageSide)
        {
            state.SkipWithError("the file did not decode");
            // SkipWithError does not leave the loop by itself. Breaking out, rather than
            // returning, still reaches the texture's destruction below.
            break;
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    DestroySingleObject(texture);
}

void BM_DecodePNG_LoadMemoryBufferIntoTexture(benchmark::State& state)
{
    LoadIntoTexture(state, PNGFile());
}
BENCHMARK(BM_DecodePNG_LoadMemoryBufferIntoTexture)->Unit(benchmark::kMillisecond);

// libpng's simplified reader into an RGBA buffer.
void BM_DecodePNG_Libpng(benchmark::State& state)
{
    const std::vector<unsigned char>& file = PNGFile();
    std::vector<png_byte> pixels(static_cast<size_t>(kImageSide) * kImageSide * 4);
    for (auto _ : state)
    {
        // The control structure is built afresh for each decode: libpng wants it zeroed with the
        // version set before reading begins, and finishing the read releases its internal state.
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        {
            state.SkipWithError("libpng refused the file");
            break;
        }
        // Set after the header is read, since beginning the read stores the file's own format
        // here. This asks for four bytes per pixel, matching the buffer's 1024 * 1024 * 4.
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 means tightly packed rows.
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodePNG_Libpng)->Unit(benchmark::kMillisecond);

void BM_DecodeJPEG_LoadMemoryBufferIntoTexture(benchmark::State& state)
{
    LoadIntoTexture(state, JPEGFile());
}
BENCHMARK(BM_DecodeJPEG_LoadMemoryBufferIntoTexture)->Unit(benchmark::kMillisecond);

// libjpeg's own memory source, decoding row by row into an RGB buffer.
void BM_DecodeJPEG_Libjpeg(benchmark::State& state)
{
    const std::vector<unsigned char>& file = JPEGFile();
    std::vector<JSAMPLE> pixels(static_cast<size_t>(kImageSide) * kImageSide * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager must be in place before the decompressor is created, because creation
        // can already report errors through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            // The scanline counter advances as rows are read, so it also gives the destination:
            // row 2 starts at 2 * 1024 * 3 = 6144. Three samples per pixel follow from the file
            // being a colour JPEG.
            JSAMPROW rows[1] = {pixels.data() +
                                static_cast<size_t>(info.output_scanline) * kImageSide * 3};
            jpeg_read_scanlines(&info, rows, 1);
        }
        // Finishing is valid only once all rows are read; destroying then frees the decoder's
        // memory, so each iteration pays for a complete set-up and teardown.
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeJPEG_Libjpeg)->Unit(benchmark::kMillisecond);

// Fills the pixels once and then uploads the same ones repeatedly, so only the upload and the
// driver's work are timed.
void Upload(benchmark::State& state, int width, int height)
{
    if (!StartTextures())
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    texture->InitTexture(width, height, kTextureFormatARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 4; ++channel)
                texture->GetRawImageData()[(static_cast<size_t>(y) * width + x) * 4 + channel] =
                    Sample(x, y, channel);
    for (auto _ : state)
    {
        texture->UploadTexture(false);
        glFinish();
    }
    // An item is a whole image whatever its size, so 600,000 source pixels in one benchmark count
    // the same as 1,048,576 in the other.
    state.SetItemsProcessed(state.iterations());
    DestroySingleObject(texture);
}

void BM_UploadNPOT_ScaledAndPadded1000x600(benchmark::State& state)
{
    Upload(state, 1000, 600);
}
BENCHMARK(BM_UploadNPOT_ScaledAndPadded1000x600)->Unit(benchmark::kMillisecond);

void BM_UploadNPOT_PowerOfTwo1024x1024(benchmark::State& state)
{
    Upload(state, kImageSide, kImageSide);
}
BENCHMARK(BM_UploadNPOT_PowerOfTwo1024x1024)->Unit(benchmark::kMillisecond);
} // namespace

VEKTU_BENCHMARK_MAIN()
