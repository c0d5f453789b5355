/*
 * Keeps a flat table of device texture ids in step with the list of lightmaps. Loading,
 * SetLightmaps and AppendLightmaps change the list and then call Rebuild, the one place that
 * writes the table, while GetLightmapTexture reads the table and not the list. Code that edits the
 * list without a Rebuild leaves lookups on the old textures.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

IMPLEMENT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
    , m_LightmapsMode(1)
    , m_BakedColorSpace(0)
    , m_UseDualLightmapsInForward(false)
{
}

LightmapSettings::~LightmapSettings() = default;

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Rebuild();
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    Rebuild();
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = GetLightmapCount();
    int appended = static_cast<int>(lightmaps.size());
    if (current + appended > kMaxLightmaps)
    {
        // With 250 lightmaps held and 10 passed in, 4 fit. The floor of 0 keeps the inserted range
        // from ending before it begins when the list is already longer than the limit.
        const int fitting = std::max(kMaxLightmaps - current, 0);
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps "
                           "limit. Appending only %i lightmaps. Objects that use lightmaps past "
                           "that limit won't get proper lightmaps.",
                           appended, static_cast<int>(kMaxLightmaps), fitting));
        appended = fitting;
    }
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + appended);
    Rebuild();
}

void LightmapSettings::Rebuild()
{
    // Zeroing the whole table first makes a slot without a texture read as 0 and drops the ids of
    // the former list. Entry 2 owns elements 6 to 8, with its indirect texture at 7.
    m_LightmapTextures.assign(m_Lightmaps.size() * kTexturesPerLightmap, 0);
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        const LightmapData& data = m_Lightmaps[i];
        const PPtr<Texture2D>* slots[kTexturesPerLightmap] = {
            &data.m_Lightmap, &data.m_IndirectLightmap, &data.m_ThirdLightmap};
        for (int slot = 0; slot < kTexturesPerLightmap; ++slot)
            if (const Texture2D* texture = *slots[slot])
                m_LightmapTextures[i * kTexturesPerLightmap + slot] = texture->GetTextureID();
    }
}

void LightmapSettings::GetLightmapTexture(int index, TextureID out[kTexturesPerLightmap]) const
{
    const bool inTable = IsInTable(index);
    for (int slot = 0; slot < kTexturesPerLightmap; ++slot)
        out[slot] = inTable ? m_LightmapTextures[index * kTexturesPerLightmap + slot] : 0;
}

LightmapSettings* GetLightmapSettingsPtr()
{
    // The context hands out a plain Object, so its class is checked before the cast; an object of
    // another class gives null just as an empty slot does.
    Object* settings = GetManagerPtrFromContext(ManagerContext::kLightmapSettings);
    return settings != nullptr && settings->IsDerivedFrom(ClassID(LightmapSettings))
               ? static_cast<LightmapSettings*>(settings)
               : nullptr;
}
