/*
 * Holds a texture's sampling settings and sends them to the device, with the anisotropy first
 * brought into limits shared by the whole program. The limits are read when settings are applied,
 * so a change reaches a texture only at its next Apply.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
} // namespace

void TextureSettings::Reset()
{
    m_FilterMode = kTexFilterBilinear;
    m_Aniso = 1;
    m_MipBias = 0.0F;
    m_WrapMode = kTexWrapRepeat;
}

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, static_cast<int>(kTexFilterNearest),
                              static_cast<int>(kTexFilterTrilinear));
    m_WrapMode =
        std::clamp(m_WrapMode, static_cast<int>(kTexWrapRepeat), static_cast<int>(kTexWrapClamp));
}

int TextureSettings::GetEffectiveAniso() const
{
    // Tested before the limits, so a raised minimum does not force anisotropy on these textures.
    // With limits 4 to 8, a stored 2 gives 4, 16 gives 8 and 0 still gives 1.
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    if (m_Aniso < gUserMinAniso)
        return gUserMinAniso;
    return std::min(m_Aniso, gUserMaxAniso);
}

void TextureSettings::Apply(TextureID texture, TextureDimension dimension, bool hasMipMap,
                            TextureColorSpace colorSpace) const
{
    GetGfxDevice().SetTextureParams(
        texture, dimension, static_cast<TextureFilterMode>(m_FilterMode),
        static_cast<TextureWrapMode>(m_WrapMode), GetEffectiveAniso(), hasMipMap, colorSpace);
}

void TextureSettings::SetAnisoLimits(int minimum, int maximum)
{
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void TextureSettings::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}
