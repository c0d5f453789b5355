#pragma once

#include <cstdint>

// The shadow settings every light stores as "m_Shadows". No shadow maps are drawn on this
// device; the values are kept for the stored record and the scripts, and a shadow type other
// than 0 still weighs a directional light up in the light manager's ranking.
struct ShadowSettings
{
    enum
    {
        kNoShadows = 0
    };

    // 0 none; any other value casts shadows.
    int32_t m_Type = kNoShadows;
    // -1 takes the quality level's resolution.
    int32_t m_Resolution = -1;
    float m_Strength = 1.0F;
    float m_Bias = 0.05F;
    float m_Softness = 4.0F;
    float m_SoftnessFade = 1.0F;

    void Reset() { *this = ShadowSettings(); }

    static const char* GetTypeString() { return "ShadowSettings"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_Softness, "m_Softness");
        transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
    }
};
