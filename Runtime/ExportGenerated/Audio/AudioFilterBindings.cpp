// Native side of the six kit filters' script classes: every property resolves its filter (the
// shared null-object error when it is gone), reads or stores its field without clamping and, on a
// store, sends every setting to the filter's unit at once. The echo delay crosses as a float and
// is kept as whole milliseconds, saturating; the reverb preset is applied as it is set.
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// One resolver for all six filter classes. T has to be named at the call, as in
// Self<AudioEchoFilter>(self), because nothing in the argument tells which filter the managed
// object stands for. The result is a reference, and a filter that is gone raises here instead of
// giving null.
template <class T>
T& Self(MonoObject* self)
{
    return Reference<T>(self).GetReference();
}

// Stores through the setter, then sends every setting.
template <class T, class Value>
void Store(MonoObject* self, void (T::*setter)(Value), Value value)
{
    // The filter is resolved before the setter runs, so one that is gone raises with nothing
    // stored or sent. T and Value are deduced from the setter's own type, and Value from the value
    // as well; the two must agree exactly. A float passed to a setter that takes a uint32_t does
    // not compile, so no silent conversion can slip in between script and field. A setter
    // inherited from a base class would make T that base.
    T& filter = Self<T>(self);
    (filter.*setter)(value);
    // Has to follow the setter: sent earlier, the unit would get the old value and the new one
    // would wait for a later store. A script that sets three properties in a row causes three full
    // sends.
    filter.Update();
}

// Whole milliseconds toward zero; negative values and NaN give 0, the largest give the most.
uint32_t DelayFromScript(float value)
{
    // Written as a negated greater-than so that NaN lands here too, since every ordered comparison
    // with NaN is false. With value <= 0 in its place NaN would pass this test and the next one
    // and reach the cast. Zero, -0.0 and -5 also return 0 here.
    if (!(value > 0.0F))
        return 0;
    // The bound is 2 to the 32nd, which a float holds exactly, while UINT32_MAX itself does not
    // fit a float and would round up to this same number. The largest float below the bound is
    // 4294967040, which still fits the result. Positive infinity saturates here as well.
    if (value >= 4294967296.0F)
        return UINT32_MAX;
    // Only values above 0 and below 2 to the 32nd get this far, which the cast relies on:
    // converting a float outside the target's range is undefined in C++. The fraction is dropped,
    // not rounded, so 250.75 gives 250 and 0.9 gives 0.
    return static_cast<uint32_t>(value);
}

// Defines the getter and setter entry points of one float property. PROP is the spelling used in
// the entry points' names and MEMBER the spelling of the filter's own Get and Set methods; they
// are separate because the two sometimes differ, as in LowpassResonaceQ against LowpassResonanceQ,
// Feedback against FeedBack and HfReference against HFReference. The getter only reads, while the
// setter goes through Store and so also sends the settings. The body ends in a closing brace, so
// uses take no semicolon.
#define VEKTU_FILTER_PROPERTY(CLASS, PROP, MEMBER)                                                 \
    float CLASS##_Get_Custom_Prop##PROP(MonoObject* self)                                          \
    {                                                                                              \
        return Self<CLASS>(self).Get##MEMBER();                                                    \
    }                                                                                              \
    void CLASS##_Set_Custom_Prop##PROP(MonoObject* self, float value)                              \
    {                                                                                              \
        Store(self, &CLASS::Set##MEMBER, value);                                                   \
    }

// These 31 uses cover every property that is a float on both sides. Two are missing on purpose of
// type: the echo delay, which needs converting to whole milliseconds, and the reverb preset, which
// is an int; both are written out by hand below. The chorus Delay is an ordinary float and stays
// in this list. A further float property takes one line here, two registrar lines and two table
// entries, and raises the count checked at the end by 2.
VEKTU_FILTER_PROPERTY(AudioLowPassFilter, CutoffFrequency, CutoffFrequency)
VEKTU_FILTER_PROPERTY(AudioLowPassFilter, LowpassResonaceQ, LowpassResonanceQ)

VEKTU_FILTER_PROPERTY(AudioHighPassFilter, CutoffFrequency, CutoffFrequency)
VEKTU_FILTER_PROPERTY(AudioHighPassFilter, HighpassResonaceQ, HighpassResonanceQ)

VEKTU_FILTER_PROPERTY(AudioDistortionFilter, DistortionLevel, DistortionLevel)

VEKTU_FILTER_PROPERTY(AudioEchoFilter, DecayRatio, DecayRatio)
VEKTU_FILTER_PROPERTY(AudioEchoFilter, DryMix, DryMix)
VEKTU_FILTER_PROPERTY(AudioEchoFilter, WetMix, WetMix)

VEKTU_FILTER_PROPERTY(AudioChorusFilter, DryMix, DryMix)
VEKTU_FILTER_PROPERTY(AudioChorusFilter, WetMix1, WetMix1)
VEKTU_FILTER_PROPERTY(AudioChorusFilter, WetMix2, WetMix2)
VEKTU_FILTER_PROPERTY(AudioChorusFilter, WetMix3, WetMix3)
VEKTU_FILTER_PROPERTY(AudioChorusFilter, Delay, Delay)
VEKTU_FILTER_PROPERTY(AudioChorusFilter, Rate, Rate)
VEKTU_FILTER_PROPERTY(AudioChorusFilter, Depth, Depth)
VEKTU_FILTER_PROPERTY(AudioChorusFilter, Feedback, FeedBack)

VEKTU_FILTER_PROPERTY(AudioReverbFilter, DryLevel, DryLevel)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, Room, Room)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, RoomHF, RoomHF)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, RoomRolloff, RoomRolloff)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, DecayTime, DecayTime)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, DecayHFRatio, DecayHFRatio)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, ReflectionsLevel, ReflectionsLevel)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, ReflectionsDelay, ReflectionsDelay)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, ReverbLevel, ReverbLevel)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, ReverbDelay, ReverbDelay)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, Diffusion, Diffusion)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, Density, Density)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, HfReference, HFReference)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, RoomLF, RoomLF)
VEKTU_FILTER_PROPERTY(AudioReverbFilter, LFReference, LFReference)

float AudioEchoFilter_Get_Custom_PropDelay(MonoObject* self)
{
    // The delay is kept as a whole number, so a script may read back something other than it
    // wrote: 500.9 is stored as 500 and read as 500.0. A float holds whole numbers exactly only up
    // to 16777216, so larger delays can also be rounded on the way out; a saturated 4294967295
    // reads as 4294967296.
    return static_cast<float>(Self<AudioEchoFilter>(self).GetDelay());
}

// Written by hand because the script's float has to be converted before it meets the setter, which
// the property macro does not do.
void AudioEchoFilter_Set_Custom_PropDelay(MonoObject* self, float value)
{
    // DelayFromScript returns uint32_t and SetDelay takes the same type, which is what lets Store
    // deduce a single Value. The conversion is done before Store resolves the filter, which is
    // harmless as it touches no state: a filter that is gone still raises with nothing stored.
    Store(self, &AudioEchoFilter::SetDelay, DelayFromScript(value));
}

// An int rather than a float, hence outside the macro. The filter's value is returned as it
// stands, with no mapping to the script's side.
int AudioReverbFilter_Get_Custom_PropReverbPreset(MonoObject* self)
{
    return Self<AudioReverbFilter>(self).GetReverbPreset();
}

// The one setter here that does not pass through Store, so no Update follows in this function;
// putting the preset into effect is left to SetReverbPreset itself.
void AudioReverbFilter_Set_Custom_PropReverbPreset(MonoObject* self, int preset)
{
    // The number is handed on as the script gave it, without a range check at this level, so what
    // an unknown preset does is decided by the filter.
    Self<AudioReverbFilter>(self).SetReverbPreset(preset);
}

// The first two arguments form the script-side name and the third is the native function behind
// it. Mono finds an internal call by its name, so the second argument has to keep the script's
// exact spelling, odd ones included: lowpassResonaceQ, hfReference and lFReference are not to be
// tidied up to match the native names. The pairing is by hand, and a getter swapped for another
// float getter would still compile, so check each line's two names against each other when adding
// one.
VEKTU_ENGINE_REGISTRAR(AudioLowPassFilter, get_cutoffFrequency,
                       AudioLowPassFilter_Get_Custom_PropCutoffFrequency)
VEKTU_ENGINE_REGISTRAR(AudioLowPassFilter, set_cutoffFrequency,
                       AudioLowPassFilter_Set_Custom_PropCutoffFrequency)
VEKTU_ENGINE_REGISTRAR(AudioLowPassFilter, get_lowpassResonaceQ,
                       AudioLowPassFilter_Get_Custom_PropLowpassResonaceQ)
VEKTU_ENGINE_REGISTRAR(AudioLowPassFilter, set_lowpassResonaceQ,
                       AudioLowPassFilter_Set_Custom_PropLowpassResonaceQ)
VEKTU_ENGINE_REGISTRAR(AudioHighPassFilter, get_cutoffFrequency,
                       AudioHighPassFilter_Get_Custom_PropCutoffFrequency)
VEKTU_ENGINE_REGISTRAR(AudioHighPassFilter, set_cutoffFrequency,
                       AudioHighPassFilter_Set_Custom_PropCutoffFrequency)
VEKTU_ENGINE_REGISTRAR(AudioHighPassFilter, get_highpassResonaceQ,
                       AudioHighPassFilter_Get_Custom_PropHighpassResonaceQ)
VEKTU_ENGINE_REGISTRAR(AudioHighPassFilter, set_highpassResonaceQ,
                       AudioHighPassFilter_Set_Custom_PropHighpassResonaceQ)
VEKTU_ENGINE_REGISTRAR(AudioDistortionFilter, get_distortionLevel,
                       AudioDistortionFilter_Get_Custom_PropDistortionLevel)
VEKTU_ENGINE_REGISTRAR(AudioDistortionFilter, set_distortionLevel,
                       AudioDistortionFilter_Set_Custom_PropDistortionLevel)
VEKTU_ENGINE_REGISTRAR(AudioEchoFilter, get_decayRatio, AudioEchoFilter_Get_Custom_PropDecayRatio)
VEKTU_ENGINE_REGISTRAR(AudioEchoFilter, set_decayRatio, AudioEchoFilter_Set_Custom_PropDecayRatio)
VEKTU_ENGINE_REGISTRAR(AudioEchoFilter, get_dryMix, AudioEchoFilter_Get_Custom_PropDryMix)
VEKTU_ENGINE_REGISTRAR(AudioEchoFilter, set_dryMix, AudioEchoFilter_Set_Custom_PropDryMix)
VEKTU_ENGINE_REGISTRAR(AudioEchoFilter, get_wetMix, AudioEchoFilter_Get_Custom_PropWetMix)
VEKTU_ENGINE_REGISTRAR(AudioEchoFilter, set_wetMix, AudioEchoFilter_Set_Custom_PropWetMix)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, get_dryMix, AudioChorusFilter_Get_Custom_PropDryMix)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, set_dryMix, AudioChorusFilter_Set_Custom_PropDryMix)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, get_wetMix1, AudioChorusFilter_Get_Custom_PropWetMix1)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, set_wetMix1, AudioChorusFilter_Set_Custom_PropWetMix1)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, get_wetMix2, AudioChorusFilter_Get_Custom_PropWetMix2)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, set_wetMix2, AudioChorusFilter_Set_Custom_PropWetMix2)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, get_wetMix3, AudioChorusFilter_Get_Custom_PropWetMix3)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, set_wetMix3, AudioChorusFilter_Set_Custom_PropWetMix3)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, get_delay, AudioChorusFilter_Get_Custom_PropDelay)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, set_delay, AudioChorusFilter_Set_Custom_PropDelay)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, get_rate, AudioChorusFilter_Get_Custom_PropRate)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, set_rate, AudioChorusFilter_Set_Custom_PropRate)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, get_depth, AudioChorusFilter_Get_Custom_PropDepth)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, set_depth, AudioChorusFilter_Set_Custom_PropDepth)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, get_feedback, AudioChorusFilter_Get_Custom_PropFeedback)
VEKTU_ENGINE_REGISTRAR(AudioChorusFilter, set_feedback, AudioChorusFilter_Set_Custom_PropFeedback)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_dryLevel, AudioReverbFilter_Get_Custom_PropDryLevel)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_dryLevel, AudioReverbFilter_Set_Custom_PropDryLevel)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_room, AudioReverbFilter_Get_Custom_PropRoom)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_room, AudioReverbFilter_Set_Custom_PropRoom)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_roomHF, AudioReverbFilter_Get_Custom_PropRoomHF)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_roomHF, AudioReverbFilter_Set_Custom_PropRoomHF)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_roomRolloff,
                       AudioReverbFilter_Get_Custom_PropRoomRolloff)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_roomRolloff,
                       AudioReverbFilter_Set_Custom_PropRoomRolloff)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_decayTime, AudioReverbFilter_Get_Custom_PropDecayTime)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_decayTime, AudioReverbFilter_Set_Custom_PropDecayTime)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_decayHFRatio,
                       AudioReverbFilter_Get_Custom_PropDecayHFRatio)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_decayHFRatio,
                       AudioReverbFilter_Set_Custom_PropDecayHFRatio)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_reflectionsLevel,
                       AudioReverbFilter_Get_Custom_PropReflectionsLevel)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_reflectionsLevel,
                       AudioReverbFilter_Set_Custom_PropReflectionsLevel)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_reflectionsDelay,
                       AudioReverbFilter_Get_Custom_PropReflectionsDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_reflectionsDelay,
                       AudioReverbFilter_Set_Custom_PropReflectionsDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_reverbLevel,
                       AudioReverbFilter_Get_Custom_PropReverbLevel)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_reverbLevel,
                       AudioReverbFilter_Set_Custom_PropReverbLevel)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_reverbDelay,
                       AudioReverbFilter_Get_Custom_PropReverbDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_reverbDelay,
                       AudioReverbFilter_Set_Custom_PropReverbDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_diffusion, AudioReverbFilter_Get_Custom_PropDiffusion)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_diffusion, AudioReverbFilter_Set_Custom_PropDiffusion)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_density, AudioReverbFilter_Get_Custom_PropDensity)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_density, AudioReverbFilter_Set_Custom_PropDensity)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_hfReference,
                       AudioReverbFilter_Get_Custom_PropHfReference)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_hfReference,
                       AudioReverbFilter_Set_Custom_PropHfReference)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_roomLF, AudioReverbFilter_Get_Custom_PropRoomLF)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_roomLF, AudioReverbFilter_Set_Custom_PropRoomLF)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_lFReference,
                       AudioReverbFilter_Get_Custom_PropLFReference)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_lFReference,
                       AudioReverbFilter_Set_Custom_PropLFReference)
VEKTU_ENGINE_REGISTRAR(AudioEchoFilter, get_delay, AudioEchoFilter_Get_Custom_PropDelay)
VEKTU_ENGINE_REGISTRAR(AudioEchoFilter, set_delay, AudioEchoFilter_Set_Custom_PropDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, get_reverbPreset,
                       AudioReverbFilter_Get_Custom_PropReverbPreset)
VEKTU_ENGINE_REGISTRAR(AudioReverbFilter, set_reverbPreset,
                       AudioReverbFilter_Set_Custom_PropReverbPreset)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AudioLowPassFilter_get_cutoffFrequency,
    Register_VektuEngine_AudioLowPassFilter_set_cutoffFrequency,
    Register_VektuEngine_AudioLowPassFilter_get_lowpassResonaceQ,
    Register_VektuEngine_AudioLowPassFilter_set_lowpassResonaceQ,
    Register_VektuEngine_AudioHighPassFilter_get_cutoffFrequency,
    Register_VektuEngine_AudioHighPassFilter_set_cutoffFrequency,
    Register_VektuEngine_AudioHighPassFilter_get_highpassResonaceQ,
    Register_VektuEngine_AudioHighPassFilter_set_highpassResonaceQ,
    Register_VektuEngine_AudioDistortionFilter_get_distortionLevel,
    Register_VektuEngine_AudioDistortionFilter_set_distortionLevel,
    Register_VektuEngine_AudioEchoFilter_get_decayRatio,
    Register_VektuEngine_AudioEchoFilter_set_decayRatio,
    Register_VektuEngine_AudioEchoFilter_get_dryMix,
    Register_VektuEngine_AudioEchoFilter_set_dryMix,
    Register_VektuEngine_AudioEchoFilter_get_wetMix,
    Register_VektuEngine_AudioEchoFilter_set_wetMix,
    Register_VektuEngine_AudioChorusFilter_get_dryMix,
    Register_VektuEngine_AudioChorusFilter_set_dryMix,
    Register_VektuEngine_AudioChorusFilter_get_wetMix1,
    Register_VektuEngine_AudioChorusFilter_set_wetMix1,
    Register_VektuEngine_AudioChorusFilter_get_wetMix2,
    Register_VektuEngine_AudioChorusFilter_set_wetMix2,
    Register_VektuEngine_AudioChorusFilter_get_wetMix3,
    Register_VektuEngine_AudioChorusFilter_set_wetMix3,
    Register_VektuEngine_AudioChorusFilter_get_delay,
    Register_VektuEngine_AudioChorusFilter_set_delay,
    Register_VektuEngine_AudioChorusFilter_get_rate,
    Register_VektuEngine_AudioChorusFilter_set_rate,
    Register_VektuEngine_AudioChorusFilter_get_depth,
    Register_VektuEngine_AudioChorusFilter_set_depth,
    Register_VektuEngine_AudioChorusFilter_get_feedback,
    Register_VektuEngine_AudioChorusFilter_set_feedback,
    Register_VektuEngine_AudioReverbFilter_get_dryLevel,
    Register_VektuEngine_AudioReverbFilter_set_dryLevel,
    Register_VektuEngine_AudioReverbFilter_get_room,
    Register_VektuEngine_AudioReverbFilter_set_room,
    Register_VektuEngine_AudioReverbFilter_get_roomHF,
    Register_VektuEngine_AudioReverbFilter_set_roomHF,
    Register_VektuEngine_AudioReverbFilter_get_roomRolloff,
    Register_VektuEngine_AudioReverbFilter_set_roomRolloff,
    Register_VektuEngine_AudioReverbFilter_get_decayTime,
    Register_VektuEngine_AudioReverbFilter_set_decayTime,
    Register_VektuEngine_AudioReverbFilter_get_decayHFRatio,
    Register_VektuEngine_AudioReverbFilter_set_decayHFRatio,
    Register_VektuEngine_AudioReverbFilter_get_reflectionsLevel,
    Register_VektuEngine_AudioReverbFilter_set_reflectionsLevel,
    Register_VektuEngine_AudioReverbFilter_get_reflectionsDelay,
    Register_VektuEngine_AudioReverbFilter_set_reflectionsDelay,
    Register_VektuEngine_AudioReverbFilter_get_reverbLevel,
    Register_VektuEngine_AudioReverbFilter_set_reverbLevel,
    Register_VektuEngine_AudioReverbFilter_get_reverbDelay,
    Register_VektuEngine_AudioReverbFilter_set_reverbDelay,
    Register_VektuEngine_AudioReverbFilter_get_diffusion,
    Register_VektuEngine_AudioReverbFilter_set_diffusion,
    Register_VektuEngine_AudioReverbFilter_get_density,
    Register_VektuEngine_AudioReverbFilter_set_density,
    Register_VektuEngine_AudioReverbFilter_get_hfReference,
    Register_VektuEngine_AudioReverbFilter_set_hfReference,
    Register_VektuEngine_AudioReverbFilter_get_roomLF,
    Register_VektuEngine_AudioReverbFilter_set_roomLF,
    Register_VektuEngine_AudioReverbFilter_get_lFReference,
    Register_VektuEngine_AudioReverbFilter_set_lFReference,
    Register_VektuEngine_AudioEchoFilter_get_delay,
    Register_VektuEngine_AudioEchoFilter_set_delay,
    Register_VektuEngine_AudioReverbFilter_get_reverbPreset,
    Register_VektuEngine_AudioReverbFilter_set_reverbPreset,
};
// The number comes from 31 macro properties with a getter and a setter each, 62 calls, plus two
// for the echo delay and two for the reverb preset. It stops the build when an entry is dropped or
// added without the count being changed. Only the length is checked: an entry listed twice in
// place of another still gives 66, so compare the names too.
static_assert(std::size(kRegistrars) == 66, "every internal call of the six filters");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes on the table for all six classes at once, so the filters share a single binding unit. It
// stands outside the local namespace but still names the table declared inside it.
VEKTU_BINDING_UNIT(kRegistrars);
