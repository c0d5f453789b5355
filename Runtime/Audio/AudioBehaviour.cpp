/*
 * Collects the audio units attached to a game object and moves them into a channel group's chain,
 * with helpers for velocity timing and error logging. GetFilterComponents produces the list and
 * ChainUnits consumes it, so component order becomes the order in which units are appended. Kit
 * failures are logged and do not stop the work.
 */
#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

IMPLEMENT_ABSTRACT_CLASS(AudioBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)

AudioBehaviour::AudioBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

AudioBehaviour::~AudioBehaviour() = default;

// Units are appended without clearing the list, so a list that already held some returns true even
// if nothing was found here.
bool AudioBehaviour::GetFilterComponents(std::vector<audiokit::DSP>& units, bool create) const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return false;
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        Vektu::Component& component = gameObject->GetComponentAtIndex(index);
        audiokit::DSP unit;
        if (component.IsDerivedFrom(ClassID(AudioFilter)))
            unit = static_cast<AudioFilter&>(component).GetDSP();
        // Reached with a null unit both by components that are no filter and by filters without a
        // unit; what is still null afterwards is left out of the list.
        if (unit.isNull() && component.IsDerivedFrom(ClassID(MonoBehaviour)))
        {
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
            unit = create ? behaviour.GetOrCreateDSP() : behaviour.GetDSP();
        }
        if (!unit.isNull())
            units.push_back(unit);
    }
    return !units.empty();
}

void AudioBehaviour::CleanupFilterComponent(Vektu::Component& component)
{
    if (component.IsDerivedFrom(ClassID(AudioFilter)))
        static_cast<AudioFilter&>(component).Cleanup();
    else if (component.IsDerivedFrom(ClassID(MonoBehaviour)))
        if (AudioCustomFilter* filter =
                static_cast<MonoBehaviour&>(component).GetAudioCustomFilter())
            filter->Cleanup();
}

bool AudioBehaviour::IsVelocityUpdateStep(int& velocityUpdateMode, bool fixedStep) const
{
    const int kFixedUpdate = 1;
    const int kFrameUpdate = 2;
    // The resolved mode is written back through the reference, so the caller's setting stops being
    // automatic and later calls skip the lookup. Mode 1 then answers true for fixed steps only,
    // and mode 2 for frame steps only.
    if (velocityUpdateMode == 0)
        velocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObject());
    return velocityUpdateMode == (fixedStep ? kFixedUpdate : kFrameUpdate);
}

float AudioBehaviour::InverseDeltaTime()
{
    // Without a time manager the factor is 1, so a caller that multiplies by it keeps its value
    // unchanged.
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetInvDeltaTime() : 1.0F;
}

void AudioBehaviour::ReportKitFailure(audiokit::Result result, const char* file, int line)
{
    // Success returns early, which lets callers pass every result through without testing it.
    if (result == audiokit::kResultOK)
        return;
    DebugStringToFile(std::string((audiokit::ErrorString)(result)), 0, file, line, kError);
}

void AudioBehaviour::ChainUnits(const std::vector<audiokit::DSP>& units,
                                audiokit::ChannelGroup group, audiokit::DSP except,
                                const char* file, bool reportAdd)
{
    for (const audiokit::DSP& unit : units)
    {
        // The excepted unit is neither removed nor appended, so it keeps its present place in
        // whatever chain holds it.
        if (unit == except)
            continue;
        // The unit leaves its old chain before it joins the group's. A failed removal is always
        // logged, and the append is still tried.
        ReportKitFailure(unit.remove(), file, __LINE__);
        const audiokit::Result added = group.addDSP(unit);
        if (reportAdd)
            ReportKitFailure(added, file, __LINE__);
    }
}
