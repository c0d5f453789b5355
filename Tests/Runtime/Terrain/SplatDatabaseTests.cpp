/*
 * Checks a terrain's texture layers: the alpha maps that hold their weights and the base map that
 * blends them into one texture. SetSplatPrototypes adjusts the number of alpha maps and rebuilds
 * the base map at once, while SetAlphamaps only marks it dirty until a recalculation is asked for.
 * The fixture owns one terrain and the layer textures, and BaseTexel reads the blended result so
 * that tests can compare it with hand-computed bytes.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class SplatDatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        m_Terrain = NewTerrainData();
        m_Terrain->GetHeightmap().SetResolution(33);
        // The uneven size of 600 x 300 matters to the tiling tests, where tile sizes are divided
        // into it.
        m_Terrain->GetHeightmap().SetSize(Vector3f(600.0F, 10.0F, 300.0F));
    }
    void TearDown() override
    {
        // The terrain goes first, while the textures its layers refer to still exist. The textures
        // are held by instance ID and looked up only here.
        DestroySingleObject(m_Terrain);
        for (int instanceID : m_Objects)
            DestroySingleObject(Object::IDToPointer(instanceID));
    }

    SplatDatabase& Splats() { return m_Terrain->GetSplatDatabase(); }

    // A solid texture of the colour, 4 x 4 RGBA32.
    Texture2D* Solid(ColorRGBA32 color, int side = 4)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(side, side, kTextureFormatRGBA32, kTextureInitNoMipMap, 1);
        std::vector<ColorRGBA32> pixels(size_t(side) * side, color);
        texture->SetPixels32(0, pixels.data());
        m_Objects.push_back(texture->GetInstanceID());
        return texture;
    }
    std::vector<SplatPrototype> Layers(const std::vector<Texture2D*>& textures)
    {
        std::vector<SplatPrototype> layers;
        // The tiling is left at its defaults, which has no effect on a solid colour. A null
        // texture is passed on as it is.
        for (Texture2D* texture : textures)
        {
            SplatPrototype layer;
            layer.texture = texture;
            layers.push_back(layer);
        }
        return layers;
    }
    ColorRGBA32 BaseTexel(int x, int y)
    {
        // Rows are packed without padding at four bytes per texel, in the order red, green, blue,
        // alpha. The base map must exist and (x, y) must lie inside it, as nothing is checked
        // here.
        const uint8_t* bytes = Splats().GetBasemap()->GetRawImageData() +
                               (size_t(y) * Splats().GetBaseMapResolution() + x) * 4;
        return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    TerrainData* m_Terrain = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(SplatDatabaseTest, AlphaMapsFollowTheLayersFourToAMap)
{
    Texture2D* grass = Solid(ColorRGBA32(10, 200, 10, 255));
    Splats().SetAlphamapResolution(16);
    // One map holds the weights of four layers in its four channels, so a fifth layer needs a
    // second map.
    Splats().SetSplatPrototypes(Layers({grass, grass, grass, grass}));
    ASSERT_EQ(Splats().GetAlphaTextures().size(), 1u);
    Texture2D* first = Splats().GetAlphaTexture(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "SplatAlpha 0");
    EXPECT_EQ(first->GetTextureFormat(), kTextureFormatARGB32);
    EXPECT_EQ(first->GetDataWidth(), 16);
    EXPECT_TRUE(first->HasMipMap());
    std::vector<float> weights(16 * 16 * 4);
    Splats().GetAlphamaps(0, 0, 16, 16, weights.data());
    // Weights are interleaved by layer for each pixel. A new map gives the first layer full weight
    // and the others none.
    EXPECT_EQ(weights[0], 1.0F);
    EXPECT_EQ(weights[1], 0.0F);

    Splats().SetSplatPrototypes(Layers({grass, grass, grass, grass, grass}));
    ASSERT_EQ(Splats().GetAlphaTextures().size(), 2u);
    Texture2D* second = Splats().GetAlphaTexture(1);
    EXPECT_STREQ(second->GetName(), "SplatAlpha 1");
    // Filled with 7 so that an entry left unwritten would show. Index 4 is the fifth layer of the
    // first pixel, the one stored in the second map.
    weights.assign(16 * 16 * 5, 7.0F);
    Splats().GetAlphamaps(0, 0, 16, 16, weights.data());
    EXPECT_EQ(weights[0], 1.0F);
    EXPECT_EQ(weights[4], 0.0F);
    // The ID is taken now because the pointer dangles once the map is dropped, whereas an ID can
    // still be looked up.
    const int secondID = second->GetInstanceID();
    Splats().SetSplatPrototypes(Layers({grass, grass, grass, grass}));
    EXPECT_EQ(Splats().GetAlphaTextures().size(), 1u);
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
}

TEST_F(SplatDatabaseTest, WeightsRoundTripQuantizedToBytes)
{
    Texture2D* grass = Solid(ColorRGBA32(10, 200, 10, 255));
    Splats().SetAlphamapResolution(16);
    Splats().SetSplatPrototypes(Layers({grass, grass, grass, grass, grass}));
    std::vector<float> written(2 * 3 * 5);
    // 30 values from 0 to 1 in steps of 1 / 29, most of which fall between two byte levels.
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = float(i) / 29.0F;
    Splats().SetAlphamaps(4, 5, 2, 3, written.data());
    EXPECT_TRUE(Splats().IsBasemapDirty());
    std::vector<float> read(written.size());
    Splats().GetAlphamaps(4, 5, 2, 3, read.data());
    for (size_t i = 0; i < read.size(); ++i)
    {
        // Rounding to the nearest of 255 steps is off by at most half a step; cutting off the
        // fraction could miss by nearly a whole one.
        EXPECT_NEAR(read[i], written[i], 0.5F / 255.0F) << i;
        EXPECT_FLOAT_EQ(read[i] * 255.0F, std::round(read[i] * 255.0F)) << i;
    }
    // This overload returns the whole map as bytes, so the block's first pixel is at row 5, column
    // 4, with five layers to a pixel.
    std::vector<uint8_t> bytes(16 * 16 * 5);
    Splats().GetAlphamaps(bytes.data());
    // Pixel (4, 5), layer 2.
    EXPECT_EQ(bytes[(5 * 16 + 4) * 5 + 2], uint8_t(std::lround(read[2] * 255.0F)));
}

TEST_F(SplatDatabaseTest, TheBaseMapBlendsTheLayersInFixedPoint)
{
    Splats().SetAlphamapResolution(16);
    Splats().SetBaseMapResolution(16);
    // Without layers the base map is plain white.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(BaseTexel(x, 3), ColorRGBA32(255, 255, 255, 255));

    Texture2D* brick = Solid(ColorRGBA32(200, 100, 50, 255));
    Splats().SetSplatPrototypes(Layers({brick}));
    // Full weight is 255 but the product is shifted by 8 bits, a division by 256: 200 * 255 >> 8 =
    // 199. Each channel thus comes out one lower than its source, and alpha stays 0.
    EXPECT_EQ(BaseTexel(0, 0), ColorRGBA32(199, 99, 49, 0));
    EXPECT_EQ(BaseTexel(15, 15), ColorRGBA32(199, 99, 49, 0));
    EXPECT_FALSE(Splats().IsBasemapDirty());
    EXPECT_EQ(Splats().GetBasemap()->GetHideFlags(), 13);

    // Two layers split down the middle along x.
    Texture2D* sand = Solid(ColorRGBA32(100, 100, 100, 255));
    Splats().SetSplatPrototypes(Layers({brick, sand}));
    std::vector<float> weights(16 * 16 * 2);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
        {
            weights[(j * 16 + i) * 2] = i < 8 ? 1.0F : 0.0F;
            weights[(j * 16 + i) * 2 + 1] = i < 8 ? 0.0F : 1.0F;
        }
    Splats().SetAlphamaps(0, 0, 16, 16, weights.data());
    // The first call finds the new weights and rebuilds; the second finds the flag cleared and
    // does nothing.
    EXPECT_TRUE(Splats().RecalculateBasemapIfDirty());
    EXPECT_FALSE(Splats().RecalculateBasemapIfDirty());
    // Texels 2 and 12 lie well to either side of the split at 8, so each shows a single layer.
    EXPECT_EQ(BaseTexel(2, 5), ColorRGBA32(199, 99, 49, 0));
    EXPECT_EQ(BaseTexel(12, 5), ColorRGBA32(99, 99, 99, 0));

    // Weights summing above 1 saturate each channel rather than carrying red into green.
    for (size_t p = 0; p < weights.size(); ++p)
        weights[p] = 1.0F;
    Splats().SetAlphamaps(0, 0, 16, 16, weights.data());
    Splats().RecalculateBasemap(false);
    // Red is 199 + 99 = 298, cut to 255, while green and blue stay below the limit at 99 + 99 =
    // 198 and 49 + 99 = 148.
    EXPECT_EQ(BaseTexel(4, 4), ColorRGBA32(255, 198, 148, 0));
}

TEST_F(SplatDatabaseTest, MissingTexturesAndMapsAreReported)
{
    Splats().SetAlphamapResolution(16);
    Splats().SetBaseMapResolution(16);
    LogCapture log;
    Splats().SetSplatPrototypes(Layers({nullptr}));
    EXPECT_TRUE(log.Contains("Terrain splat 0 is null.")) << log.Console();
    // White at full weight.
    EXPECT_EQ(BaseTexel(3, 3), ColorRGBA32(254, 254, 254, 0));

    // The map is destroyed behind the database's back, leaving it with a reference to nothing.
    DestroySingleObject(Splats().GetAlphaTexture(0));
    // Starts at 0.5 to show that the weights of a lost map are written as zero rather than left
    // alone.
    std::vector<float> weights(4, 0.5F);
    Splats().GetAlphamaps(0, 0, 2, 2, weights.data());
    EXPECT_EQ(weights[0], 0.0F);
    EXPECT_TRUE(log.Contains("splatdatabase alphamap 0 is null")) << log.Console();
    // The threaded load step leaves the lost map missing. The step for loading from disk creates
    // it anew and marks the base map dirty, since the weights have changed.
    Splats().AwakeFromLoad(kDidLoadThreaded);
    EXPECT_EQ(Splats().GetAlphaTexture(0), nullptr);
    Splats().AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_NE(Splats().GetAlphaTexture(0), nullptr);
    EXPECT_TRUE(Splats().IsBasemapDirty());
}

TEST_F(SplatDatabaseTest, ResolutionsAreClampedAndResetTheWeights)
{
    Texture2D* grass = Solid(ColorRGBA32(10, 200, 10, 255));
    Splats().SetAlphamapResolution(16);
    Splats().SetSplatPrototypes(Layers({grass, grass}));
    std::vector<float> weights(2, 0.0F);
    weights[1] = 1.0F;
    Splats().SetAlphamaps(0, 0, 1, 1, weights.data());
    // The request is raised to the minimum of 16, which is already the current resolution, yet the
    // weights are still reset to the first layer.
    Splats().SetAlphamapResolution(4);
    EXPECT_EQ(Splats().GetAlphamapResolution(), 16);
    Splats().GetAlphamaps(0, 0, 1, 1, weights.data());
    EXPECT_EQ(weights[0], 1.0F);
    EXPECT_EQ(weights[1], 0.0F);
    Splats().SetBaseMapResolution(4096);
    EXPECT_EQ(Splats().GetBaseMapResolution(), 2048);
    EXPECT_EQ(Splats().GetBasemap()->GetDataWidth(), 2048);
}
TEST_F(SplatDatabaseTest, EachLayerIsSampledFromTheMipItsTilingCalls)
{
    // A 64 x 64 texture whose mips each hold their own colour: red falling by mip, x in green.
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    m_Objects.push_back(texture->GetInstanceID());
    texture->InitTexture(64, 64, kTextureFormatRGBA32, kTextureInitMipMap, 1);
    for (int mip = 0; mip < texture->CountDataMipmaps(); ++mip)
    {
        ImageReference image;
        ASSERT_TRUE(texture->GetWriteImageReference(&image, 0, mip));
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                uint8_t* texel = image.GetRowPtr(y) + 4 * x;
                // Red names the mip: 195 for mip 2 and 75 for mip 6, the single texel at the end
                // of the chain. Green and blue name the position and don't wrap at mip 2, where x
                // and y reach only 15.
                texel[0] = uint8_t(255 - 30 * mip);
                texel[1] = uint8_t(10 * x);
                texel[2] = uint8_t(10 * y);
                texel[3] = 255;
            }
    }
    texture->SetStoredColorSpaceNoDirtyNoApply(1);
    Splats().SetAlphamapResolution(16);
    Splats().SetBaseMapResolution(16);

    // One tile over the 600 x 300 m terrain: 16 texels of the base map per tile, mip 2.
    std::vector<SplatPrototype> layers = Layers({texture});
    // 64 texels over 16 is a factor of 4, so mip 2 matches the base map texel for texel and no
    // filtering blurs the expected values.
    layers[0].tileSize = Vector2f(600.0F, 300.0F);
    Splats().SetSplatPrototypes(layers);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 9}, std::pair{15, 15}})
        EXPECT_EQ(BaseTexel(x, y),
                  ColorRGBA32(uint8_t((195 * 255) >> 8), uint8_t((10 * x * 255) >> 8),
                              uint8_t((10 * y * 255) >> 8), 0))
            << x << ", " << y;
    EXPECT_EQ(Splats().GetBasemap()->GetStoredColorSpace(), 1);

    // 40 x 20 tiles of 15 m: less than a texel each, the smallest mip.
    layers[0].tileSize = Vector2f(15.0F, 15.0F);
    Splats().SetSplatPrototypes(layers);
    EXPECT_EQ(BaseTexel(7, 7), ColorRGBA32(uint8_t(((255 - 180) * 255) >> 8), 0, 0, 0));

    // Half a tile of offset along x starts the walk half way along the texture.
    layers[0].tileSize = Vector2f(600.0F, 300.0F);
    // 300 of 600 m is half a tile, 8 texels of mip 2. Texel 0 reads column 8, green 80, and texel
    // 9 reads column 17, which wraps to 1, green 10.
    layers[0].tileOffset = Vector2f(300.0F, 0.0F);
    Splats().SetSplatPrototypes(layers);
    EXPECT_EQ(BaseTexel(0, 0).g, uint8_t((80 * 255) >> 8));
    EXPECT_EQ(BaseTexel(9, 0).g, uint8_t((10 * 1 * 255) >> 8));
}

TEST_F(SplatDatabaseTest, TheLoadingThreadsBaseMapIsUploadedLater)
{
    // As read from a file, before its load steps.
    TerrainData* loaded = static_cast<TerrainData*>(
        Object::Produce(ClassID(TerrainData), 0, kMemBaseObject, kCreateOnMainThread));
    SplatDatabase& splats = loaded->GetSplatDatabase();
    // Set by hand so that the later check shows the recalculation itself clearing the flag.
    splats.SetBasemapDirty(true);
    splats.RecalculateBasemap(false);
    ASSERT_NE(splats.GetBasemap(), nullptr);
    EXPECT_FALSE(splats.IsBasemapDirty());
    // The hide flags tell the two stages apart: they are still 0 after the recalculation and get
    // their final value only in UploadBasemap.
    EXPECT_EQ(splats.GetBasemap()->GetHideFlags(), 0);
    splats.UploadBasemap();
    EXPECT_EQ(splats.GetBasemap()->GetHideFlags(), 13);
    // Taken before the terrain data goes, to show that the base map is destroyed along with it.
    const int basemapID = splats.GetBasemap()->GetInstanceID();
    DestroySingleObject(loaded);
    EXPECT_EQ(Object::IDToPointer(basemapID), nullptr);
}
} // namespace
