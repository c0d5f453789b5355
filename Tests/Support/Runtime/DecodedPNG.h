#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file as libpng reads it, for tests that check what the engine wrote: the header's colour
// type and the 8-bit samples row by row from the top of the picture.
struct DecodedPNG
{
    int width = 0;
    int height = 0;
    int colorType = -1;
    int channels = 0;
    std::vector<uint8_t> samples;

    // The samples of pixel (x, y), y counted from the top row.
    std::vector<uint8_t> Pixel(int x, int y) const;
};

// False when the bytes are not a PNG file libpng can read.
bool DecodePNG(const std::vector<uint8_t>& bytes, DecodedPNG* out);
bool DecodePNGFile(const std::string& path, DecodedPNG* out);
