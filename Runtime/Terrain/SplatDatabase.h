#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector2f.h"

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

// The texture layers of a terrain and their alpha maps: layer 4k + c is channel c (r, g, b, a) of
// alpha texture k. A member of its terrain data; the base map and the alpha maps' blending come
// with the splat layers.
class SplatDatabase
{
public:
    enum
    {
        kMinimumResolution = 16,
        kMaximumResolution = 2048,
        kDefaultResolution = 512
    };

    explicit SplatDatabase(TerrainData* owner);

    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    const std::vector<PPtr<Texture2D>>& GetAlphaTextures() const { return m_AlphaTextures; }
    TerrainData* GetTerrainData() const { return m_TerrainData; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }

    // Brings stored resolutions into 16..2048, as the resolution setters do.
    void ClampResolutions();

    // Seams of the splat layers, which build the base map and create missing alpha maps.
    void AwakeFromLoad(AwakeFromLoadMode) {}
    void RecalculateBasemap(bool) {}
    bool RecalculateBasemapIfDirty() { return false; }
    void UploadBasemap() {}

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
    TerrainData* m_TerrainData;
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int m_AlphamapResolution = kDefaultResolution;
    int m_BaseMapResolution = kDefaultResolution;
};
