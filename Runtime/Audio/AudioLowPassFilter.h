#pragma once

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioFilter.h"

// A resonant low-pass filter (class 169) with a level curve over the normalised distance to the
// listener, through which the game object's source lowers the cutoff with distance (a curve of
// one key leaves the cutoff alone). The stored values are clamped to the kit's ranges on a
// consistency check, which also gives an empty curve its one key; scripts may set any value.
class AudioLowPassFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioLowPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);
    ~AudioLowPassFilter() override;

    void CheckConsistency() override;
    // The defaults and a curve of one key.
    void Reset() override;
    // Sends the cutoff and the resonance to the unit.
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; }
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value) { m_LowpassResonanceQ = value; }
    AnimationCurveTpl<float>& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
        transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
        if constexpr (TransferFunction::IsReading())
            m_LowpassLevelCustomCurve.DropKeysWithoutFiniteTime();
    }

private:
    float m_CutoffFrequency;
    float m_LowpassResonanceQ;
    AnimationCurveTpl<float> m_LowpassLevelCustomCurve;
};
