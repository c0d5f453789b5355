// Native side of VektuEngine.AudioReverbZone: every property resolves the zone (the shared
// null-object error when it is gone) and goes through the zone's getters and setters, which hold
// each value within its range and send the settings at once; a preset change is sent with the
// next push.
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Every getter and setter below starts here, so the zone is looked up again on each access and no
// native pointer is kept between calls. A zone that is gone raises before any value is read or
// stored, which is why the macro bodies need no null test.
AudioReverbZone& Self(MonoObject* self)
{
    return Reference<AudioReverbZone>(self).GetReference();
}

// Defines both entry points of one property. A single PROP names the entry point and the zone's
// own Get and Set methods, so the three spellings must agree: MinDistance gives
// AudioReverbZone_Get_Custom_PropMinDistance, which calls GetMinDistance. TYPE is both the
// getter's result and the setter's parameter, and must match the script property's type. No update
// call follows the setter, as the zone's setters send the settings themselves. Since they also
// hold values within a range, a script may read back a different number than it wrote. Macros
// ignore namespaces, so the name has to stay distinct from other units' macros.
#define VEKTU_ZONE_PROPERTY(PROP, TYPE)                                                            \
    TYPE AudioReverbZone_Get_Custom_Prop##PROP(MonoObject* self)                                   \
    {                                                                                              \
        return Self(self).Get##PROP();                                                             \
    }                                                                                              \
    void AudioReverbZone_Set_Custom_Prop##PROP(MonoObject* self, TYPE value)                       \
    {                                                                                              \
        Self(self).Set##PROP(value);                                                               \
    }

// Seventeen properties, eleven float and six int32_t. The levels Room, RoomHF, RoomLF, Reflections
// and Reverb are whole numbers, and so is ReverbPreset, while distances, times, ratios and
// reference frequencies are floats. Changing a type here changes what crosses from script, so the
// script declaration has to change with it: a float and an int32_t are both four bytes, and a
// mismatch would show up as nonsense values rather than as a size error. The preset goes through
// the same macro as the rest, although its change waits for the next push.
VEKTU_ZONE_PROPERTY(MinDistance, float)
VEKTU_ZONE_PROPERTY(MaxDistance, float)
VEKTU_ZONE_PROPERTY(Room, int32_t)
VEKTU_ZONE_PROPERTY(RoomHF, int32_t)
VEKTU_ZONE_PROPERTY(RoomLF, int32_t)
VEKTU_ZONE_PROPERTY(DecayTime, float)
VEKTU_ZONE_PROPERTY(DecayHFRatio, float)
VEKTU_ZONE_PROPERTY(Reflections, int32_t)
VEKTU_ZONE_PROPERTY(ReflectionsDelay, float)
VEKTU_ZONE_PROPERTY(Reverb, int32_t)
VEKTU_ZONE_PROPERTY(ReverbDelay, float)
VEKTU_ZONE_PROPERTY(HFReference, float)
VEKTU_ZONE_PROPERTY(LFReference, float)
VEKTU_ZONE_PROPERTY(RoomRolloffFactor, float)
VEKTU_ZONE_PROPERTY(Diffusion, float)
VEKTU_ZONE_PROPERTY(Density, float)
VEKTU_ZONE_PROPERTY(ReverbPreset, int32_t)

VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_minDistance, AudioReverbZone_Get_Custom_PropMinDistance)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_minDistance, AudioReverbZone_Set_Custom_PropMinDistance)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_maxDistance, AudioReverbZone_Get_Custom_PropMaxDistance)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_maxDistance, AudioReverbZone_Set_Custom_PropMaxDistance)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_room, AudioReverbZone_Get_Custom_PropRoom)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_room, AudioReverbZone_Set_Custom_PropRoom)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_roomHF, AudioReverbZone_Get_Custom_PropRoomHF)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_roomHF, AudioReverbZone_Set_Custom_PropRoomHF)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_roomLF, AudioReverbZone_Get_Custom_PropRoomLF)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_roomLF, AudioReverbZone_Set_Custom_PropRoomLF)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_decayTime, AudioReverbZone_Get_Custom_PropDecayTime)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_decayTime, AudioReverbZone_Set_Custom_PropDecayTime)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_decayHFRatio,
                       AudioReverbZone_Get_Custom_PropDecayHFRatio)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_decayHFRatio,
                       AudioReverbZone_Set_Custom_PropDecayHFRatio)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_reflections, AudioReverbZone_Get_Custom_PropReflections)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_reflections, AudioReverbZone_Set_Custom_PropReflections)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_reflectionsDelay,
                       AudioReverbZone_Get_Custom_PropReflectionsDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_reflectionsDelay,
                       AudioReverbZone_Set_Custom_PropReflectionsDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_reverb, AudioReverbZone_Get_Custom_PropReverb)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_reverb, AudioReverbZone_Set_Custom_PropReverb)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_reverbDelay, AudioReverbZone_Get_Custom_PropReverbDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_reverbDelay, AudioReverbZone_Set_Custom_PropReverbDelay)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_HFReference, AudioReverbZone_Get_Custom_PropHFReference)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_HFReference, AudioReverbZone_Set_Custom_PropHFReference)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_LFReference, AudioReverbZone_Get_Custom_PropLFReference)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_LFReference, AudioReverbZone_Set_Custom_PropLFReference)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_roomRolloffFactor,
                       AudioReverbZone_Get_Custom_PropRoomRolloffFactor)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_roomRolloffFactor,
                       AudioReverbZone_Set_Custom_PropRoomRolloffFactor)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_diffusion, AudioReverbZone_Get_Custom_PropDiffusion)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_diffusion, AudioReverbZone_Set_Custom_PropDiffusion)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_density, AudioReverbZone_Get_Custom_PropDensity)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_density, AudioReverbZone_Set_Custom_PropDensity)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, get_reverbPreset,
                       AudioReverbZone_Get_Custom_PropReverbPreset)
VEKTU_ENGINE_REGISTRAR(AudioReverbZone, set_reverbPreset,
                       AudioReverbZone_Set_Custom_PropReverbPreset)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AudioReverbZone_get_minDistance,
    Register_VektuEngine_AudioReverbZone_set_minDistance,
    Register_VektuEngine_AudioReverbZone_get_maxDistance,
    Register_VektuEngine_AudioReverbZone_set_maxDistance,
    Register_VektuEngine_AudioReverbZone_get_room,
    Register_VektuEngine_AudioReverbZone_set_room,
    Register_VektuEngine_AudioReverbZone_get_roomHF,
    Register_VektuEngine_AudioReverbZone_set_roomHF,
    Register_VektuEngine_AudioReverbZone_get_roomLF,
    Register_VektuEngine_AudioReverbZone_set_roomLF,
    Register_VektuEngine_AudioReverbZone_get_decayTime,
    Register_VektuEngine_AudioReverbZone_set_decayTime,
    Register_VektuEngine_AudioReverbZone_get_decayHFRatio,
    Register_VektuEngine_AudioReverbZone_set_decayHFRatio,
    Register_VektuEngine_AudioReverbZone_get_reflections,
    Register_VektuEngine_AudioReverbZone_set_reflections,
    Register_VektuEngine_AudioReverbZone_get_reflectionsDelay,
    Register_VektuEngine_AudioReverbZone_set_reflectionsDelay,
    Register_VektuEngine_AudioReverbZone_get_reverb,
    Register_VektuEngine_AudioReverbZone_set_reverb,
    Register_VektuEngine_AudioReverbZone_get_reverbDelay,
    Register_VektuEngine_AudioReverbZone_set_reverbDelay,
    Register_VektuEngine_AudioReverbZone_get_HFReference,
    Register_VektuEngine_AudioReverbZone_set_HFReference,
    Register_VektuEngine_AudioReverbZone_get_LFReference,
    Register_VektuEngine_AudioReverbZone_set_LFReference,
    Register_VektuEngine_AudioReverbZone_get_roomRolloffFactor,
    Register_VektuEngine_AudioReverbZone_set_roomRolloffFactor,
    Register_VektuEngine_AudioReverbZone_get_diffusion,
    Register_VektuEngine_AudioReverbZone_set_diffusion,
    Register_VektuEngine_AudioReverbZone_get_density,
    Register_VektuEngine_AudioReverbZone_set_density,
    Register_VektuEngine_AudioReverbZone_get_reverbPreset,
    Register_VektuEngine_AudioReverbZone_set_reverbPreset,
};
// Seventeen properties with a getter and a setter each make 34. A new property therefore needs a
// macro line, two registrar lines, two table entries and a count of 36 here; forgetting the table
// entries while raising the count, or the reverse, stops the build. The check sees only the
// length, so a getter listed twice in place of its setter would pass it.
static_assert(std::size(kRegistrars) == 34, "every internal call of the reverb zone");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Takes the table by name from the local namespace above. That namespace is what lets each binding
// source use the same short names, Self and kRegistrars, for its own resolver and table.
VEKTU_BINDING_UNIT(kRegistrars);
