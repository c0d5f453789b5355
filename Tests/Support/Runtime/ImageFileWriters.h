#pragma once

#include <cstdint>
#include <vector>

// Image files made with libpng and libjpeg themselves, in the variants the engine's readers must
// take: every PNG colour type, bit depth, palette transparency, interlacing and gamma, and JPEG
// colour, grey and CMYK pictures. Samples are given row by row from the top of the picture.

struct PNGFileSpec
{
    int width = 1;
    int height = 1;
    int colorType = 2; // PNG_COLOR_TYPE_RGB
    int bitDepth = 8;
    bool interlaced = false;
    // 0: no gamma chunk.
    double fileGamma = 0.0;
    // Palette entries as RGB triples, and the transparency chunk: palette alphas, or for grey and
    // RGB images the one transparent colour (1 or 3 values).
    std::vector<uint8_t> palette;
    std::vector<uint16_t> transparency;
    // Packed samples as the file stores them (16-bit samples big-endian), rows top first.
    std::vector<uint8_t> rows;
};

std::vector<uint8_t> WritePNGFile(const PNGFileSpec& spec);

// components 1 (grey), 3 (RGB) or 4 (CMYK); rows top first.
std::vector<uint8_t> WriteJPEGFile(int width, int height, int components,
                                   const std::vector<uint8_t>& samples, int quality = 95);
