// Native side of VektuEngine.AudioClip: its read-only properties, sample access and the making of
// script clips resolve the clip (the shared null-object error when it is gone). Sample arrays
// hold interleaved frames; a null array, or a clip without channels, reads and writes nothing.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Resolves the native clip afresh on each call and hands it back as a reference. A clip that is
// gone raises inside GetReference, so callers use the result without a null test of their own.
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

// The whole frames the array holds for the clip; 0 without an array or channels.
uint32_t FramesOf(const AudioClip& clip, MonoArray* samples)
{
    // Read before the array is looked at, because the count is the divisor below: zero would
    // divide by zero, and a negative one would turn into a huge size_t.
    const int channels = clip.GetChannelCount();
    if (samples == nullptr || channels <= 0)
        return 0;
    // Division drops a trailing partial frame: 1001 floats for a stereo clip give 500 frames and
    // leave the last float untouched, and 3 floats for a four-channel clip give 0.
    return static_cast<uint32_t>(mono_array_length_safe(samples) / static_cast<size_t>(channels));
}

void AudioClip_CUSTOM_GetData(MonoObject* self, MonoArray* samples, int32_t offsetSamples)
{
    // Resolved before the array is examined, so a clip that is gone raises even when the array is
    // null.
    AudioClip& clip = Self(self);
    const uint32_t frames = FramesOf(clip, samples);
    // Zero frames also stands for a null array, so the element pointer is only taken from a real
    // one. The clip is told frames, not floats.
    if (frames != 0)
        clip.GetData(ScriptingArrayElements<float>(samples), frames,
                     static_cast<uint32_t>(offsetSamples));
}

void AudioClip_CUSTOM_SetData(MonoObject* self, MonoArray* samples, int32_t offsetSamples)
{
    AudioClip& clip = Self(self);
    const uint32_t frames = FramesOf(clip, samples);
    // The same guard as in GetData: without one whole frame the clip is not called at all and
    // keeps its samples.
    if (frames != 0)
        clip.SetData(ScriptingArrayElements<float>(samples), frames,
                     static_cast<uint32_t>(offsetSamples));
}

MonoObject* AudioClip_CUSTOM_Construct_Internal()
{
    // Only the bare object is made here; name, length and format arrive through Init_Internal,
    // called on the handle returned below.
    AudioClip* clip = static_cast<AudioClip*>(
        Object::Produce(ClassID(AudioClip), 0, kMemBaseObject, kCreateOnMainThread));
    return ObjectToScriptingObjectImpl(clip);
}

// Refused (and logged) by the clip: no channels, a negative length or more bytes than a sound
// may hold.
void AudioClip_CUSTOM_Init_Internal(MonoObject* self, MonoString* name, int32_t lengthSamples,
                                    int32_t channels, int32_t frequency, MonoBoolean threeD,
                                    MonoBoolean stream)
{
    // A zero or negative frequency goes on as 0, since a plain cast would turn -1 into 4294967295.
    // The two MonoBoolean flags become bools by comparing with 0.
    Self(self).CreateUserSound(ScriptingStringToCpp(name), static_cast<uint32_t>(lengthSamples),
                               static_cast<int16_t>(channels),
                               static_cast<uint32_t>(frequency > 0 ? frequency : 0), threeD != 0,
                               stream != 0);
}

// Each line defines a Register_VektuEngine_ function that ties a script method name to its native
// function. A new call needs a line here and an entry in kRegistrars.
VEKTU_ENGINE_REGISTRAR(AudioClip, GetData, AudioClip_CUSTOM_GetData)
VEKTU_ENGINE_REGISTRAR(AudioClip, SetData, AudioClip_CUSTOM_SetData)
VEKTU_ENGINE_REGISTRAR(AudioClip, Construct_Internal, AudioClip_CUSTOM_Construct_Internal)
VEKTU_ENGINE_REGISTRAR(AudioClip, Init_Internal, AudioClip_CUSTOM_Init_Internal)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_length, AudioClip_Get_Custom_PropLength)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_samples, AudioClip_Get_Custom_PropSamples)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_channels, AudioClip_Get_Custom_PropChannels)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_frequency, AudioClip_Get_Custom_PropFrequency)
VEKTU_ENGINE_REGISTRAR(AudioClip, get_isReadyToPlay, AudioClip_Get_Custom_PropIsReadyToPlay)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AudioClip_get_length,
    Register_VektuEngine_AudioClip_get_samples,
    Register_VektuEngine_AudioClip_get_channels,
    Register_VektuEngine_AudioClip_get_frequency,
    Register_VektuEngine_AudioClip_get_isReadyToPlay,
    Register_VektuEngine_AudioClip_GetData,
    Register_VektuEngine_AudioClip_SetData,
    Register_VektuEngine_AudioClip_Construct_Internal,
    Register_VektuEngine_AudioClip_Init_Internal,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands the whole table over, so a registrar left out of it is not passed on with the others.
VEKTU_BINDING_UNIT(kRegistrars);
