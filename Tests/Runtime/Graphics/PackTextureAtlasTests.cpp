/*
 * Checks how several textures are packed into one atlas, which rectangle each one gets and what
 * format results. The fixture builds sources whose content tells where it came from: solid colours
 * for the path that blits pixels, tagged bytes for the path that copies compressed blocks. The
 * tests pack them, then read the atlas back through AtlasPixel or AtlasBlock, or draw it once its
 * pixels are gone. Compressed sources keep a compressed atlas only if their blocks can be copied
 * unchanged; otherwise the result is ARGB32.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PackTextureAtlas.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);

class PackTextureAtlasTest : public TextureAssetTest
{
protected:
    // An RGBA32 texture of one colour on every level, or of two colours split at the middle
    // column.
    Texture2D& Solid(int width, int height, ColorRGBA32 left, ColorRGBA32 right, bool mips)
    {
        Texture2D& t = Make(width, height, kTextureFormatRGBA32,
                            mips ? kTextureInitMipMap : kTextureInitNoMipMap);
        for (int mip = 0; mip < t.CountDataMipmaps(); ++mip)
        {
            ImageReference level;
            // An ASSERT would not compile here, since it returns without a value and this method
            // returns a reference.
            EXPECT_TRUE(t.GetWriteImageReference(&level, 0, mip));
            for (int y = 0; y < level.GetHeight(); ++y)
                for (int x = 0; x < level.GetWidth(); ++x)
                {
                    // On a level one texel wide the middle is column 0, so the whole level takes
                    // the right colour.
                    const ColorRGBA32 c = x < level.GetWidth() / 2 ? left : right;
                    std::memcpy(level.GetRowPtr(y) + x * 4, &c, 4);
                }
        }
        return t;
    }

    // A compressed texture whose every block holds its level's number in each byte, plus `tag`.
    Texture2D& Blocks(int size, int format, bool mips, uint8_t tag)
    {
        Texture2D& t = Make(size, size, format, mips ? kTextureInitMipMap : kTextureInitNoMipMap);
        uint8_t* data = t.GetRawImageData();
        int side = size;
        // Levels lie one behind the other in the raw data, so the pointer moves on by each level's
        // size. With tag 0x10, level 0 is filled with 0x10 and level 1 with 0x11. The side stops
        // at 1, because a further halving would give 0.
        for (int mip = 0; mip < t.CountDataMipmaps(); ++mip)
        {
            const size_t bytes = CalculateImageSize(side, side, format);
            std::memset(data, tag + mip, bytes);
            data += bytes;
            side = std::max(side / 2, 1);
        }
        return t;
    }

    // Pixel (x, y) of an ARGB32 or RGBA32 level.
    static ColorRGBA32 AtlasPixel(Texture2D& atlas, int mip, int x, int y)
    {
        ImageReference level;
        EXPECT_TRUE(atlas.GetWriteImageReference(&level, 0, mip));
        const uint8_t* p = level.GetRowPtr(y) + x * 4;
        if (level.GetFormat() == kTextureFormatRGBA32)
            return ColorRGBA32(p[0], p[1], p[2], p[3]);
        // ARGB32 keeps alpha in the first byte, so it moves to the end here.
        return ColorRGBA32(p[1], p[2], p[3], p[0]);
    }

    // The block at block column bx and row by of a compressed level of a width x height atlas.
    static const uint8_t* AtlasBlock(Texture2D& atlas, int mip, int bx, int by)
    {
        const int format = atlas.GetTextureFormat();
        const uint8_t* level = atlas.GetRawImageData();
        int w = atlas.GetDataWidth();
        int h = atlas.GetDataHeight();
        for (int m = 0; m < mip; ++m)
        {
            level += CalculateImageSize(w, h, format);
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
        const int blockBytes = format == kTextureFormatDXT1 ? 8 : 16;
        // A level narrower than four texels still fills one whole block per row. In a DXT1 level
        // 16 texels wide a row has 4 blocks, so block (2, 1) is number 6 and starts at byte 48.
        // Formats other than DXT1 count as 16 bytes a block, which fits the DXT5 atlas tested
        // here.
        return level + (by * ((std::max(w, 4) + 3) / 4) + bx) * blockBytes;
    }
};

TEST_F(PackTextureAtlasTest, UncompressedSourcesAreBlittedIntoAnARGB32AtlasAtEveryLevel)
{
    Texture2D* sources[] = {&Solid(64, 64, kRed, kRed, true), &Solid(64, 64, kGreen, kGreen, true)};
    // The atlas starts with no size; the packer gives it its dimensions and format.
    Texture2D& atlas = Make(0, 0, 0);
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 2048, 2, sources, rects, 0, false, false));
    EXPECT_EQ(atlas.GetTextureFormat(), kTextureFormatARGB32);
    EXPECT_EQ(atlas.GetDataWidth(), 128);
    EXPECT_EQ(atlas.GetDataHeight(), 64);
    EXPECT_EQ(rects[0], Rectf(0, 0, 0.5F, 1));
    EXPECT_EQ(rects[1], Rectf(0.5F, 0, 0.5F, 1));
    EXPECT_FALSE(atlas.IsUploaded());
    // Each level is probed on both sides of the seam between the squares. At mip 5 half is 2 and
    // the level is 4 x 2, with red in columns 0 and 1 and green in 2 and 3.
    for (int mip = 0; mip < 6; ++mip)
    {
        const int half = 64 >> mip;
        EXPECT_EQ(AtlasPixel(atlas, mip, 0, 0), kRed) << mip;
        EXPECT_EQ(AtlasPixel(atlas, mip, half - 1, half - 1), kRed) << mip;
        EXPECT_EQ(AtlasPixel(atlas, mip, half, 0), kGreen) << mip;
        EXPECT_EQ(AtlasPixel(atlas, mip, 2 * half - 1, half - 1), kGreen) << mip;
    }
}

TEST_F(PackTextureAtlasTest, RepeatedTexturesShareTheirRectangleAndNullsGetAnEmptyOne)
{
    Texture2D& red = Solid(32, 32, kRed, kRed, false);
    Texture2D& blue = Solid(16, 16, kBlue, kBlue, false);
    Texture2D* sources[] = {&red, nullptr, &blue, &red};
    Texture2D& atlas = Make(0, 0, 0);
    Rectf rects[4];
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 2048, 4, sources, rects, 0, false, false));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0));
    EXPECT_NE(rects[0], rects[2]);

    Texture2D* onlyNulls[] = {nullptr, nullptr};
    // The rectangles start out non-zero, so the zeros expected below must have been written by the
    // call. Having nothing to pack still counts as success.
    Rectf empty[2] = {Rectf(1, 1, 1, 1), Rectf(1, 1, 1, 1)};
    EXPECT_TRUE(PackTextureAtlasSimple(&atlas, 2048, 2, onlyNulls, empty, 0, false, false));
    EXPECT_EQ(empty[0], Rectf(0, 0, 0, 0));
    EXPECT_EQ(empty[1], Rectf(0, 0, 0, 0));
}

TEST_F(PackTextureAtlasTest, DXTSourcesAreCopiedBlockByBlock)
{
    Texture2D& first = Blocks(8, kTextureFormatDXT1, true, 0x10);
    Texture2D& second = Blocks(8, kTextureFormatDXT1, true, 0x20);
    Texture2D* sources[] = {&first, &second};
    Texture2D& atlas = Make(0, 0, 0);
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 2048, 2, sources, rects, 0, 0));
    ASSERT_EQ(atlas.GetTextureFormat(), kTextureFormatDXT1);
    ASSERT_EQ(atlas.GetDataWidth(), 16);
    ASSERT_EQ(atlas.GetDataHeight(), 8);
    // Each 8 x 8 source is 2 x 2 blocks, so columns 0 and 1 belong to the first and 2 and 3 to the
    // second. Reading byte 0 of one block and byte 7 of the next shows that whole blocks arrived.
    for (int by = 0; by < 2; ++by)
    {
        EXPECT_EQ(AtlasBlock(atlas, 0, 0, by)[0], 0x10) << by;
        EXPECT_EQ(AtlasBlock(atlas, 0, 1, by)[7], 0x10) << by;
        EXPECT_EQ(AtlasBlock(atlas, 0, 2, by)[0], 0x20) << by;
        EXPECT_EQ(AtlasBlock(atlas, 0, 3, by)[7], 0x20) << by;
    }
    // Level 1 (8 x 4) holds both sources' 4 x 4 levels; at level 2 their areas are two texels a
    // side, so the copy stops and the level stays clear.
    EXPECT_EQ(AtlasBlock(atlas, 1, 0, 0)[0], 0x11);
    EXPECT_EQ(AtlasBlock(atlas, 1, 1, 0)[0], 0x21);
    EXPECT_EQ(AtlasBlock(atlas, 2, 0, 0)[0], 0x00);
}

TEST_F(PackTextureAtlasTest, MixedDXT1AndDXT5GiveDXT5WithOpaqueAlphaBlocks)
{
    Texture2D& colour = Blocks(4, kTextureFormatDXT1, false, 0x40);
    Texture2D& alpha = Blocks(4, kTextureFormatDXT5, false, 0x50);
    Texture2D* sources[] = {&colour, &alpha};
    Texture2D& atlas = Make(0, 0, 0);
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 2048, 2, sources, rects, 0, 0));
    ASSERT_EQ(atlas.GetTextureFormat(), kTextureFormatDXT5);
    // Either source may be placed on the left, so the returned rectangle decides which block to
    // look at.
    const int colourBlock = rects[0].x == 0 ? 0 : 1;
    const uint8_t* expanded = AtlasBlock(atlas, 0, colourBlock, 0);
    // A DXT5 block is eight bytes of alpha followed by eight bytes of colour laid out as in DXT1.
    // Alpha bytes of 0xFF set both end points to 255 and every index to 7, which decodes to 255.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expanded[i], 0xFF) << i;
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(expanded[i], 0x40) << i;
    EXPECT_EQ(AtlasBlock(atlas, 0, 1 - colourBlock, 0)[0], 0x50);
}

struct FallbackCase
{
    const char* name;
    bool firstHasMips;
    bool secondHasMips;
    int maxAtlasSize;
};

TEST_F(PackTextureAtlasTest, MixedMipsOrAReducedSourceFallBackToBlits)
{
    // In the first case only one source has mips to copy. In the second the limit of 8 is smaller
    // than the 16-texel source, which has to shrink, and blocks cannot be scaled by copying them.
    const FallbackCase cases[] = {
        {"mixed mip presence", true, false, 2048},
        {"a halved source", false, false, 8},
    };
    for (const FallbackCase& c : cases)
    {
        Texture2D* sources[] = {&Blocks(16, kTextureFormatDXT1, c.firstHasMips, 1),
                                &Blocks(8, kTextureFormatDXT1, c.secondHasMips, 2)};
        Texture2D& atlas = Make(0, 0, 0);
        Rectf rects[2];
        ASSERT_TRUE(PackTextureAtlas(&atlas, c.maxAtlasSize, 2, sources, rects, 0, 0)) << c.name;
        EXPECT_EQ(atlas.GetTextureFormat(), kTextureFormatARGB32) << c.name;
    }
}

// A source halved to fit is scaled into its rectangle, not cropped to its bottom-left part.
TEST_F(PackTextureAtlasTest, AHalvedSourceIsScaledIntoItsRectangle)
{
    // The 32 x 8 source shrinks to 16 x 4 with its colour change at column 8, so column 14 is
    // green. A crop would keep source columns 0 to 15, which are all red, and column 14 would be
    // red too.
    Texture2D* sources[] = {&Solid(32, 8, kRed, kGreen, false)};
    Texture2D& atlas = Make(0, 0, 0);
    Rectf rects[1];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 16, 1, sources, rects, 0, 0));
    EXPECT_EQ(rects[0].width * static_cast<float>(atlas.GetDataWidth()), 16.0F);
    EXPECT_EQ(AtlasPixel(atlas, 0, 1, 2), kRed);
    EXPECT_EQ(AtlasPixel(atlas, 0, 14, 2), kGreen);
}

TEST_F(PackTextureAtlasTest, ACompressedSourceWithoutPixelsIsReportedAndLeftEmpty)
{
    Texture2D& kept = Blocks(4, kTextureFormatDXT1, false, 0x30);
    Texture2D& dropped = Blocks(4, kTextureFormatDXT1, false, 0x60);
    dropped.SetName("Dropped");
    // The flag must be cleared before the awake call, which then gives up the pixels; the
    // assertion below makes sure of that before packing starts.
    dropped.SetIsReadable(false);
    dropped.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(dropped.GetRawImageData(), nullptr);
    Texture2D* sources[] = {&kept, &dropped};
    Texture2D& atlas = Make(0, 0, 0);
    Rectf rects[2];
    LogCapture log;
    // One unreadable source does not fail the call: it keeps its rectangle, its blocks stay zero
    // and the other source is still copied.
    ASSERT_TRUE(PackTextureAtlas(&atlas, 2048, 2, sources, rects, 0, 0));
    EXPECT_TRUE(log.Contains("Could not read texture data for texture 'Dropped'. Make sure that "
                             "Read/Write access is enabled in the texture importer advanced "
                             "settings"));
    const int droppedBlock = rects[1].x == 0 ? 0 : 1;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(AtlasBlock(atlas, 0, droppedBlock, 0)[i], 0) << i;
    EXPECT_EQ(AtlasBlock(atlas, 0, 1 - droppedBlock, 0)[0], 0x30);
}

TEST_F(PackTextureAtlasTest, UploadRebuildsMipsClearsReadabilityAndDrawsTheAtlas)
{
    Texture2D* sources[] = {&Solid(32, 32, kRed, kRed, true), &Solid(32, 32, kBlue, kBlue, true)};
    Texture2D& atlas = Make(0, 0, 0);
    Rectf rects[2];
    // With both last arguments true the atlas is uploaded and its pixels are released, so
    // AtlasPixel could not read it.
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 2048, 2, sources, rects, 0, true, true));
    EXPECT_TRUE(atlas.IsUploaded());
    EXPECT_FALSE(atlas.IsReadable());
    EXPECT_EQ(atlas.GetRawImageData(), nullptr) << "a non-readable texture gives up its pixels";
    // The points lie in the middle of each half, well away from the seam between the two colours.
    const ColorRGBA32 left = DrawAndRead(atlas.GetTextureID(), kSize / 4, kSize / 2);
    const ColorRGBA32 right = DrawAndRead(atlas.GetTextureID(), 3 * kSize / 4, kSize / 2);
    EXPECT_NEAR(left.r, 255, 8);
    EXPECT_NEAR(left.b, 0, 8);
    EXPECT_NEAR(right.b, 255, 8);
    EXPECT_NEAR(right.r, 0, 8);
}

TEST_F(PackTextureAtlasTest, FailuresLeaveTheAtlasUntouched)
{
    Texture2D& atlas = Solid(8, 8, kGreen, kGreen, false);
    std::vector<Texture2D*> tiny;
    // Five 4 x 4 squares need 80 texels and an 8 x 8 atlas has 64. The call fails without
    // shrinking them, and the nines show that no rectangle was written.
    for (int i = 0; i < 5; ++i)
        tiny.push_back(&Solid(4, 4, kRed, kRed, false));
    std::vector<Rectf> rects(5, Rectf(9, 9, 9, 9));
    EXPECT_FALSE(PackTextureAtlasSimple(&atlas, 8, 5, tiny.data(), rects.data(), 0, true, true));
    EXPECT_EQ(rects[0], Rectf(9, 9, 9, 9));

    // An atlas the device would take but the texture cannot hold fails cleanly.
    Texture2D* wide[] = {&Solid(10000, 4, kRed, kRed, false)};
    LogCapture log;
    EXPECT_FALSE(PackTextureAtlas(&atlas, 16384, 1, wide, rects.data(), 0, 0));
    EXPECT_TRUE(log.Contains("Texture has out of range widht / height"));

    // These checks cover both failed calls at once: the atlas keeps its size and colour, and the
    // upload asked for in the first call did not happen.
    EXPECT_EQ(atlas.GetDataWidth(), 8);
    EXPECT_FALSE(atlas.IsUploaded());
    EXPECT_EQ(AtlasPixel(atlas, 0, 3, 3), kGreen);
}
} // namespace
