// Native side of VektuEngine.AudioSource: every member resolves the source (the shared
// null-object error when it is gone) and forwards to it, except the three retired properties,
// which only log, and PlayOneShot, which first returns quietly for a clip that is gone. A play
// delay counts samples at 44,100 Hz and is scaled to the output rate.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Exposes one audio source's playback state and controls to managed code. Plain properties are
// stamped out by a macro as getter and setter pairs, and members that need a conversion, a null
// check or an array are written by hand. Those that touch the source go through Self, so the
// null-object error arises there and the code after it can use the reference freely. Further
// macros generate the matching registrars and table entries, so a property's name has to agree in
// its definition, its registrar and its entry.
const char* const kLogFile = "Runtime/ExportGenerated/Audio/AudioSourceBindings";

// Turns the managed wrapper into a native reference. GetReference raises when the source is gone,
// which is why no caller tests the result.
AudioSource& Self(MonoObject* self)
{
    return Reference<AudioSource>(self).GetReference();
}

// Defines the getter and setter for one property. The getter casts the native result to the
// managed type, so an enum or bool on the native side can leave as int32_t or MonoBoolean. The
// setter passes the value on as it came, without a range check, so any limit has to be kept by
// SETTER itself.
#define VEKTU_SOURCE_PROPERTY(PROP, TYPE, GETTER, SETTER)                                          \
    TYPE AudioSource_Get_Custom_Prop##PROP(MonoObject* self)                                       \
    {                                                                                              \
        return static_cast<TYPE>(Self(self).GETTER());                                             \
    }                                                                                              \
    void AudioSource_Set_Custom_Prop##PROP(MonoObject* self, TYPE value)                           \
    {                                                                                              \
        Self(self).SETTER(value);                                                                  \
    }

// The suffix must match the one used in the registrar list further down. Names on the two sides
// can differ: Time goes to the position in seconds, while the position in samples has its own pair
// below.
VEKTU_SOURCE_PROPERTY(Volume, float, GetVolume, SetVolume)
VEKTU_SOURCE_PROPERTY(Pitch, float, GetPitch, SetPitch)
VEKTU_SOURCE_PROPERTY(Time, float, GetSecPosition, SetSecPosition)
VEKTU_SOURCE_PROPERTY(Loop, MonoBoolean, GetLoop, SetLoop)
VEKTU_SOURCE_PROPERTY(IgnoreListenerVolume, MonoBoolean, GetIgnoreListenerVolume,
                      SetIgnoreListenerVolume)
VEKTU_SOURCE_PROPERTY(PlayOnAwake, MonoBoolean, GetPlayOnAwake, SetPlayOnAwake)
VEKTU_SOURCE_PROPERTY(VelocityUpdateMode, int32_t, GetVelocityUpdateMode, SetVelocityUpdateMode)
VEKTU_SOURCE_PROPERTY(PanLevel, float, GetPanLevel, SetPanLevel)
VEKTU_SOURCE_PROPERTY(BypassEffects, MonoBoolean, GetBypassEffect, SetBypassEffect)
VEKTU_SOURCE_PROPERTY(DopplerLevel, float, GetDopplerLevel, SetDopplerLevel)
VEKTU_SOURCE_PROPERTY(Spread, float, GetSpread, SetSpread)
VEKTU_SOURCE_PROPERTY(Priority, int32_t, GetPriority, SetPriority)
VEKTU_SOURCE_PROPERTY(Mute, MonoBoolean, GetMute, SetMute)
VEKTU_SOURCE_PROPERTY(MinDistance, float, GetMinDistance, SetMinDistance)
VEKTU_SOURCE_PROPERTY(MaxDistance, float, GetMaxDistance, SetMaxDistance)
VEKTU_SOURCE_PROPERTY(Pan, float, GetPan, SetPan)
VEKTU_SOURCE_PROPERTY(RolloffMode, int32_t, GetRolloffMode, SetRolloffMode)

int32_t AudioSource_Get_Custom_PropTimeSamples(MonoObject* self)
{
    return static_cast<int32_t>(Self(self).GetSamplePosition());
}

void AudioSource_Set_Custom_PropTimeSamples(MonoObject* self, int32_t value)
{
    // The source counts its position in unsigned samples, so the signed managed value is cast
    // explicitly here and cast back in the getter.
    Self(self).SetSamplePosition(static_cast<unsigned int>(value));
}

MonoObject* AudioSource_Get_Custom_PropClip(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Self(self).GetAudioClip());
}

void AudioSource_Set_Custom_PropClip(MonoObject* self, MonoObject* clip)
{
    // GetPtr, unlike GetReference, does not raise: a null or destroyed clip arrives at
    // SetAudioClip as a null pointer, so a script can assign null.
    Self(self).SetAudioClip(Reference<AudioClip>(clip).GetPtr());
}

MonoBoolean AudioSource_Get_Custom_PropIsPlaying(MonoObject* self)
{
    return Self(self).IsPlayingScripting();
}

// Keeps a retired property callable: reading it logs an error and yields 0, and writing it logs
// the same error by way of the getter and drops the value. The source is not resolved, so a
// destroyed one causes no null-object error here. NAME must be a string literal because it is
// joined to the message at compile time, and __LINE__ gives the line where the macro is used, so
// getter and setter report the same one.
#define VEKTU_RETIRED_PROPERTY(PROP, NAME)                                                         \
    float AudioSource_Get_Custom_Prop##PROP(MonoObject*)                                           \
    {                                                                                              \
        DebugStringToFile(NAME " is not supported anymore. Use min-, maxDistance and rolloffMode " \
                               "instead.",                                                         \
                          0, kLogFile, __LINE__, kError);                                          \
        return 0.0F;                                                                               \
    }                                                                                              \
    void AudioSource_Set_Custom_Prop##PROP(MonoObject* self, float)                                \
    {                                                                                              \
        AudioSource_Get_Custom_Prop##PROP(self);                                                   \
    }

VEKTU_RETIRED_PROPERTY(MinVolume, "minVolume")
VEKTU_RETIRED_PROPERTY(MaxVolume, "maxVolume")
VEKTU_RETIRED_PROPERTY(RolloffFactor, "rolloffFactor")

// Samples at 44,100 Hz to samples at the output rate, held within 64 bits.
uint64_t ConvertedDelay(uint64_t delay)
{
    // No delay stays no delay whatever the rate, so the kit need not be asked.
    if (delay == 0)
        return 0;
    // Without a manager the rate stays 0, the product is 0 and the sound gets no delay.
    int rate = 0;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetKitSystem().getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr);
    // At an output rate of 22,050 the factor is 0.5, so a delay of 88,200 samples becomes 44,100;
    // both last two seconds. The product is a double, so very large delays are rounded to the
    // nearest value a double can hold.
    const double scaled = static_cast<double>(delay) * (rate / 44100.0);
    // The largest double below 2^64 converts exactly; anything at or above it saturates.
    if (!(scaled < 18446744073709551616.0))
        return std::numeric_limits<uint64_t>::max();
    // The cast drops the fraction: a delay of 1 at 22,050 Hz scales to 0.5 and becomes 0. Zero or
    // negative products give 0 as well, since converting a negative double to an unsigned type is
    // undefined. At 88,200 Hz a delay of 2^63 scales to exactly 2^64 and has already been caught
    // by the saturation above.
    return scaled > 0.0 ? static_cast<uint64_t>(scaled) : 0;
}

void AudioSource_CUSTOM_Play(MonoObject* self, uint64_t delay)
{
    // The conversion only reads the kit's rate, so nothing has changed if Self then raises for a
    // source that is gone.
    const uint64_t converted = ConvertedDelay(delay);
    Self(self).Play(converted);
}

void AudioSource_CUSTOM_INTERNAL_CALL_Stop(MonoObject* self)
{
    Self(self).Stop(true);
}

void AudioSource_CUSTOM_INTERNAL_CALL_Pause(MonoObject* self)
{
    Self(self).Pause();
}

void AudioSource_CUSTOM_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    // The clip is checked before the source, so a missing clip returns without an error even if
    // the source is gone too. The check must stay ahead of the call, which dereferences the
    // pointer.
    AudioClip* native = Reference<AudioClip>(clip).GetPtr();
    if (native == nullptr)
        return;
    Self(self).PlayOneShot(*native, volumeScale);
}

// Narrows a managed array length to the int the source expects. A length of 3,000,000,000 becomes
// 2,147,483,647, where a plain cast would typically turn it negative. Callers rule out a null
// array first.
int ArrayCount(MonoArray* samples)
{
    const uintptr_t length = mono_array_length_safe(samples);
    return length > static_cast<uintptr_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(length);
}

void AudioSource_CUSTOM_GetOutputDataHelper(MonoObject* self, MonoArray* samples, int channel)
{
    // The source is resolved before the array is looked at, so a destroyed source raises even when
    // the array is null; a null array alone is ignored.
    AudioSource& source = Self(self);
    if (samples == nullptr)
        return;
    // The count goes along with the element pointer because the pointer says nothing about where
    // the array ends.
    source.GetOutputData(ScriptingArrayElements<float>(samples), ArrayCount(samples), channel);
}

void AudioSource_CUSTOM_GetSpectrumDataHelper(MonoObject* self, MonoArray* samples, int channel,
                                              int window)
{
    // Same order as in GetOutputDataHelper: the source's error comes before the quiet return for a
    // null array.
    AudioSource& source = Self(self);
    if (samples == nullptr)
        return;
    // The window is passed on as a plain number, unchecked here, like the channel.
    source.GetSpectrumData(ScriptingArrayElements<float>(samples), ArrayCount(samples), channel,
                           window);
}

// Pairs the managed name (prop, lower case) with the native suffix (PROP) and makes a registrar
// for the getter and one for the setter. It needs both functions to exist, so a read-only property
// such as isPlaying is registered by hand.
#define VEKTU_SOURCE_PROPERTY_REGISTRARS(prop, PROP)                                               \
    VEKTU_ENGINE_REGISTRAR(AudioSource, get_##prop, AudioSource_Get_Custom_Prop##PROP)             \
    VEKTU_ENGINE_REGISTRAR(AudioSource, set_##prop, AudioSource_Set_Custom_Prop##PROP)

// Each line makes two registrars, which still have to be listed in kRegistrars below to take
// effect.
VEKTU_SOURCE_PROPERTY_REGISTRARS(volume, Volume)
VEKTU_SOURCE_PROPERTY_REGISTRARS(pitch, Pitch)
VEKTU_SOURCE_PROPERTY_REGISTRARS(time, Time)
VEKTU_SOURCE_PROPERTY_REGISTRARS(timeSamples, TimeSamples)
VEKTU_SOURCE_PROPERTY_REGISTRARS(clip, Clip)
VEKTU_ENGINE_REGISTRAR(AudioSource, get_isPlaying, AudioSource_Get_Custom_PropIsPlaying)
VEKTU_SOURCE_PROPERTY_REGISTRARS(loop, Loop)
VEKTU_SOURCE_PROPERTY_REGISTRARS(ignoreListenerVolume, IgnoreListenerVolume)
VEKTU_SOURCE_PROPERTY_REGISTRARS(playOnAwake, PlayOnAwake)
VEKTU_SOURCE_PROPERTY_REGISTRARS(velocityUpdateMode, VelocityUpdateMode)
VEKTU_SOURCE_PROPERTY_REGISTRARS(panLevel, PanLevel)
VEKTU_SOURCE_PROPERTY_REGISTRARS(bypassEffects, BypassEffects)
VEKTU_SOURCE_PROPERTY_REGISTRARS(dopplerLevel, DopplerLevel)
VEKTU_SOURCE_PROPERTY_REGISTRARS(spread, Spread)
VEKTU_SOURCE_PROPERTY_REGISTRARS(priority, Priority)
VEKTU_SOURCE_PROPERTY_REGISTRARS(mute, Mute)
VEKTU_SOURCE_PROPERTY_REGISTRARS(minDistance, MinDistance)
VEKTU_SOURCE_PROPERTY_REGISTRARS(maxDistance, MaxDistance)
VEKTU_SOURCE_PROPERTY_REGISTRARS(pan, Pan)
VEKTU_SOURCE_PROPERTY_REGISTRARS(rolloffMode, RolloffMode)
VEKTU_SOURCE_PROPERTY_REGISTRARS(minVolume, MinVolume)
VEKTU_SOURCE_PROPERTY_REGISTRARS(maxVolume, MaxVolume)
VEKTU_SOURCE_PROPERTY_REGISTRARS(rolloffFactor, RolloffFactor)
VEKTU_ENGINE_REGISTRAR(AudioSource, Play, AudioSource_CUSTOM_Play)
VEKTU_ENGINE_REGISTRAR(AudioSource, INTERNAL_CALL_Stop, AudioSource_CUSTOM_INTERNAL_CALL_Stop)
VEKTU_ENGINE_REGISTRAR(AudioSource, INTERNAL_CALL_Pause, AudioSource_CUSTOM_INTERNAL_CALL_Pause)
VEKTU_ENGINE_REGISTRAR(AudioSource, PlayOneShot, AudioSource_CUSTOM_PlayOneShot)
VEKTU_ENGINE_REGISTRAR(AudioSource, GetOutputDataHelper, AudioSource_CUSTOM_GetOutputDataHelper)
VEKTU_ENGINE_REGISTRAR(AudioSource, GetSpectrumDataHelper, AudioSource_CUSTOM_GetSpectrumDataHelper)

#define VEKTU_SOURCE_PROPERTY_ENTRIES(prop)                                                        \
    Register_VektuEngine_AudioSource_get_##prop, Register_VektuEngine_AudioSource_set_##prop

const InternalCallRegistrar kRegistrars[] = {
    VEKTU_SOURCE_PROPERTY_ENTRIES(volume),
    VEKTU_SOURCE_PROPERTY_ENTRIES(pitch),
    VEKTU_SOURCE_PROPERTY_ENTRIES(time),
    VEKTU_SOURCE_PROPERTY_ENTRIES(timeSamples),
    VEKTU_SOURCE_PROPERTY_ENTRIES(clip),
    Register_VektuEngine_AudioSource_get_isPlaying,
    VEKTU_SOURCE_PROPERTY_ENTRIES(loop),
    VEKTU_SOURCE_PROPERTY_ENTRIES(ignoreListenerVolume),
    VEKTU_SOURCE_PROPERTY_ENTRIES(playOnAwake),
    VEKTU_SOURCE_PROPERTY_ENTRIES(velocityUpdateMode),
    VEKTU_SOURCE_PROPERTY_ENTRIES(panLevel),
    VEKTU_SOURCE_PROPERTY_ENTRIES(bypassEffects),
    VEKTU_SOURCE_PROPERTY_ENTRIES(dopplerLevel),
    VEKTU_SOURCE_PROPERTY_ENTRIES(spread),
    VEKTU_SOURCE_PROPERTY_ENTRIES(priority),
    VEKTU_SOURCE_PROPERTY_ENTRIES(mute),
    VEKTU_SOURCE_PROPERTY_ENTRIES(minDistance),
    VEKTU_SOURCE_PROPERTY_ENTRIES(maxDistance),
    VEKTU_SOURCE_PROPERTY_ENTRIES(pan),
    VEKTU_SOURCE_PROPERTY_ENTRIES(rolloffMode),
    VEKTU_SOURCE_PROPERTY_ENTRIES(minVolume),
    VEKTU_SOURCE_PROPERTY_ENTRIES(maxVolume),
    VEKTU_SOURCE_PROPERTY_ENTRIES(rolloffFactor),
    Register_VektuEngine_AudioSource_Play,
    Register_VektuEngine_AudioSource_INTERNAL_CALL_Stop,
    Register_VektuEngine_AudioSource_INTERNAL_CALL_Pause,
    Register_VektuEngine_AudioSource_PlayOneShot,
    Register_VektuEngine_AudioSource_GetOutputDataHelper,
    Register_VektuEngine_AudioSource_GetSpectrumDataHelper,
};
// The count is 22 properties with two entries each, plus isPlaying and six methods: 44 + 1 + 6 =
// 51. Adding a read-write property raises it by 2, a method by 1. The check catches an entry
// dropped from the table, but not one listed twice in place of another.
static_assert(std::size(kRegistrars) == 51, "every internal call of the source");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands over the finished table; it stands after the namespace closes, as in the other binding
// units.
VEKTU_BINDING_UNIT(kRegistrars);
