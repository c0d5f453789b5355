#pragma once

#include "Runtime/Audio/AudioFilter.h"

// A resonant high-pass filter (class 165). The stored values are clamped to the kit's ranges
// on a consistency check; scripts may set any value, which the kit holds within its ranges.
class AudioHighPassFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioHighPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);
    ~AudioHighPassFilter() override;

    void CheckConsistency() override;
    void Reset() override;
    // Sends every field to the unit, in ascending parameter order.
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value) { m_HighpassResonanceQ = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
    }

private:
    float m_CutoffFrequency;
    float m_HighpassResonanceQ;
};
