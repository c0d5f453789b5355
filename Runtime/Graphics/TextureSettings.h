#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The sampling settings of a texture, stored as "GLTextureSettings", and the global anisotropic
// filtering limits every texture's level is brought into when it reaches the device.
struct TextureSettings
{
    int m_FilterMode;
    int m_Aniso;
    float m_MipBias;
    int m_WrapMode;

    TextureSettings() { Reset(); }

    // Bilinear, anisotropy 1, no mip bias, repeat.
    void Reset();
    // Filter and wrap modes clamped into their ranges; anisotropy and bias are taken as stored.
    void CheckConsistency();
    // Hands the settings to the device with the anisotropy the global limits allow. The mip bias
    // is not sent: the texture environments carry it.
    void Apply(TextureID texture, TextureDimension dimension, bool hasMipMap,
               TextureColorSpace colorSpace) const;
    // 1 for anisotropy 0 or point filtering; otherwise the level brought into the limits.
    int GetEffectiveAniso() const;

    // Both stay stored; a minimum below 1 or a maximum above 16 is reported.
    static void SetAnisoLimits(int minimum, int maximum);
    static void GetAnisoLimits(int& minimum, int& maximum);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
    static const char* GetTypeString() { return "GLTextureSettings"; }
};
