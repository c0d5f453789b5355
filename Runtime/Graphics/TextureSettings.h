#pragma once

// The sampling settings of a texture and the global anisotropic filtering limits. They land with
// the textures; until then only what other parts reach exists: the limits are not kept, and
// GetAnisoLimits leaves its arguments as they are.
struct TextureSettings
{
    float m_MipBias = 0.0f;

    static void GetAnisoLimits(int& minimum, int& maximum);
    static void SetAnisoLimits(int minimum, int maximum);
};
