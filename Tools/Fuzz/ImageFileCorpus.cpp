#include "Tests/Support/Runtime/ImageFileWriters.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes the seed corpus of the image file fuzzer into the folder given as the argument: PNG
// files of every colour type and bit depth, paletted with transparency, interlaced and with a
// gamma chunk, JPEG colour, grey and CMYK pictures, a JPEG cut short and a few bytes that are
// neither.

namespace
{
std::vector<uint8_t> Samples(size_t count)
{
    std::vector<uint8_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<uint8_t>(i * 29 + 7);
    return samples;
}

PNGFileSpec PNG(int width, int height, int colorType, int bitDepth, int channels)
{
    PNGFileSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    const size_t rowBytes = (static_cast<size_t>(width) * channels * bitDepth + 7) / 8;
    spec.rows = Samples(rowBytes * height);
    return spec;
}

bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ImageFileCorpus FOLDER\n");
        return 2;
    }
    // The colour type codes of libpng: grey 0, RGB 2, palette 3, grey-alpha 4, RGBA 6.
    std::vector<std::pair<std::string, PNGFileSpec>> pngs = {
        {"grey1.png", PNG(13, 3, 0, 1, 1)},  {"grey4.png", PNG(7, 5, 0, 4, 1)},
        {"grey16.png", PNG(3, 3, 0, 16, 1)}, {"greyalpha.png", PNG(5, 2, 4, 8, 2)},
        {"rgb.png", PNG(9, 7, 2, 8, 3)},     {"rgb16.png", PNG(2, 3, 2, 16, 3)},
        {"rgba.png", PNG(6, 6, 6, 8, 4)},    {"rgba16.png", PNG(3, 2, 6, 16, 4)},
    };
    PNGFileSpec paletted = PNG(5, 4, 3, 4, 1);
    for (uint8_t& sample : paletted.rows)
        sample &= 0x33;
    paletted.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    paletted.transparency = {255, 128, 0};
    pngs.emplace_back("palette-transparency.png", paletted);
    PNGFileSpec interlaced = PNG(17, 11, 2, 8, 3);
    interlaced.interlaced = true;
    pngs.emplace_back("interlaced.png", interlaced);
    PNGFileSpec gamma = PNG(4, 4, 6, 8, 4);
    gamma.fileGamma = 0.45455;
    pngs.emplace_back("gamma.png", gamma);
    PNGFileSpec keyed = PNG(3, 3, 2, 8, 3);
    keyed.transparency = {7, 36, 65};
    pngs.emplace_back("rgb-transparent-colour.png", keyed);

    const std::string folder = argv[1];
    bool written = true;
    for (const auto& [name, spec] : pngs)
        written = Write(folder, name, WritePNGFile(spec)) && written;
    const std::vector<uint8_t> colour = WriteJPEGFile(19, 13, 3, Samples(19 * 13 * 3));
    written = Write(folder, "colour.jpg", colour) && written;
    written = Write(folder, "grey.jpg", WriteJPEGFile(16, 9, 1, Samples(16 * 9))) && written;
    written = Write(folder, "cmyk.jpg", WriteJPEGFile(8, 8, 4, Samples(8 * 8 * 4))) && written;
    const std::vector<uint8_t> cut(colour.begin(), colour.begin() + colour.size() / 2);
    written = Write(folder, "cut.jpg", cut) && written;
    written =
        Write(folder, "neither", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}) &&
        written;
    return written ? 0 : 1;
}
