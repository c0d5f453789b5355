#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Hand-made PowerVR-compressed data for tests: colour words from 8-bit colours and levels whose
// blocks are all the same, so the twiddled order and the blending between blocks drop out.
namespace pvrtcblocks
{
// An opaque colour B (5 bits per channel).
inline uint32_t OpaqueB(int r, int g, int b)
{
    return 0x8000u | (static_cast<uint32_t>(r >> 3) << 10) | (static_cast<uint32_t>(g >> 3) << 5) |
           static_cast<uint32_t>(b >> 3);
}

// An opaque colour A (4 bits of blue, bit 0 left for the mode).
inline uint32_t OpaqueA(int r, int g, int b)
{
    return 0x8000u | (static_cast<uint32_t>(r >> 3) << 10) | (static_cast<uint32_t>(g >> 3) << 5) |
           (static_cast<uint32_t>(b >> 4) << 1);
}

inline uint32_t ColourWord(uint32_t colourA, uint32_t colourB, bool modulationMode)
{
    return (colourB << 16) | (colourA & 0xFFFE) | (modulationMode ? 1u : 0u);
}

// The block count of a level (at least 2 x 2 blocks), as pairs of words.
inline std::vector<uint32_t> SolidLevel(bool twoBitsPerPixel, int width, int height,
                                        uint32_t modulation, uint32_t colourWord)
{
    const int gridWidth = std::max(width / (twoBitsPerPixel ? 8 : 4), 2);
    const int gridHeight = std::max(height / 4, 2);
    std::vector<uint32_t> words;
    for (int block = 0; block < gridWidth * gridHeight; ++block)
    {
        words.push_back(modulation);
        words.push_back(colourWord);
    }
    return words;
}
} // namespace pvrtcblocks
