#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"

// The base of the components that put one of the kit's built-in effects into the sound emitted or
// heard on their game object (class 181, abstract). A filter owns one kit effect unit, made on
// demand, bypassed while the component is disabled and released by Cleanup; it never connects the
// unit itself: the game object's source or listener asks every filter for its unit and chains
// them in component order. Each concrete filter keeps its settings as stored fields and sends all
// of them to the unit whenever its Update runs. A unit the kit refuses leaves the filter out,
// silently, until the next GetDSP tries again. Main thread only.
class AudioFilter : public Behaviour
{
    REGISTER_DERIVED_CLASS(AudioFilter, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioFilter(MemLabelId label, ObjectCreationMode mode);
    ~AudioFilter() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The filter's unit, made first when absent; null when the kit refused it.
    audiokit::DSP GetDSP();
    // Makes the unit when absent, bypassed while the filter is disabled.
    void Init();
    // Releases the unit, which leaves the chain it was in.
    void Cleanup();
    int GetDSPType() const { return m_DSPType; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

    // Sets a parameter of the unit; nothing without one.
    void SetParameter(int index, float value) const;
    // A stored value held within its range; NaN and infinities (which a clamp would keep) become
    // the field's default.
    static float Clamped(float value, float minimum, float maximum, float fallback);

    int m_DSPType;

private:
    audiokit::DSP m_DSP;
};
