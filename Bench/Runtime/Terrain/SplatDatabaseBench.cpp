// The software base map of a terrain with 4 layers of 256 x 256 noise textures, an alpha map and a
// base map of 512, in the same run:
// - BM_BaseMapBlend_SplatDatabase: RecalculateBasemap(false): the layers' mips and the weights
//   read, the 16.16 blend, the base map's mip chain rebuilt.
// - BM_BaseMapBlend_PlainLoop: a plain loop reading the same mips' pixels and the alpha map's
//   pixels into plain arrays, forming the same 16.16 sums into a plain RGBA array, and rebuilding
//   the mip chain of a texture of it.
// Before timing, both must give identical bytes.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Four layers match the four channels of one alpha texture, which is why the plain loop reads just
// texture 0.
const int kLayers = 4;
const int kTextureSide = 256;
// Used for both the alpha map and the base map, so their pixels correspond one to one.
const int kResolution = 512;
const Vector3f kTerrainSize(500.0F, 50.0F, 500.0F);
// Terrain units per tile. The sizes differ by layer and axis to give different mips and steps; 50
// on a 500-unit terrain means 10 tiles across.
const Vector2f kTileSizes[kLayers] = {Vector2f(50, 50), Vector2f(64, 32), Vector2f(100, 100),
                                      Vector2f(25, 40)};
// The negative offset exercises the wrap-around of the start position.
const Vector2f kTileOffsets[kLayers] = {Vector2f(0, 0), Vector2f(7, 3), Vector2f(-20, 11),
                                        Vector2f(2.5F, 0)};

// One layer's stepping as the plain loop computes it, from the same formulas.
struct PlainLayer
{
    int mip = 0;
    uint32_t width = 1;
    std::vector<ColorRGBA32> texels;
    // Texture positions in 16.16 fixed point: the upper 16 bits are the texel, the lower 16 the
    // fraction.
    uint32_t maskX = 0, maskY = 0, stepX = 0, stepY = 0, startX = 0, startY = 0;
};

struct Fixture
{
    Fixture()
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        terrain = CreateObjectFromCode<TerrainData>();
        terrain->GetHeightmap().SetResolution(33);
        terrain->GetHeightmap().SetSize(kTerrainSize);
        std::mt19937 random(11);
        std::vector<SplatPrototype> prototypes(kLayers);
        for (int i = 0; i < kLayers; ++i)
        {
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            texture->InitTexture(kTextureSide, kTextureSide, kTextureFormatRGBA32,
                                 kTextureInitMipMap, 1);
            std::vector<ColorRGBA32> pixels(size_t(kTextureSide) * kTextureSide);
            for (ColorRGBA32& pixel : pixels)
                pixel = ColorRGBA32(uint8_t(random()), uint8_t(random()), uint8_t(random()), 255);
            texture->SetPixels32(0, pixels.data());
            // The blend reads a smaller mip of a layer when its tiles shrink on the base map, so
            // the mips must be rebuilt from the noise first.
            texture->RebuildMipMap();
            textures.push_back(texture);
            prototypes[size_t(i)].texture = texture;
            prototypes[size_t(i)].tileSize = kTileSizes[i];
            prototypes[size_t(i)].tileOffset = kTileOffsets[i];
        }
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.SetAlphamapResolution(kResolution);
        splats.SetBaseMapResolution(kResolution);
        splats.SetSplatPrototypes(prototypes);
        // Weights of each pixel splitting 1 between the layers.
        std::vector<float> weights(size_t(kResolution) * kResolution * kLayers);
        std::uniform_real_distribution<float> unit(0.0F, 1.0F);
        for (size_t p = 0; p < weights.size(); p += kLayers)
        {
            float sum = 0.0F;
            // Stores each draw and adds it to the sum in one statement; the second loop then
            // divides by the sum.
            for (int k = 0; k < kLayers; ++k)
                sum += weights[p + k] = unit(random);
            for (int k = 0; k < kLayers; ++k)
                weights[p + k] /= sum;
        }
        splats.SetAlphamaps(0, 0, kResolution, kResolution, weights.data());
        // Same size, format and mip chain as the comparison needs, since CheckAgree compares the
        // whole images byte by byte.
        plainOutput = CreateObjectFromCode<Texture2D>();
        plainOutput->InitTexture(kResolution, kResolution, kTextureFormatRGBA32, kTextureInitMipMap,
                                 1);
        // Runs last because it reads the mip counts of the textures created above.
        PrepareLayers();
    }

    void PrepareLayers()
    {
        for (int i = 0; i < kLayers; ++i)
        {
            PlainLayer layer;
            const Texture2D& texture = *textures[size_t(i)];
            const double tilesX = double(kTerrainSize.x) / kTileSizes[i].x;
            const double tilesZ = double(kTerrainSize.z) / kTileSizes[i].y;
            // How many base map pixels a tile covers, at least 1 so that the division below has no
            // zero divisor. With 10 tiles, 512 / 10 gives 51.
            const int px = std::max(1, int(std::trunc(kResolution / tilesX)));
            const int pz = std::max(1, int(std::trunc(kResolution / tilesZ)));
            const int area = kTextureSide * kTextureSide;
            // Picks the mip whose texel density is near that of the base map. For 51 x 51 pixels,
            // 65536 / 2601 is 25, half its log2 is 2.32, so mip 2, 64 texels wide.
            layer.mip = std::clamp(int(std::trunc(std::log2(double(area / (px * pz))) * 0.5)), 0,
                                   texture.CountDataMipmaps() - 1);
            const uint32_t w = uint32_t(std::max(kTextureSide >> layer.mip, 1));
            const uint32_t h = w;
            layer.width = w;
            layer.texels.resize(size_t(w) * h);
            // Masking wraps a position at the tile's edge, which works because the width is a
            // power of two.
            layer.maskX = w * 65536 - 1;
            layer.maskY = h * 65536 - 1;
            // Texels to advance per base map pixel: 64 * 10 / 512 = 1.25, stored as 81920.
            layer.stepX = uint32_t(std::trunc(double(w) * tilesX / kResolution * 65536.0));
            layer.stepY = uint32_t(std::trunc(double(h) * tilesZ / kResolution * 65536.0));
            // A negative start passes through int32_t so that it becomes the two's complement
            // value the mask can wrap. The third layer's -20 units are -25.6 texels of 128, which
            // wraps to 102.4.
            layer.startX = uint32_t(int32_t(
                std::trunc(kTileOffsets[i].x / double(kTerrainSize.x) * tilesX * w * 65536.0)));
            // Half a step is already added here, to sample at pixel centres; for x, PlainBlend
            // adds it at the start of each row.
            layer.startY = (uint32_t(int32_t(std::trunc(kTileOffsets[i].y / double(kTerrainSize.z) *
                                                        tilesZ * h * 65536.0))) +
                            layer.stepY / 2) &
                           layer.maskY;
            layers.push_back(std::move(layer));
        }
        alphaPixels.resize(size_t(kResolution) * kResolution);
    }

    TerrainData* terrain = nullptr;
    std::vector<Texture2D*> textures;
    std::vector<PlainLayer> layers;
    std::vector<ColorRGBA32> alphaPixels;
    Texture2D* plainOutput = nullptr;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// The plain counterpart of RecalculateBasemap. Reading the pixels and rebuilding the mips belong
// to the measured work, so they stay inside this function.
void PlainBlend(Fixture& f)
{
    for (int i = 0; i < kLayers; ++i)
        f.textures[size_t(i)]->GetPixels32(f.layers[size_t(i)].mip,
                                           f.layers[size_t(i)].texels.data());
    f.terrain->GetSplatDatabase().GetAlphaTexture(0)->GetPixels32(0, f.alphaPixels.data());
    uint8_t* out = f.plainOutput->GetRawImageData();
    // The step through the alpha map is 65536, exactly one pixel, because both maps have the same
    // resolution.
    const uint32_t weightStep = uint32_t(kResolution) * 65536U / uint32_t(kResolution);
    uint32_t y[kLayers];
    for (int i = 0; i < kLayers; ++i)
        y[i] = f.layers[size_t(i)].startY;
    for (int row = 0; row < kResolution; ++row)
    {
        const uint32_t ay = (uint32_t(row) * weightStep) >> 16;
        uint32_t x[kLayers];
        uint32_t rowBase[kLayers];
        for (int i = 0; i < kLayers; ++i)
        {
            const PlainLayer& layer = f.layers[size_t(i)];
            // Each row starts again from the left, while y carries on from row to row.
            x[i] = (layer.startX + layer.stepX / 2) & layer.maskX;
            rowBase[i] = layer.width * (y[i] >> 16);
        }
        for (int column = 0; column < kResolution; ++column)
        {
            const uint32_t ax = (uint32_t(column) * weightStep) >> 16;
            const ColorRGBA32 weights = f.alphaPixels[size_t(ay) * kResolution + ax];
            const uint32_t weight[kLayers] = {weights.r, weights.g, weights.b, weights.a};
            uint32_t r = 0, g = 0, b = 0;
            for (int i = 0; i < kLayers; ++i)
            {
                const PlainLayer& layer = f.layers[size_t(i)];
                const ColorRGBA32 texel = layer.texels[rowBase[i] + (x[i] >> 16)];
                // Each layer's product is cut to 8 bits before it is added; shifting the final sum
                // instead would round differently and break the byte comparison. A texel of 200 at
                // weight 128 adds 100.
                r += (uint32_t(texel.r) * weight[i]) >> 8;
                g += (uint32_t(texel.g) * weight[i]) >> 8;
                b += (uint32_t(texel.b) * weight[i]) >> 8;
                x[i] = (x[i] + layer.stepX) & layer.maskX;
            }
            uint8_t* texel = out + (size_t(row) * kResolution + column) * 4;
            // Caps the sum of the four layers, as the cast alone would wrap a value above 255.
            texel[0] = uint8_t(std::min(r, 255U));
            texel[1] = uint8_t(std::min(g, 255U));
            texel[2] = uint8_t(std::min(b, 255U));
            // Alpha is written as 0 and takes part in the byte comparison like the colours.
            texel[3] = 0;
        }
        for (int i = 0; i < kLayers; ++i)
            y[i] = (y[i] + f.layers[size_t(i)].stepY) & f.layers[size_t(i)].maskY;
    }
    // Refills the smaller mips from the rows just written; the comparison covers them too.
    f.plainOutput->RebuildMipMap();
}

void CheckAgree()
{
    static const bool agreed = []
    {
        Fixture& f = GetFixture();
        SplatDatabase& splats = f.terrain->GetSplatDatabase();
        splats.RecalculateBasemap(false);
        PlainBlend(f);
        const Texture2D& basemap = *splats.GetBasemap();
        // The sizes are compared first, so memcmp doesn't run past the end of the smaller image.
        return basemap.GetCompleteImageSize() == f.plainOutput->GetCompleteImageSize() &&
               std::memcmp(basemap.GetRawImageData(), f.plainOutput->GetRawImageData(),
                           basemap.GetCompleteImageSize()) == 0;
    }();
    if (agreed)
        return;
    std::fprintf(stderr, "SplatDatabaseBench: the two sides give different base maps\n");
    std::abort();
}

void BM_BaseMapBlend_SplatDatabase(benchmark::State& state)
{
    CheckAgree();
    SplatDatabase& splats = GetFixture().terrain->GetSplatDatabase();
    for (auto _ : state)
    {
        splats.RecalculateBasemap(false);
        benchmark::DoNotOptimize(splats.GetBasemap()->GetRawImageData());
    }
    // Items are base map pixels, 262,144 per iteration, so the rate reads as pixels per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * kResolution * kResolution);
}

void BM_BaseMapBlend_PlainLoop(benchmark::State& state)
{
    CheckAgree();
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        PlainBlend(f);
        benchmark::DoNotOptimize(f.plainOutput->GetRawImageData());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kResolution * kResolution);
}
} // namespace

BENCHMARK(BM_BaseMapBlend_SplatDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMapBlend_PlainLoop)->Unit(benchmark::kMillisecond);

VEKTU_BENCHMARK_MAIN()
