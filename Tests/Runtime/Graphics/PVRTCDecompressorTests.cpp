/*
 * Checks the PVRTC decoder texel by texel on levels built from hand-made blocks. A block is two
 * words, the modulation word first and the colour word after it; the tests hold one of them steady
 * to isolate the other. Decode runs DecompressPVRTC into a marked buffer, and Decoded reads single
 * texels back as four channel values. Later tests turn to block order, blending between blocks,
 * very small levels and sides that are refused.
 */
#include "Runtime/Graphics/ImageDecompression.h"
#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Support/Runtime/PVRTCBlocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using Pixel = std::array<int, 4>;
using namespace pvrtcblocks;

const uint32_t kAllZero = 0x00000000;
// With every bit set this picks colour B for each texel, whether a block spends two bits on a
// texel or one.
const uint32_t kAllThree = 0xFFFFFFFF;

struct Decoded
{
    int width;
    std::vector<uint32_t> pixels;

    Pixel At(int x, int y) const
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &pixels[static_cast<size_t>(y) * width + x], 4);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
};

// The marker fill makes a texel that the decoder skipped show up as a wrong colour.
Decoded Decode(bool twoBitsPerPixel, int width, int height, const std::vector<uint32_t>& words)
{
    Decoded out{width, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xDEADBEEF)};
    DecompressPVRTC(twoBitsPerPixel, width, height, words.data(), width, height, out.pixels.data());
    return out;
}

TEST(PVRTCDecoderTest, ColourWordsOfFlatBlocks)
{
    // Modulation 0 shows colour A, modulation 3 colour B; flat blocks blend to themselves.
    struct Case
    {
        const char* name;
        uint32_t colourA;
        uint32_t colourB;
        uint32_t modulation;
        Pixel expected;
    };
    // Short channels widen by repeating their top bits: 1000b becomes 10001b = 17, and 17 * 33 / 4
    // gives 140. A translucent alpha has three bits and gets a zero below them before it is
    // multiplied by 17, so 001b gives 2 * 17 = 34 and even 111b gives only 14 * 17 = 238.
    const Case cases[] = {
        {"opaque B red", 0, 0xFC00, kAllThree, {255, 0, 0, 255}},
        {"opaque B blue uses five bits", 0, 0x801F, kAllThree, {0, 0, 255, 255}},
        {"opaque B green", 0, 0x83E0, kAllThree, {0, 255, 0, 255}},
        {"opaque A blue copies its top bit", 0x801E, 0, kAllZero, {0, 0, 255, 255}},
        {"opaque A blue 1000b widens to 10001b", 0x8010, 0, kAllZero, {0, 0, 140, 255}},
        {"translucent B white", 0, 0x7FFF, kAllThree, {255, 255, 255, 238}},
        {"translucent B clear", 0, 0x0000, kAllThree, {0, 0, 0, 0}},
        {"translucent B red 1000b, alpha 001b", 0, 0x1800, kAllThree, {140, 0, 0, 34}},
        {"translucent A blue from three bits", 0x000E, 0, kAllZero, {0, 0, 255, 0}},
        {"translucent A alpha 100b", 0x4000, 0, kAllZero, {0, 0, 0, 136}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (bool twoBitsPerPixel : {false, true})
        {
            // At 4 bpp this level has 4 x 2 blocks, at 2 bpp 2 x 2, so the three probes below fall
            // into different blocks either way.
            const Decoded out = Decode(twoBitsPerPixel, 16, 8,
                                       SolidLevel(twoBitsPerPixel, 16, 8, c.modulation,
                                                  ColourWord(c.colourA, c.colourB, false)));
            EXPECT_EQ(out.At(0, 0), c.expected);
            EXPECT_EQ(out.At(15, 7), c.expected);
            EXPECT_EQ(out.At(9, 3), c.expected);
        }
    }
}

TEST(PVRTCDecoderTest, FourBitModulationBetweenBlackAndWhite)
{
    const uint32_t black = OpaqueA(0, 0, 0);
    const uint32_t white = OpaqueB(255, 255, 255);
    // Every row of a block holds the values 0, 1, 2, 3 from left to right.
    const uint32_t ramp = 0xE4E4E4E4;
    struct Case
    {
        bool punchThrough;
        Pixel expected[4];
    };
    // The values 0 to 3 weigh white by 0, 3, 5 and 8 eighths: 255 * 3 / 8 = 95 and 255 * 5 / 8 =
    // 159, rounded down. With punch-through both middle values weigh 4 eighths, 127, and value 2
    // also sets alpha to 0.
    const Case cases[] = {
        {false, {{0, 0, 0, 255}, {95, 95, 95, 255}, {159, 159, 159, 255}, {255, 255, 255, 255}}},
        {true, {{0, 0, 0, 255}, {127, 127, 127, 255}, {127, 127, 127, 0}, {255, 255, 255, 255}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.punchThrough);
        const Decoded out = Decode(
            false, 8, 8, SolidLevel(false, 8, 8, ramp, ColourWord(black, white, c.punchThrough)));
        for (int y : {0, 5})
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(out.At(x, y), c.expected[x % 4]) << x << ", " << y;
    }
}

TEST(PVRTCDecoderTest, TwoBitModulation)
{
    const uint32_t black = OpaqueA(0, 0, 0);
    const uint32_t white = OpaqueB(255, 255, 255);
    const Pixel kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
    {
        SCOPED_TRACE("one bit per texel: the block's left half white in its first row");
        // The low byte is the first row, lowest bit leftmost: 0x0F sets x = 0 to 3 and leaves the
        // rest of the block at colour A.
        const Decoded out = Decode(
            true, 16, 8, SolidLevel(true, 16, 8, 0x0000000F, ColourWord(black, white, false)));
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_EQ(out.At(x, 0), x < 4 ? kWhite : kBlack) << x;
            EXPECT_EQ(out.At(x, 1), kBlack) << x;
        }
    }
    {
        SCOPED_TRACE("two bits for even texels, the odd ones averaged from their neighbours");
        // The four even texels of each block's first row hold 3 (weight 8), all others 0.
        const Decoded out = Decode(
            true, 16, 8, SolidLevel(true, 16, 8, 0x000000FF, ColourWord(black, white, true)));
        struct Probe
        {
            int x, y, grey;
        };
        // A texel is stored when x + y is even; the others take the rounded mean of their left,
        // right, upper and lower neighbours. The grey is 255 * weight / 8, so weight 4 gives 127
        // and weight 2 gives 63.
        const Probe probes[] = {
            {0, 0, 255}, {2, 0, 255}, // stored
            {1, 0, 127},              // (8 + 8 + 0 + 0 + 2) / 4 = 4
            {0, 1, 63},               // (8 + 0 + 0 + 0 + 2) / 4 = 2, row 0 below
            {1, 2, 0},                // every neighbour 0
            {0, 3, 63},               // row 0 of the next block above
            {7, 4, 127},              // a block row up, across the block's right edge
        };
        for (const Probe& p : probes)
            EXPECT_EQ(out.At(p.x, p.y), (Pixel{p.grey, p.grey, p.grey, 255})) << p.x << ", " << p.y;
    }
}

TEST(PVRTCDecoderTest, BlocksAreReadInTwiddledOrder)
{
    // 32 x 16 texels at 4 bpp: 8 x 4 blocks, so two bits of each side interleave (y first) and
    // the third bit of x goes on top.
    struct Case
    {
        int blockX, blockY, storedIndex;
    };
    // Block (5, 2) has x = 101b and y = 10b. Taking y's bit first, the low two bits of each side
    // interleave to 0110b = 6, and the top bit of x adds 16, which makes 22.
    const Case cases[] = {{0, 0, 0},  {0, 1, 1},  {1, 0, 2}, {3, 3, 15},
                          {4, 0, 16}, {5, 2, 22}, {7, 3, 31}};
    std::vector<uint32_t> words(2 * 32, 0);
    for (size_t block = 0; block < 32; ++block)
    {
        words[2 * block] = kAllThree;
        words[2 * block + 1] = ColourWord(0, OpaqueB(0, 0, 0), false);
    }
    // Each listed block gets a red of its own that stays distinct in five bits: 31 >> 3 = 3, 63 >>
    // 3 = 7, up to 223 >> 3 = 27. A block read from the wrong place thus shows another red or
    // black.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        words[2 * cases[i].storedIndex + 1] = ColourWord(0, OpaqueB((i + 1) * 32 - 1, 0, 0), false);
    const Decoded out = Decode(false, 32, 16, words);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    {
        const Case& c = cases[i];
        // A block's centre texel takes its colours from that block alone.
        EXPECT_EQ(out.At(c.blockX * 4 + 2, c.blockY * 4 + 2)[0], (((i + 1) * 32 - 1) >> 3) * 33 / 4)
            << c.blockX << ", " << c.blockY;
    }
}

TEST(PVRTCDecoderTest, ColoursBlendBetweenBlockCentresAndWrap)
{
    // 8 x 8 at 4 bpp: the left blocks black, the right blocks white (colour B everywhere).
    std::vector<uint32_t> words(8);
    const uint32_t black = ColourWord(0, OpaqueB(0, 0, 0), false);
    const uint32_t white = ColourWord(0, OpaqueB(255, 255, 255), false);
    // Twiddled: index 0 (0, 0), 1 (0, 1), 2 (1, 0), 3 (1, 1).
    const uint32_t colours[4] = {black, black, white, white};
    for (int block = 0; block < 4; ++block)
    {
        words[2 * block] = kAllThree;
        words[2 * block + 1] = colours[block];
    }
    // Block centres lie at x = 2 and x = 6. Column 3 is one of four steps from the left centre,
    // 255 / 4 = 63; column 0 lies midway between 2 and the right centre wrapped round to -2. Rows
    // make no difference, as both block rows are alike.
    const Decoded out = Decode(false, 8, 8, words);
    EXPECT_EQ(out.At(2, 2)[0], 0);
    EXPECT_EQ(out.At(6, 2)[0], 255);
    EXPECT_EQ(out.At(3, 2)[0], 63);  // a quarter of the way to the right centre
    EXPECT_EQ(out.At(4, 2)[0], 127); // half way
    EXPECT_EQ(out.At(0, 5)[0], 127); // half way to the wrapped-around right block
    EXPECT_EQ(out.At(4, 2)[3], 255);
}

TEST(PVRTCDecoderTest, SmallLevelsReadTwoByTwoBlocksAndWriteOnlyTheirTexels)
{
    for (bool twoBitsPerPixel : {false, true})
    {
        SCOPED_TRACE(twoBitsPerPixel);
        const std::vector<uint32_t> words =
            SolidLevel(twoBitsPerPixel, 1, 1, kAllThree, ColourWord(0, OpaqueB(255, 0, 0), false));
        // Even a 1 x 1 level takes 2 x 2 blocks of two words each.
        ASSERT_EQ(words.size(), 8u);
        // A 4 x 4 level into a buffer with a guard behind it.
        std::vector<uint32_t> buffer(16 + 4, 0xDEADBEEF);
        DecompressPVRTC(twoBitsPerPixel, 4, 4, words.data(), 4, 4, buffer.data());
        for (int pixel = 0; pixel < 16; ++pixel)
            EXPECT_NE(buffer[pixel], 0xDEADBEEF) << pixel;
        for (int pixel = 16; pixel < 20; ++pixel)
            EXPECT_EQ(buffer[pixel], 0xDEADBEEF) << pixel;
        // A destination narrower and shorter than the level keeps its row length.
        std::vector<uint32_t> small(4, 0xDEADBEEF);
        // With rows four texels apart, the second row would start at index 4, past the buffer, and
        // leave the last two entries marked.
        DecompressPVRTC(twoBitsPerPixel, 4, 4, words.data(), 2, 2, small.data());
        for (uint32_t pixel : small)
            EXPECT_NE(pixel, 0xDEADBEEF);
    }
}

TEST(PVRTCDecoderTest, SidesThatAreNotPowersOfTwoAreRefusedWithoutWriting)
{
    const std::vector<uint32_t> words =
        SolidLevel(false, 16, 16, kAllThree, ColourWord(0, OpaqueB(255, 0, 0), false));
    struct Case
    {
        int format;
        int width;
        int height;
    };
    // Each format is tried once, with a bad width, a bad height, a bad width again and then both
    // sides bad.
    for (const Case& c :
         {Case{kTextureFormatPVRTC_RGB4, 12, 8}, Case{kTextureFormatPVRTC_RGBA4, 8, 12},
          Case{kTextureFormatPVRTC_RGB2, 24, 8}, Case{kTextureFormatPVRTC_RGBA2, 9, 9}})
    {
        SCOPED_TRACE(c.width * 100 + c.height);
        std::vector<uint32_t> out(static_cast<size_t>(c.width) * c.height, 0xDEADBEEF);
        EXPECT_FALSE(DecompressNativeTextureFormat(c.format, c.width, c.height, words.data(),
                                                   c.width, c.height, out.data()));
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xDEADBEEF),
                  static_cast<std::ptrdiff_t>(out.size()));
    }
}
} // namespace
