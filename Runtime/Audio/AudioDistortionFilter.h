#pragma once

#include "Runtime/Audio/AudioFilter.h"

// A distortion of the sound by its level (class 170). The stored values are clamped to the kit's
// ranges on a consistency check; scripts may set any value, which the kit holds within its ranges.
class AudioDistortionFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioDistortionFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode);
    ~AudioDistortionFilter() override;

    void CheckConsistency() override;
    void Reset() override;
    // Sends every field to the unit, in ascending parameter order.
    void Update() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float value) { m_DistortionLevel = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
    }

private:
    float m_DistortionLevel;
};
