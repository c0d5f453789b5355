#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"

#include <vector>

// The shared base of the source and the listener (class 180, abstract): the components whose game
// object's filters are chained into what is emitted or heard. It gathers the filter units of the
// game object in component order and logs the kit's failures. Main thread only.
class AudioBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(AudioBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~AudioBehaviour() override;

    // Appends the unit of every built-in filter and script filter of the game object, in
    // component order (script filters made when create is set); true when the list is not empty.
    bool GetFilterComponents(std::vector<audiokit::DSP>& units, bool create) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    // Resolves an automatic velocity update mode (0) for the game object, then answers whether the
    // step (fixed or frame) is the one the mode updates in.
    bool IsVelocityUpdateStep(int& velocityUpdateMode, bool fixedStep) const;
    // 1 / the current step's delta time, as the time manager gives it; 1 without one.
    static float InverseDeltaTime();
    // Releases the effect of a kit filter or a script filter component, as at kit shutdown.
    static void CleanupFilterComponent(Vektu::Component& component);
    // Logs a failed kit call as an error with the kit's text; nothing for success.
    static void ReportKitFailure(audiokit::Result result, const char* file, int line);
    // Takes each unit but the excepted one out of its chain and appends it to the group's, in
    // order; a failed append is logged when asked.
    static void ChainUnits(const std::vector<audiokit::DSP>& units, audiokit::ChannelGroup group,
                           audiokit::DSP except, const char* file, bool reportAdd);
};
