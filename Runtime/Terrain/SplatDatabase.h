#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>
#include <string>

#include <vector>

class TerrainData;

// One texture layer of a terrain: its texture and how it tiles across the terrain, in world units
// along x and z.
struct SplatPrototype
{
    PPtr<Texture2D> texture;
    Vector2f tileSize = Vector2f(15.0F, 15.0F);
    Vector2f tileOffset = Vector2f(0.0F, 0.0F);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(tileOffset, "tileOffset");
    }
    static const char* GetTypeString() { return "SplatPrototype"; }
};

// The texture layers of a terrain and their blend weights: layer 4k + c is channel c (r, g, b, a)
// of alpha map k, an ARGB32 texture of m_AlphamapResolution square. From layers and weights it
// computes in software the base map, the blended colour that distant patches show. Weight blocks
// exchanged with callers hold layer k of pixel (i, j) of a w x h block at (j w + i) n + k, n the
// number of layers. A member of its terrain data, which owns the base map; the alpha maps are
// assets of their own. Main thread only, but for RecalculateBasemap(false) on the loading thread.
class SplatDatabase
{
public:
    enum
    {
        kMinimumResolution = 16,
        kMaximumResolution = 2048,
        kDefaultResolution = 512,
        // The splat passes draw 32 passes of 4 layers.
        kMaximumLayers = 128,
        // Every layer weighs a byte per alpha-map pixel in the base-map pass: 16 layers at the
        // largest resolution, far beyond what a real terrain paints.
        kMaximumWeightBytes = kMaximumResolution * kMaximumResolution * 16
    };

    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    const std::vector<PPtr<Texture2D>>& GetAlphaTextures() const { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    Texture2D* GetBasemap() const { return m_BaseMap; }
    // Null when the reference does not resolve.
    Texture2D* GetAlphaTexture(int index) const;
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    void SetBasemapDirty(bool dirty) { m_BaseMapDirty = dirty; }

    // Brings stored resolutions into 16..2048, as the resolution setters do.
    void ClampResolutions();
    // Empty when the stored layers fit, else why not: a layer count or an amount of weights the
    // base-map pass could not hold. Resolutions are clamped first.
    std::string Validate() const;
    // The stored fields of a database made by code: no layers, no alpha maps, 512 and 512.
    void ClearStoredForm();

    // Replaces the layers, growing or shrinking the alpha maps to one per four layers.
    void SetSplatPrototypes(const std::vector<SplatPrototype>& layers);
    void SetAlphamaps(int x, int y, int width, int height, const float* weights);
    void GetAlphamaps(int x, int y, int width, int height, float* weights) const;
    // Every weight of the full alpha-map resolution as bytes, in the block layout.
    void GetAlphamaps(uint8_t* weights) const;
    // Clamped to 16..2048; every alpha map is resized and takes its default fill again.
    void SetAlphamapResolution(int resolution);
    void SetBaseMapResolution(int resolution);

    void RecalculateBasemap(bool upload);
    bool RecalculateBasemapIfDirty();
    void UploadBasemap();
    // Creates the alpha maps a stored list lacks, unless the asset was loaded on the loading
    // thread.
    void AwakeFromLoad(AwakeFromLoadMode mode);

    Texture2D* AllocateAlphamap(const ColorRGBAf& fill);
    void ClearAlphaMap(Texture2D* texture, const ColorRGBAf& fill);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    }
    static const char* GetTypeString() { return "SplatDatabase"; }

private:
    int GetAlphamapsNeeded() const { return (static_cast<int>(m_Splats.size()) + 3) / 4; }
    void ReportMissingAlphamap(int index) const;
    void PrepareBasemapTexture();

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    Texture2D* m_BaseMap = nullptr;
    TerrainData* m_TerrainData;
    int m_AlphamapResolution = kDefaultResolution;
    int m_BaseMapResolution = kDefaultResolution;
    bool m_BaseMapDirty = true;
};
