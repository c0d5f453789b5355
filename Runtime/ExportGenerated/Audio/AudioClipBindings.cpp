// Native side of VektuEngine.AudioClip: its read-only properties resolve the clip (the shared
// null-object error when it is gone) and read it.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"

#include <iterator>

namespace
{
AudioClip& Self(MonoObject* self)
{
    return Reference<AudioClip>(self).GetReference();
}

float AudioClip_Get_Custom_PropLength(MonoObject* self)
{
    return Self(self).GetLengthSec();
}

int32_t AudioClip_Get_Custom_PropSamples(MonoObject* self)
{
    return static_cast<int32_t>(Self(self).GetSampleCount());
}

int32_t AudioClip_Get_Custom_PropChannels(MonoObject* self)
{
    return Self(self).GetChannelCount();
}

int32_t AudioClip_Get_Custom_PropFrequency(MonoObject* self)
{
    return Self(self).GetFrequency();
}

MonoBoolean AudioClip_Get_Custom_PropIsReadyToPlay(MonoObject* self)
{
    return Self(self).ReadyToPlay();
}

VEKTU_ENGINE_REGISTRAR(AudioClip, get_length, AudioClip_Get_Custom_PropLength)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_samples, AudioClip_Get_Custom_PropSamples)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_channels, AudioClip_Get_Custom_PropChannels)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_frequency, AudioClip_Get_Custom_PropFrequency)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_isReadyToPlay, AudioClip_Get_Custom_PropIsReadyToPlay)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AudioClip_get_length,        Register_VektuEngine_AudioClip_get_samples,
    Register_VektuEngine_AudioClip_get_channels,      Register_VektuEngine_AudioClip_get_frequency,
    Register_VektuEngine_AudioClip_get_isReadyToPlay,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
