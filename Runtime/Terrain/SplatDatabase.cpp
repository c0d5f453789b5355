/*
 * Stores terrain layer weights four to an alpha texture and blends the layers in software into one
 * low-detail colour texture. Edits to layers or resolutions rebuild that texture at once, while
 * weight edits and loading only mark it dirty for RecalculateBasemapIfDirty. A rebuild sizes the
 * target, prepares one sampler per layer, unpacks the weights to bytes, then sums the layers row
 * by row, rebuilds the mips and optionally uploads. Positions are 16.16 fixed point and wrap by
 * bit masks. The layer list, the alpha texture list and the alpha map resolution are read together
 * by the rebuild, so they must agree before it starts.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRunTimeObjects.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Set before the upload, which applies it.
const ColorRGBAf kFirstLayerFill(1.0F, 0.0F, 0.0F, 0.0F);
const ColorRGBAf kEmptyFill(0.0F, 0.0F, 0.0F, 0.0F);

// Gives layer 0 full weight on a fresh terrain. Maps after the first start at zero, so adding
// layers does not change the existing blend.
const ColorRGBAf& DefaultFill(size_t alphamapIndex)
{
    return alphamapIndex == 0 ? kFirstLayerFill : kEmptyFill;
}

// A 16.16 value of any real: NaN gives 0, values beyond the word are held at its ends.
uint32_t FixedPoint(double value)
{
    // Only NaN differs from itself. It has to be caught here because std::clamp would pass it on
    // to the integer cast, which is undefined for NaN.
    if (!(value == value))
        return 0;
    const double held = std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                                   double(std::numeric_limits<int32_t>::max()));
    // Negative values keep their two's complement bits, so a later AND with a size mask wraps
    // them: -0.25 texels is 0xFFFFC000, and with a 4-texel mask of 0x3FFFF it becomes 0x3C000, or
    // 3.75 texels.
    return static_cast<uint32_t>(static_cast<int32_t>(held));
}

// Loaded textures only: the loading thread computes the base map too.
Texture2D* FindLoadedTexture(const PPtr<Texture2D>& reference)
{
    Object* object = Object::IDToPointerThreadSafe(reference.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(ClassID(Texture2D))
               ? static_cast<Texture2D*>(object)
               : nullptr;
}

// One layer's texels at base-map resolution, stepped in 16.16 fixed point.
struct LayerSampler
{
    // The defaults describe a single texel: with zero masks and steps every position stays 0, so a
    // layer without a texture needs only one entry here and no special case in the row loop.
    dynamic_array<ColorRGBA32> texels{kMemTerrainTemp};
    uint32_t width = 1;
    // Size times 65536, minus 1. The AND equals a wrap for power-of-two sizes; for other sizes the
    // result still cannot exceed the mask, so the texel index stays below the size.
    uint32_t maskX = 0;
    uint32_t maskY = 0;
    uint32_t stepX = 0;
    uint32_t stepY = 0;
    uint32_t startX = 0;
    uint32_t startY = 0;
    // Current row position, already masked. RecalculateBasemap sets it from startY and advances it
    // after each output row.
    uint32_t y = 0;
};

// Picks the mip whose texel density is nearest above that of the base map. The area ratio is
// halved in log2 to get levels per side: a 512 x 512 texture whose tile covers 8 x 8 base-map
// texels gives 262144 / 64 = 4096, log2 is 12, so mip 6, which is 8 x 8. Both texel counts must be
// at least 1.
int ChooseMip(const Texture2D& texture, int texelsX, int texelsZ)
{
    const long long area = (long long)texture.GetDataWidth() * texture.GetDataHeight();
    const double ratio = double(area / ((long long)texelsX * texelsZ));
    const double mip = std::trunc(std::log2(ratio) * 0.5);
    // A tile covering more texels than the texture has makes the integer ratio 0 and the logarithm
    // minus infinity; the test sends that to mip 0 before the cast to int.
    if (!(mip > 0.0))
        return 0;
    return std::min(int(mip), texture.CountDataMipmaps() - 1);
}

// Copies the chosen mip of one layer and derives its stepping. A missing texture is reported and
// replaced by one white texel.
void PrepareSampler(LayerSampler& sampler, const SplatPrototype& layer, int layerIndex,
                    const Vector3f& size, int resolution)
{
    const Texture2D* texture = FindLoadedTexture(layer.texture);
    if (texture == nullptr)
    {
        ErrorString(Format("Terrain splat %d is null.", layerIndex));
        sampler.texels.resize_initialized(1, ColorRGBA32(255, 255, 255, 255));
        return;
    }
    // Tile counts across the whole terrain; the y of the tile settings runs along world z.
    const double tilesX = double(size.x) / double(layer.tileSize.x);
    const double tilesZ = double(size.z) / double(layer.tileSize.y);
    // FixedPoint serves here only as a bounded conversion of a whole number. A terrain 960 wide
    // with 15-unit tiles has 64 tiles, so at resolution 512 each covers 8 texels. The minimum of 1
    // covers tiny and negative tiles and keeps the division in ChooseMip valid.
    const int texelsX = std::max(1, int(FixedPoint(std::trunc(resolution / tilesX))));
    const int texelsZ = std::max(1, int(FixedPoint(std::trunc(resolution / tilesZ))));
    const int mip = ChooseMip(*texture, texelsX, texelsZ);
    const int smallest = GetMinimumTextureMipSizeForFormat(texture->GetTextureFormat());
    // Shifting alone could reach 0 for a narrow texture, so each side is held at the format's
    // smallest mip size.
    const uint32_t w = uint32_t(std::max(texture->GetDataWidth() >> mip, smallest));
    const uint32_t h = uint32_t(std::max(texture->GetDataHeight() >> mip, smallest));
    sampler.texels.resize_initialized(size_t(w) * h, ColorRGBA32(0, 0, 0, 0));
    if (!texture->GetPixels32(mip, sampler.texels.data()))
    {
        ErrorString("Failed to get pixels of splat texture");
        // The sampler keeps its size and steps after a failed read, so the layer contributes black
        // at its weight.
        std::fill(sampler.texels.begin(), sampler.texels.end(), ColorRGBA32(0, 0, 0, 0));
    }
    sampler.width = w;
    sampler.maskX = w * 65536 - 1;
    sampler.maskY = h * 65536 - 1;
    // Texels to advance per base-map pixel: 8 texels x 64 tiles / 512 pixels is 1.0, stored as
    // 65536.
    sampler.stepX = FixedPoint(std::trunc(double(w) * tilesX / resolution * 65536.0));
    sampler.stepY = FixedPoint(std::trunc(double(h) * tilesZ / resolution * 65536.0));
    sampler.startX =
        FixedPoint(std::trunc(double(layer.tileOffset.x) / size.x * tilesX * w * 65536.0));
    // The half step samples at pixel centres. It is added and masked here because y is used
    // directly as a row index, whereas AddLayerRow does the same for x at the start of each row.
    sampler.startY =
        (FixedPoint(std::trunc(double(layer.tileOffset.y) / size.z * tilesZ * h * 65536.0)) +
         sampler.stepY / 2) &
        sampler.maskY;
}

// Adds one layer's weighted texels along the sampler's current row to the row's sums (r, g, b
// per pixel); the layer's weights lie weightStride bytes apart.
void AddLayerRow(const LayerSampler& sampler, const uint8_t* weights, size_t weightStride,
                 uint32_t weightStep, int side, uint32_t* sums)
{
    const ColorRGBA32* row = sampler.texels.data() + size_t(sampler.width) * (sampler.y >> 16);
    const uint32_t stepX = sampler.stepX;
    const uint32_t maskX = sampler.maskX;
    uint32_t x = (sampler.startX + stepX / 2) & maskX;
    for (int column = 0; column < side; ++column)
    {
        // Takes the nearest weight without filtering. With a step of 32768, columns 0 and 1 read
        // weight 0, and columns 2 and 3 read weight 1.
        const uint32_t weight =
            weights[size_t((uint32_t(column) * weightStep) >> 16) * weightStride];
        const ColorRGBA32 texel = row[x >> 16];
        // The shift divides by 256, not 255, so full weight on a full channel adds 65025 >> 8 =
        // 254.
        sums[0] += (uint32_t(texel.r) * weight) >> 8;
        sums[1] += (uint32_t(texel.g) * weight) >> 8;
        sums[2] += (uint32_t(texel.b) * weight) >> 8;
        sums += 3;
        x = (x + stepX) & maskX;
    }
}

// Weights are not normalised: layers whose weights sum above 1 saturate each channel at 255
// instead of carrying into the next byte. Alpha is 0.
void StoreSaturated(uint8_t* out, uint32_t r, uint32_t g, uint32_t b)
{
    out[0] = uint8_t(std::min(r, 255U));
    out[1] = uint8_t(std::min(g, 255U));
    out[2] = uint8_t(std::min(b, 255U));
    out[3] = 0;
}
} // namespace

SplatDatabase::SplatDatabase(TerrainData* owner)
    : m_TerrainData(owner)
{
}

SplatDatabase::~SplatDatabase()
{
    DestroySingleObject(m_BaseMap);
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    return m_AlphaTextures[size_t(index)];
}

void SplatDatabase::ClampResolutions()
{
    // The casts give std::clamp three arguments of one type; the limits are enumerators.
    m_AlphamapResolution =
        std::clamp(m_AlphamapResolution, int(kMinimumResolution), int(kMaximumResolution));
    m_BaseMapResolution =
        std::clamp(m_BaseMapResolution, int(kMinimumResolution), int(kMaximumResolution));
}

std::string SplatDatabase::Validate() const
{
    const size_t layers = m_Splats.size();
    if (layers > kMaximumLayers)
        return Format("%zu texture layers, more than %d", layers, int(kMaximumLayers));
    // Checking the layer count first bounds this product. At 2048, 17 layers need 71303168 bytes
    // and are refused, while 128 layers at 512 need 33554432 and pass.
    const size_t weightBytes = size_t(m_AlphamapResolution) * m_AlphamapResolution * layers;
    if (weightBytes > size_t(kMaximumWeightBytes))
        return Format("%zu texture layers on alpha maps of %d weigh %zu bytes, more than %d",
                      layers, m_AlphamapResolution, weightBytes, int(kMaximumWeightBytes));
    return std::string();
}

void SplatDatabase::ClearStoredForm()
{
    // Only the serialized fields are reset: the alpha textures are dropped from the list without
    // being destroyed, and the base map and its dirty flag stay as they are.
    m_Splats.clear();
    m_AlphaTextures.clear();
    m_AlphamapResolution = kDefaultResolution;
    m_BaseMapResolution = kDefaultResolution;
}

void SplatDatabase::ReportMissingAlphamap(int index) const
{
    ErrorStringObjectID(Format("splatdatabase alphamap %d is null", index),
                        m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0);
}

// --- alpha maps ----------------------------------------------------------------------------------

void SplatDatabase::ClearAlphaMap(Texture2D* texture, const ColorRGBAf& fill)
{
    ImageReference image;
    if (texture == nullptr || !texture->GetWriteImageReference(&image, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    const ColorRGBA32 color(fill);
    // ARGB32 stores alpha first in memory, so the first layer's fill is written as the bytes 0,
    // 255, 0, 0.
    const uint8_t pixel[4] = {color.a, color.r, color.g, color.b};
    for (int row = 0; row < image.GetHeight(); ++row)
    {
        uint8_t* bytes = image.GetRowPtr(row);
        for (int column = 0; column < image.GetWidth(); ++column)
            std::memcpy(bytes + 4 * column, pixel, 4);
    }
    texture->UpdateImageData();
}

// Creates and fills a map at the current resolution but does not add it to the list; the caller
// stores it.
Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& fill)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    texture->InitTexture(m_AlphamapResolution, m_AlphamapResolution, kTextureFormatARGB32,
                         kTextureInitMipMap, 1);
    // Clamping keeps filtering at the terrain's border from mixing in weights of the opposite
    // edge.
    texture->GetSettings().m_WrapMode = kClampWrap;
    ClearAlphaMap(texture, fill);
    texture->SetName(Format("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& layers)
{
    // Rounds up: 5 layers need 2 maps. Maps that remain keep their painted weights.
    const size_t needed = (layers.size() + 3) / 4;
    while (m_AlphaTextures.size() < needed)
        m_AlphaTextures.push_back(AllocateAlphamap(DefaultFill(m_AlphaTextures.size())));
    while (m_AlphaTextures.size() > needed)
    {
        DestroySingleObject(GetAlphaTexture(int(m_AlphaTextures.size()) - 1));
        m_AlphaTextures.pop_back();
    }
    // The rebuild reads both lists, so the layers are replaced after the maps fit them and before
    // it runs.
    m_Splats = layers;
    RecalculateBasemap(true);
}

void SplatDatabase::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if ((mode & kDidLoadThreaded) != 0)
        return;
    // A stored list shorter than the layers need grows first, so every layer has its map.
    const size_t needed = size_t(GetAlphamapsNeeded());
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    for (size_t k = 0; k < needed; ++k)
        if (GetAlphaTexture(int(k)) == nullptr)
            m_AlphaTextures[k] = AllocateAlphamap(DefaultFill(k));
    // The base map is not computed here; the next RecalculateBasemapIfDirty does it.
    m_BaseMapDirty = true;
}

void SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* weights)
{
    const int layers = int(m_Splats.size());
    dynamic_array<ColorRGBAf> buffer(kMemTerrainTemp);
    for (int k = 0; k < int(m_AlphaTextures.size()); ++k)
    {
        Texture2D* texture = GetAlphaTexture(k);
        if (texture == nullptr)
        {
            ReportMissingAlphamap(k);
            continue;
        }
        buffer.clear();
        // Starting from zero makes channels beyond the last layer store 0 instead of values from
        // the previous map.
        buffer.resize_initialized(size_t(width) * height, kEmptyFill);
        // With 6 layers, map 0 carries 4 channels, map 1 carries 2 and a surplus map 2 carries
        // none.
        const int channels = std::clamp(layers - 4 * k, 0, 4);
        for (size_t p = 0; p < buffer.size(); ++p)
            for (int c = 0; c < channels; ++c)
                buffer[p].GetPtr()[c] = weights[p * layers + 4 * k + c];
        texture->SetPixels(x, y, width, height, int(buffer.size()), buffer.data(), 0);
        texture->UpdateImageData();
    }
    m_BaseMapDirty = true;
}

void SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* weights) const
{
    const int layers = int(m_Splats.size());
    dynamic_array<ColorRGBAf> buffer(kMemTerrainTemp);
    for (int k = 0; k < int(m_AlphaTextures.size()); ++k)
    {
        buffer.clear();
        // Refilled for each map, so the layers of a missing map read as weight 0.
        buffer.resize_initialized(size_t(width) * height, kEmptyFill);
        const Texture2D* texture = GetAlphaTexture(k);
        if (texture == nullptr)
            ReportMissingAlphamap(k);
        else
            texture->GetPixels(x, y, width, height, 0, buffer.data());
        const int channels = std::clamp(layers - 4 * k, 0, 4);
        for (size_t p = 0; p < buffer.size(); ++p)
            for (int c = 0; c < channels; ++c)
                weights[p * layers + 4 * k + c] = buffer[p].GetPtr()[c];
    }
}

void SplatDatabase::GetAlphamaps(uint8_t* weights) const
{
    const int layers = int(m_Splats.size());
    const size_t pixels = size_t(m_AlphamapResolution) * m_AlphamapResolution;
    // Missing maps are skipped below, so their layers keep this zero. The caller's block must hold
    // resolution squared times layers bytes.
    std::memset(weights, 0, pixels * layers);
    dynamic_array<ColorRGBA32> buffer(kMemTerrainTemp);
    buffer.resize_initialized(pixels);
    for (int k = 0; k < int(m_AlphaTextures.size()); ++k)
    {
        // A map of another size or format is read as missing, never past its pixels.
        const Texture2D* texture = FindLoadedTexture(m_AlphaTextures[size_t(k)]);
        // The size tests must precede GetPixels32, because the buffer holds exactly one map of the
        // expected resolution.
        if (texture == nullptr || texture->GetDataWidth() != m_AlphamapResolution ||
            texture->GetDataHeight() != m_AlphamapResolution ||
            texture->GetTextureFormat() != kTextureFormatARGB32 ||
            !texture->GetPixels32(0, buffer.data()))
        {
            ReportMissingAlphamap(k);
            continue;
        }
        const int channels = std::clamp(layers - 4 * k, 0, 4);
        // A channel at a time: copying a run-time count of bytes per pixel is a library call.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
        for (int c = 0; c < channels; ++c)
        {
            uint8_t* channelWeights = weights + 4 * k + c;
            for (size_t p = 0; p < pixels; ++p)
                channelWeights[p * size_t(layers)] = bytes[p * 4 + size_t(c)];
        }
    }
}

void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = std::clamp(resolution, int(kMinimumResolution), int(kMaximumResolution));
    // Nothing is resampled: painted weights are lost even when the resolution stays the same.
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
        if (Texture2D* texture = GetAlphaTexture(int(k)))
        {
            texture->InitTexture(m_AlphamapResolution, m_AlphamapResolution, kTextureFormatARGB32,
                                 kTextureInitMipMap, 1);
            ClearAlphaMap(texture, DefaultFill(k));
        }
    RecalculateBasemap(true);
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = std::clamp(resolution, int(kMinimumResolution), int(kMaximumResolution));
    RecalculateBasemap(true);
}

// --- base map ------------------------------------------------------------------------------------

void SplatDatabase::PrepareBasemapTexture()
{
    const int side = m_BaseMapResolution;
    if (m_BaseMap == nullptr)
    {
        m_BaseMap = static_cast<Texture2D*>(
            Object::Produce(ClassID(Texture2D), 0, kMemBaseObject, kCreateOnMainThread));
        m_BaseMap->Reset();
        m_BaseMap->InitTexture(side, side, kTextureFormatRGBA32,
                               kTextureInitMipMap | kTextureInitKeepPrevious, 1);
        return;
    }
    // The rebuild writes side x side x 4 bytes through a raw pointer, so a texture of another size
    // or format must be reinitialised first.
    if (m_BaseMap->GetDataWidth() != side || m_BaseMap->GetDataHeight() != side ||
        m_BaseMap->GetTextureFormat() != kTextureFormatRGBA32 || !m_BaseMap->HasMipMap())
        m_BaseMap->InitTexture(side, side, kTextureFormatRGBA32, kTextureInitMipMap, 1);
}

void SplatDatabase::RecalculateBasemap(bool upload)
{
    PrepareBasemapTexture();
    const int side = m_BaseMapResolution;
    uint8_t* out = m_BaseMap->GetRawImageData();
    const int layers = int(m_Splats.size());
    if (layers == 0)
        std::memset(out, 255, size_t(side) * side * 4);
    else
    {
        const Vector3f size = m_TerrainData != nullptr ? m_TerrainData->GetHeightmap().GetSize()
                                                       : Vector3f(1.0F, 1.0F, 1.0F);
        std::vector<LayerSampler> samplers(static_cast<size_t>(layers));
        TextureColorSpace colorSpace = 0;
        for (int i = 0; i < layers; ++i)
        {
            PrepareSampler(samplers[size_t(i)], m_Splats[size_t(i)], i, size, side);
            // Sticky: one loaded layer with a non-zero colour space sets 1 for the whole map,
            // whatever follows.
            if (const Texture2D* texture = FindLoadedTexture(m_Splats[size_t(i)].texture))
                colorSpace = texture->GetStoredColorSpace() != 0 ? 1 : colorSpace;
        }
        m_BaseMap->SetStoredColorSpaceNoDirtyNoApply(colorSpace);
        const int alphaSide = m_AlphamapResolution;
        dynamic_array<uint8_t> weights(kMemTerrainTemp);
        weights.resize_uninitialized(size_t(alphaSide) * alphaSide * layers);
        GetAlphamaps(weights.data());
        // Alpha-map pixels per base-map pixel in 16.16: 512 over 1024 gives 32768. The largest
        // product, 2048 x 65536, fits 32 bits.
        const uint32_t weightStep = uint32_t(alphaSide) * 65536U / uint32_t(side);
        // One row at a time, a layer at a time: a layer's stepping stays in registers, where a
        // loop over the layers per pixel would reload it past every byte stored.
        dynamic_array<uint32_t> sums(kMemTerrainTemp);
        sums.resize_uninitialized(size_t(side) * 3);
        for (LayerSampler& sampler : samplers)
            sampler.y = sampler.startY;
        for (int y = 0; y < side; ++y)
        {
            const uint32_t ay = (uint32_t(y) * weightStep) >> 16;
            const uint8_t* rowWeights = &weights[size_t(ay) * alphaSide * layers];
            std::fill(sums.begin(), sums.end(), 0U);
            for (int i = 0; i < layers; ++i)
            {
                LayerSampler& sampler = samplers[size_t(i)];
                AddLayerRow(sampler, rowWeights + i, size_t(layers), weightStep, side, sums.data());
                // Advanced once per output row, after use, and wrapped so that the next row index
                // stays inside the layer's texels.
                sampler.y = (sampler.y + sampler.stepY) & sampler.maskY;
            }
            uint8_t* rowOut = out + size_t(y) * side * 4;
            for (int x = 0; x < side; ++x)
                StoreSaturated(rowOut + size_t(x) * 4, sums[size_t(x) * 3], sums[size_t(x) * 3 + 1],
                               sums[size_t(x) * 3 + 2]);
        }
    }
    m_BaseMap->RebuildMipMap();
    if (upload)
        UploadBasemap();
    // Cleared even without an upload, so after RecalculateBasemap(false) the caller must call
    // UploadBasemap itself; RecalculateBasemapIfDirty would then do nothing.
    m_BaseMapDirty = false;
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

void SplatDatabase::UploadBasemap()
{
    if (m_BaseMap == nullptr)
        return;
    // Flags and wrap mode are set first so that they are in place when AwakeFromLoad runs.
    m_BaseMap->SetHideFlags(kRunTimeHideFlags);
    m_BaseMap->GetSettings().m_WrapMode = kClampWrap;
    m_BaseMap->AwakeFromLoad(kDefaultAwakeFromLoad);
}
