// Native side of VektuEngine.AudioListener: the overall volume and pause of the audio manager, the
// listener's velocity update mode, and taps of the master group's output and spectrum, which
// leave the array as it was when there is no group or the kit refuses the request.
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingArrays.h"

#include <iterator>
#include <limits>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Volume and pause are static in script, so these four calls take no object and go to the manager
// instead of a listener.
float AudioListener_Get_Custom_PropVolume()
{
    const AudioManager* manager = GetAudioManagerPtr();
    // Without a manager the volume reads as full, 1.0, rather than raising.
    return manager != nullptr ? manager->GetVolume() : 1.0F;
}

void AudioListener_Set_Custom_PropVolume(float volume)
{
    // Without a manager the new volume is dropped, and a later read does not return it.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(volume);
}

MonoBoolean AudioListener_Get_Custom_PropPause()
{
    const AudioManager* manager = GetAudioManagerPtr();
    // The null test comes first and short-circuits, so a missing manager reads as not paused.
    return manager != nullptr && manager->GetPause();
}

void AudioListener_Set_Custom_PropPause(MonoBoolean pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(pause != 0);
}

int32_t AudioListener_Get_Custom_PropVelocityUpdateMode(MonoObject* self)
{
    // This property belongs to one listener, so unlike volume and pause it raises when the object
    // is gone.
    return Reference<AudioListener>(self).GetReference().GetVelocityUpdateMode();
}

void AudioListener_Set_Custom_PropVelocityUpdateMode(MonoObject* self, int32_t mode)
{
    Reference<AudioListener>(self).GetReference().SetVelocityUpdateMode(mode);
}

// The master group and the array's length, or false when there is nothing to fill.
bool TapTarget(MonoArray* samples, audiokit::ChannelGroup* group, int* count)
{
    const AudioManager* manager = GetAudioManagerPtr();
    // The order matters: the manager is tested before it is used to reach the kit, and the group
    // is inspected only after the kit reports success. A successful call may still leave a null
    // group, hence the last test.
    if (samples == nullptr || manager == nullptr ||
        manager->GetKitSystem().getMasterChannelGroup(group) != audiokit::kResultOK ||
        group->isNull())
        return false;
    // The kit takes an int count, so a longer array is capped at the largest int instead of
    // wrapping to a negative number.
    const size_t length = mono_array_length_safe(samples);
    *count = length > static_cast<size_t>(std::numeric_limits<int>::max())
                 ? std::numeric_limits<int>::max()
                 : static_cast<int>(length);
    // An empty array also gets here, with a count of 0; refusing that is left to the kit.
    return true;
}

void AudioListener_CUSTOM_GetOutputDataHelper(MonoArray* samples, int channel)
{
    audiokit::ChannelGroup group;
    int count = 0;
    // The kit's result is ignored, so a script gets no error for a refused channel.
    if (TapTarget(samples, &group, &count))
        group.getWaveData(ScriptingArrayElements<float>(samples), count, channel);
}

void AudioListener_CUSTOM_GetSpectrumDataHelper(MonoArray* samples, int channel, int window)
{
    audiokit::ChannelGroup group;
    int count = 0;
    // The array's length is the spectrum size asked for: 1024 floats request 1024 values. Channel
    // and window pass through unchecked.
    if (TapTarget(samples, &group, &count))
        group.getSpectrum(ScriptingArrayElements<float>(samples), count, channel, window);
}

// The two taps are registered under their Helper names, which the script side must declare exactly
// so.
VEKTU_ENGINE_REGISTRAR(AudioListener, get_volume, AudioListener_Get_Custom_PropVolume)
VEKTU_ENGINE_REGISTRAR(AudioListener, set_volume, AudioListener_Set_Custom_PropVolume)
VEKTU_ENGINE_REGISTRAR(AudioListener, get_pause, AudioListener_Get_Custom_PropPause)
VEKTU_ENGINE_REGISTRAR(AudioListener, set_pause, AudioListener_Set_Custom_PropPause)
VEKTU_ENGINE_REGISTRAR(AudioListener, get_velocityUpdateMode,
                       AudioListener_Get_Custom_PropVelocityUpdateMode)
VEKTU_ENGINE_REGISTRAR(AudioListener, set_velocityUpdateMode,
                       AudioListener_Set_Custom_PropVelocityUpdateMode)
VEKTU_ENGINE_REGISTRAR(AudioListener, GetOutputDataHelper, AudioListener_CUSTOM_GetOutputDataHelper)
VEKTU_ENGINE_REGISTRAR(AudioListener, GetSpectrumDataHelper,
                       AudioListener_CUSTOM_GetSpectrumDataHelper)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AudioListener_get_volume,
    Register_VektuEngine_AudioListener_set_volume,
    Register_VektuEngine_AudioListener_get_pause,
    Register_VektuEngine_AudioListener_set_pause,
    Register_VektuEngine_AudioListener_get_velocityUpdateMode,
    Register_VektuEngine_AudioListener_set_velocityUpdateMode,
    Register_VektuEngine_AudioListener_GetOutputDataHelper,
    Register_VektuEngine_AudioListener_GetSpectrumDataHelper,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only registrars listed in the table above are handed over here.
VEKTU_BINDING_UNIT(kRegistrars);
