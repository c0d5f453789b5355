#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

class Texture2D;

// One lightmap slot: far and near (indirect) lightmap; the third texture is never stored or set,
// so it stays null.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    PPtr<Texture2D> m_ThirdLightmap;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
    static const char* GetTypeString() { return "LightmapData"; }
};

// The level's baked lightmaps and its light probes asset (class 157, level manager slot 21). A
// renderer's lightmap index 0-253 selects an entry of the list; the device textures of each
// entry are looked up once, when the list is rebuilt (on awake, SetLightmaps and
// AppendLightmaps), so a texture loaded later is seen only at the next rebuild. At most 254
// lightmaps are ever held. Main thread only.
class LightmapSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LightmapSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kMaxLightmaps = 254,
        kTexturesPerLightmap = 3,
        kDirectionalLightmapsMode = 2
    };

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    // Rebuilds the texture table whatever the mode.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    int GetLightmapCount() const { return static_cast<int>(m_Lightmaps.size()); }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // Appends what fits under the limit (an error names how many did not fit), then rebuilds.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    // Far, near and third device texture of the index; 0 for a missing texture, and all three
    // 0 for an index past the table.
    void GetLightmapTexture(int index, TextureID out[kTexturesPerLightmap]) const;
    // The far texture alone, which tells whether a renderer is lightmapped at all.
    TextureID GetFarLightmapTexture(int index) const
    {
        return IsInTable(index) ? m_LightmapTextures[index * kTexturesPerLightmap] : 0;
    }
    void Rebuild();

    PPtr<LightProbes> GetLightProbes() const { return m_LightProbes; }
    void SetLightProbes(PPtr<LightProbes> probes) { m_LightProbes = probes; }
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetBakedColorSpace(int colorSpace) { m_BakedColorSpace = colorSpace; }
    bool GetUseDualLightmapsInForward() const { return m_UseDualLightmapsInForward; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool IsInTable(int index) const
    {
        return index >= 0 &&
               static_cast<size_t>(index) < m_LightmapTextures.size() / kTexturesPerLightmap;
    }

    // kTexturesPerLightmap entries per lightmap.
    std::vector<TextureID> m_LightmapTextures;
    PPtr<LightProbes> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int m_LightmapsMode;
    int m_BakedColorSpace;
    bool m_UseDualLightmapsInForward;
};

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

// The current level's settings; null while the level has none.
LightmapSettings* GetLightmapSettingsPtr();
