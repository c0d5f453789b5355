/*
 * Decodes a level in two phases. The PVRTCLevel constructor reads the twiddled blocks into a
 * row-major grid and turns their modulation bits into one weight per texel; Decode then only reads
 * these tables, blending the A and B colours of four blocks and mixing the two results by the
 * weight. DecompressPVRTC checks the size, builds the level and decodes the pixels that fit the
 * destination. Block and weight lookups beyond an edge wrap round to the opposite side.
 */
#include "Runtime/Graphics/PVRTCDecompressor.h"

#include "Runtime/Utilities/BitUtility.h"

#include <algorithm>
#include <vector>

namespace
{
const int kBlockHeight = 4;
// A texel whose 2 bpp weight comes from its four neighbours.
const int8_t kInterpolatedWeight = -1;

// Red, green and blue in 5 bits, alpha in 4.
struct Colour5
{
    int r, g, b, a;
};

// Weight 0 selects colour a and weight 8 colour b. The mode bit depends on the format: at 4 bpp it
// switches to the punch-through weights, at 2 bpp from one bit per texel to two bits for every
// second texel.
struct Block
{
    uint32_t modulation;
    Colour5 a;
    Colour5 b;
    bool modulationMode;
};

// Copies the top bits into the freed low ones, so that the range ends stay exact: 0 gives 0 and 7
// gives 28 | 3 = 31.
int Widen3To5(int value)
{
    return (value << 2) | (value >> 1);
}

int Widen4To5(int value)
{
    return (value << 1) | (value >> 3);
}

// Colour B fills its 16 bits; colour A has one bit less of blue (bit 0 is the block's mode).
Colour5 DecodeColour(uint32_t word, bool isColourA)
{
    // The top bit selects the opaque layout with 5-bit red and green; without it, 3 bits go to
    // alpha and red and green keep 4.
    if ((word & 0x8000) != 0)
    {
        const int blue = isColourA ? Widen4To5(static_cast<int>(word >> 1) & 0xF)
                                   : static_cast<int>(word & 0x1F);
        return {static_cast<int>(word >> 10) & 0x1F, static_cast<int>(word >> 5) & 0x1F, blue, 0xF};
    }
    const int blue = isColourA ? Widen3To5(static_cast<int>(word >> 1) & 0x7)
                               : Widen4To5(static_cast<int>(word & 0xF));
    // Three alpha bits become four with a 0 at the end, so 7 gives 14, which Blend widens to 238.
    // Full opacity therefore needs the opaque layout.
    return {Widen4To5(static_cast<int>(word >> 8) & 0xF),
            Widen4To5(static_cast<int>(word >> 4) & 0xF), blue,
            (static_cast<int>(word >> 12) & 0x7) << 1};
}

// Gives 3 for 8 and for 15. The value must not be negative, since shifting it right would never
// reach 0 and the loop would not end.
int FloorLog2(int value)
{
    int bits = 0;
    while ((value >> (bits + 1)) != 0)
        ++bits;
    return bits;
}

// Morton order up to the smaller side (y in the even bits), the longer side's high bits above.
int TwiddledBlockIndex(int x, int y, int gridWidth, int gridHeight)
{
    // On an 8 x 4 grid two bits are shared. Block x = 5, y = 2 interleaves to 6, and the remaining
    // high bit of x adds 16, giving 22.
    const int sharedBits = FloorLog2(std::min(gridWidth, gridHeight));
    int index = 0;
    for (int bit = 0; bit < sharedBits; ++bit)
    {
        index |= ((y >> bit) & 1) << (2 * bit);
        index |= ((x >> bit) & 1) << (2 * bit + 1);
    }
    // On a square grid this picks y, whose bits are all used up by then, so nothing is added.
    const int longer = gridWidth > gridHeight ? x : y;
    index |= (longer >> sharedBits) << (2 * sharedBits);
    // Grids whose sides are not powers of two can twiddle past the end; stay inside the data.
    return std::min(index, gridWidth * gridHeight - 1);
}

// The % operator keeps the sign of the dividend, so -1 % 4 is -1; adding the size gives 3, the
// last column or row.
int Modulo(int value, int size)
{
    const int remainder = value % size;
    return remainder < 0 ? remainder + size : remainder;
}

// Rounds down where plain division rounds towards zero: -2 by 4 gives -1, not 0. Decode depends on
// it for texels left of or above the first block centre.
int FloorDivide(int value, int divisor)
{
    return (value - Modulo(value, divisor)) / divisor;
}

class PVRTCLevel
{
public:
    PVRTCLevel(bool twoBitsPerPixel, int width, int height, const uint32_t* source)
        : m_BlockWidth(twoBitsPerPixel ? 8 : 4)
        , m_GridWidth(std::max(width / m_BlockWidth, 2))
        , m_GridHeight(std::max(height / kBlockHeight, 2))
        , m_TexelWidth(m_GridWidth * m_BlockWidth)
        , m_TexelHeight(m_GridHeight * kBlockHeight)
        , m_Blocks(static_cast<size_t>(m_GridWidth) * m_GridHeight)
        , m_Weights(static_cast<size_t>(m_TexelWidth) * m_TexelHeight)
        , m_PunchThrough(m_Weights.size(), false)
    {
        for (int y = 0; y < m_GridHeight; ++y)
            for (int x = 0; x < m_GridWidth; ++x)
            {
                const uint32_t* words =
                    source +
                    2 * static_cast<size_t>(TwiddledBlockIndex(x, y, m_GridWidth, m_GridHeight));
                Block& block = m_Blocks[static_cast<size_t>(y) * m_GridWidth + x];
                block.modulation = words[0];
                block.b = DecodeColour(words[1] >> 16, false);
                block.a = DecodeColour(words[1] & 0xFFFE, true);
                block.modulationMode = (words[1] & 1) != 0;
            }
        // Unpacking reads the modulation of the stored blocks, so it has to follow the loop that
        // fills the grid.
        if (twoBitsPerPixel)
            UnpackWeights2();
        else
            UnpackWeights4();
    }

    // One texel as RGBA32 bytes.
    void Decode(int x, int y, uint8_t* out) const
    {
        // Block colours apply at block centres, hence the shift by half a block. At 4 bpp texel
        // (0, 0) becomes (-2, -2), which lies in block (-1, -1) with wx = wy = 2, so the four
        // corner blocks count 4 of 16 each. Texel (2, 2) has wx = wy = 0 and takes block (0, 0)
        // alone.
        const int halfBlock = m_BlockWidth / 2;
        const int px = x - halfBlock;
        const int py = y - kBlockHeight / 2;
        const int bx = FloorDivide(px, m_BlockWidth);
        const int by = FloorDivide(py, kBlockHeight);
        const int wx = px - bx * m_BlockWidth;
        const int wy = py - by * kBlockHeight;
        const Block* corners[4] = {&BlockAt(bx, by), &BlockAt(bx + 1, by), &BlockAt(bx, by + 1),
                                   &BlockAt(bx + 1, by + 1)};
        // The four factors add up to the block's area, 16 or 32, which is the total that Blend
        // divides by.
        const int blend[4] = {(m_BlockWidth - wx) * (kBlockHeight - wy), wx * (kBlockHeight - wy),
                              (m_BlockWidth - wx) * wy, wx * wy};
        const int total = m_BlockWidth * kBlockHeight;
        const size_t texel = static_cast<size_t>(y) * m_TexelWidth + x;
        const int weight = m_Weights[texel];
        int channelA[4], channelB[4];
        Blend(corners, blend, total, &Block::a, channelA);
        Blend(corners, blend, total, &Block::b, channelB);
        // Weights count eighths of the way from A to B: A = 255, B = 0 and weight 3 give (2040 -
        // 765) / 8 = 159. As weights stay within 0 to 8, the result lies between both colours and
        // fits a byte.
        for (int channel = 0; channel < 4; ++channel)
            out[channel] = static_cast<uint8_t>(
                (channelA[channel] * 8 + weight * (channelB[channel] - channelA[channel])) / 8);
        if (m_PunchThrough[texel])
            out[3] = 0;
    }

private:
    const Block& BlockAt(int x, int y) const
    {
        return m_Blocks[static_cast<size_t>(Modulo(y, m_GridHeight)) * m_GridWidth +
                        Modulo(x, m_GridWidth)];
    }

    // The bilinear blend of one colour of the four blocks, widened to 8 bits by bit copying:
    // 5 bits times 33/4 and 4 bits times 17, applied to the blend's fixed point.
    static void Blend(const Block* const corners[4], const int blend[4], int total,
                      Colour5 Block::*colour, int out[4])
    {
        int sum[4] = {0, 0, 0, 0};
        for (int corner = 0; corner < 4; ++corner)
        {
            const Colour5& c = corners[corner]->*colour;
            sum[0] += c.r * blend[corner];
            sum[1] += c.g * blend[corner];
            sum[2] += c.b * blend[corner];
            sum[3] += c.a * blend[corner];
        }
        // Dividing last keeps the fraction of the blend until the end. Four corners of 31 at 4 bpp
        // sum to 496, and 496 * 33 / 64 is 255.
        for (int channel = 0; channel < 3; ++channel)
            out[channel] = sum[channel] * 33 / (4 * total);
        out[3] = sum[3] * 17 / total;
    }

    void UnpackWeights4()
    {
        // In punch-through mode value 2 has the same halfway weight as value 1 but also flags the
        // texel, whose alpha Decode then forces to 0.
        static const int8_t kStandard[4] = {0, 3, 5, 8};
        static const int8_t kPunchThrough[4] = {0, 4, 4, 8};
        for (int y = 0; y < m_TexelHeight; ++y)
            for (int x = 0; x < m_TexelWidth; ++x)
            {
                const Block& block = m_Blocks[static_cast<size_t>(y / kBlockHeight) * m_GridWidth +
                                              x / m_BlockWidth];
                // Two bits per texel, row by row from the low end: column 1 of row 2 reads bits 18
                // and 19.
                const int shift = 2 * ((y % kBlockHeight) * 4 + x % 4);
                const int value = static_cast<int>(block.modulation >> shift) & 3;
                const size_t texel = static_cast<size_t>(y) * m_TexelWidth + x;
                m_Weights[texel] = block.modulationMode ? kPunchThrough[value] : kStandard[value];
                m_PunchThrough[texel] = block.modulationMode && value == 2;
            }
    }

    void UnpackWeights2()
    {
        static const int8_t kStandard[4] = {0, 3, 5, 8};
        for (int y = 0; y < m_TexelHeight; ++y)
            for (int x = 0; x < m_TexelWidth; ++x)
            {
                const Block& block = m_Blocks[static_cast<size_t>(y / kBlockHeight) * m_GridWidth +
                                              x / m_BlockWidth];
                const int i = x % m_BlockWidth;
                const int j = y % kBlockHeight;
                int8_t& weight = m_Weights[static_cast<size_t>(y) * m_TexelWidth + x];
                // Without the mode bit the 32 bits cover all 8 x 4 texels. With it they hold 16
                // two-bit values for the texels where i + j is even: i = 5, j = 1 reads from bit
                // 12.
                if (!block.modulationMode)
                    weight = ((block.modulation >> (j * m_BlockWidth + i)) & 1) != 0 ? 8 : 0;
                else if ((i + j) % 2 == 0)
                    weight = kStandard[(block.modulation >> (2 * (j * 4 + i / 2))) & 3];
                else
                    weight = kInterpolatedWeight;
            }
        // Neighbours of an interpolated texel lie on the other parity: all of them are known.
        for (int y = 0; y < m_TexelHeight; ++y)
            for (int x = 0; x < m_TexelWidth; ++x)
            {
                // A second pass is needed because right and lower neighbours are not yet set
                // during the first. Block sides are even, so the checkerboard continues across
                // block borders and wrapped edges. Neighbours 8, 8, 0 and 3 give (19 + 2) / 4 = 5.
                int8_t& weight = m_Weights[static_cast<size_t>(y) * m_TexelWidth + x];
                if (weight == kInterpolatedWeight)
                    weight = static_cast<int8_t>((WeightAt(x - 1, y) + WeightAt(x + 1, y) +
                                                  WeightAt(x, y - 1) + WeightAt(x, y + 1) + 2) /
                                                 4);
            }
    }

    int WeightAt(int x, int y) const
    {
        return m_Weights[static_cast<size_t>(Modulo(y, m_TexelHeight)) * m_TexelWidth +
                         Modulo(x, m_TexelWidth)];
    }

    // Members are initialised in the order declared here, and later sizes are computed from
    // earlier members, so this order must be kept.
    int m_BlockWidth;
    int m_GridWidth;
    int m_GridHeight;
    int m_TexelWidth;
    int m_TexelHeight;
    std::vector<Block> m_Blocks;
    std::vector<int8_t> m_Weights;
    std::vector<bool> m_PunchThrough;
};
} // namespace

bool DecompressPVRTC(bool twoBitsPerPixel, int width, int height, const uint32_t* source,
                     int destinationWidth, int destinationHeight, uint32_t* destination)
{
    if (!IsPowerOfTwo(static_cast<uint32_t>(width)) || !IsPowerOfTwo(static_cast<uint32_t>(height)))
        return false;
    if (width <= 0 || height <= 0 || destinationWidth <= 0)
        return true;
    // The whole level is unpacked even for a smaller destination, because texels at its border
    // also blend with blocks outside it.
    const PVRTCLevel level(twoBitsPerPixel, width, height, source);
    const int rows = std::min(height, destinationHeight);
    const int columns = std::min(width, destinationWidth);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            level.Decode(x, y,
                         reinterpret_cast<uint8_t*>(destination +
                                                    static_cast<size_t>(y) * destinationWidth + x));
    return true;
}
