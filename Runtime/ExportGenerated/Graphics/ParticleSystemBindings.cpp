// Native side of VektuEngine.ParticleSystem: each call resolves one system and forwards to its
// accessor or life-cycle call; the walks over child systems are the script class's. Particles
// cross as whole 80-byte records, the script array's elements in place.
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Serves script calls on a particle system: a registered function receives the managed object,
// resolves it here to the native system, and passes the arguments on, so no state is kept between
// calls. Simple properties are generated by two macros, while the start colour, the life-cycle
// calls and the particle arrays have functions written out by hand. Both kinds yield a registrar,
// and the table at the end gathers the registrars for the binding unit. A function missing from
// that table is compiled but not handed over with the others, so a new call needs its function,
// its registrar and its table entry.
ParticleSystem& Self(MonoObject* self)
{
    return Reference<ParticleSystem>(self).GetReference();
}

// Builds a read-only property from one name, pasted into both the function and the registrar:
// duration gives ParticleSystem_Get_Custom_Prop_duration and
// Register_VektuEngine_ParticleSystem_get_duration. The explicit cast turns the native result into
// the type that crosses to the script, as with isPlaying returned as a MonoBoolean or
// particleCount as an int.
#define VEKTU_DEFINE_PARTICLE_SYSTEM_GETTER(property, Type, getter)                                \
    Type ParticleSystem_Get_Custom_Prop_##property(MonoObject* self)                               \
    {                                                                                              \
        return static_cast<Type>(Self(self).getter());                                             \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleSystem, get_##property,                                         \
                           ParticleSystem_Get_Custom_Prop_##property)

// Adds a setter to the getter above. Type is what the script passes and Native is what the
// system's setter takes; they differ for flags, where the cast from MonoBoolean to bool makes a
// value such as 2 plain true. For the float properties both are float and the cast changes
// nothing.
#define VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(property, Type, Native, getter, setter)              \
    VEKTU_DEFINE_PARTICLE_SYSTEM_GETTER(property, Type, getter)                                    \
    void ParticleSystem_Set_Custom_Prop_##property(MonoObject* self, Type value)                   \
    {                                                                                              \
        Self(self).setter(static_cast<Native>(value));                                             \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleSystem, set_##property,                                         \
                           ParticleSystem_Set_Custom_Prop_##property)

// The first argument is the script's name for the property and need not resemble the accessor:
// time goes to GetSecPosition and duration to GetLengthInSec. Values are not clamped on the way,
// so limits are up to the native setter. A new read-write line here also needs two table entries
// and raises the asserted count by two.
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(startDelay, float, float, GetStartDelay, SetStartDelay)
VEKTU_DEFINE_PARTICLE_SYSTEM_GETTER(isPlaying, MonoBoolean, IsPlaying)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(loop, MonoBoolean, bool, GetLoop, SetLoop)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(playOnAwake, MonoBoolean, bool, GetPlayOnAwake,
                                      SetPlayOnAwake)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(time, float, float, GetSecPosition, SetSecPosition)
VEKTU_DEFINE_PARTICLE_SYSTEM_GETTER(duration, float, GetLengthInSec)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(playbackSpeed, float, float, GetPlaybackSpeed,
                                      SetPlaybackSpeed)
VEKTU_DEFINE_PARTICLE_SYSTEM_GETTER(particleCount, int, GetParticleCount)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(enableEmission, MonoBoolean, bool, GetEnableEmission,
                                      SetEnableEmission)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(emissionRate, float, float, GetEmissionRate, SetEmissionRate)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(startSpeed, float, float, GetStartSpeed, SetStartSpeed)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(startSize, float, float, GetStartSize, SetStartSize)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(startRotation, float, float, GetStartRotation,
                                      SetStartRotation)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(startLifetime, float, float, GetStartLifeTime,
                                      SetStartLifeTime)
VEKTU_DEFINE_PARTICLE_SYSTEM_PROPERTY(gravityModifier, float, float, GetGravityModifier,
                                      SetGravityModifier)

void ParticleSystem_CUSTOM_INTERNAL_get_startColor(MonoObject* self, ColorRGBAf* value)
{
    *value = Self(self).GetStartColor();
}

// The colour crosses by address in both directions: the getter writes into the caller's storage
// and this setter reads from it. Neither tests the pointer, so the caller must supply a valid one.
void ParticleSystem_CUSTOM_INTERNAL_set_startColor(MonoObject* self, const ColorRGBAf* value)
{
    Self(self).SetStartColor(*value);
}

// The count is forwarded as it came, zero and negative values included.
void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(MonoObject* self, int count)
{
    Self(self).Emit(count);
}

// The time step reaches the system unchanged, with no test of its sign or size.
void ParticleSystem_CUSTOM_Internal_Simulate(MonoObject* self, float t)
{
    Self(self).Simulate(t);
}

void ParticleSystem_CUSTOM_Internal_Play(MonoObject* self)
{
    // The flag is fixed here because the managed call carries only the object; a script cannot
    // choose it.
    Self(self).Play(true);
}

void ParticleSystem_CUSTOM_Internal_Stop(MonoObject* self)
{
    Self(self).Stop();
}

void ParticleSystem_CUSTOM_Internal_Pause(MonoObject* self)
{
    Self(self).Pause();
}

void ParticleSystem_CUSTOM_Internal_Clear(MonoObject* self)
{
    Self(self).Clear();
}

MonoBoolean ParticleSystem_CUSTOM_Internal_IsAlive(MonoObject* self)
{
    return Self(self).IsAlive();
}

// The records are at most the array's length (a null array has none), so neither count can
// reach past the script's memory.
void ParticleSystem_CUSTOM_SetParticles(MonoObject* self, MonoArray* particles, int size)
{
    const size_t length = mono_array_length_safe(particles);
    // A negative size means the whole array and a larger one is cut to it. With 100 elements,
    // sizes of -1 and 250 both give 100, 40 gives 40 and 0 gives 0. The sign is tested before the
    // cast, so a negative size is not compared as a huge unsigned number.
    const size_t count =
        size < 0 || static_cast<size_t>(size) > length ? length : static_cast<size_t>(size);
    // The call is made for a count of 0 too, so an empty or null array still reaches the system as
    // a request for no particles.
    Self(self).SetParticlesExternal(ScriptingArrayElements<ParticleSystemParticle>(particles),
                                    static_cast<int>(count));
}

int ParticleSystem_CUSTOM_GetParticles(MonoObject* self, MonoArray* particles)
{
    // Resolved once and kept, so the count and the copy below come from the same system.
    ParticleSystem& system = Self(self);
    // The smaller of the two bounds the copy: 30 particles and 100 elements give 30, while 100
    // particles and 64 elements give 64. std::min deduces a single type, so both calls must keep
    // returning the same one.
    const size_t count = std::min(system.GetParticleCount(), mono_array_length_safe(particles));
    system.GetParticlesExternal(ScriptingArrayElements<ParticleSystemParticle>(particles),
                                static_cast<int>(count));
    // The script needs this number to tell the records just requested from whatever its array held
    // beyond them, which this function does not clear.
    return static_cast<int>(count);
}

// The second argument is the name of the internal call and becomes the end of the registrar's
// name; the third is the function it leads to. The start colour is registered as
// INTERNAL_get_startColor, unlike the generated properties, which use a plain get_ or set_.
VEKTU_ENGINE_REGISTRAR(ParticleSystem, INTERNAL_get_startColor,
                       ParticleSystem_CUSTOM_INTERNAL_get_startColor)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, INTERNAL_set_startColor,
                       ParticleSystem_CUSTOM_INTERNAL_set_startColor)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, INTERNAL_CALL_Emit, ParticleSystem_CUSTOM_INTERNAL_CALL_Emit)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, Internal_Simulate, ParticleSystem_CUSTOM_Internal_Simulate)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, Internal_Play, ParticleSystem_CUSTOM_Internal_Play)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, Internal_Stop, ParticleSystem_CUSTOM_Internal_Stop)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, Internal_Pause, ParticleSystem_CUSTOM_Internal_Pause)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, Internal_Clear, ParticleSystem_CUSTOM_Internal_Clear)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, Internal_IsAlive, ParticleSystem_CUSTOM_Internal_IsAlive)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, SetParticles, ParticleSystem_CUSTOM_SetParticles)
VEKTU_ENGINE_REGISTRAR(ParticleSystem, GetParticles, ParticleSystem_CUSTOM_GetParticles)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_ParticleSystem_get_startDelay,
    Register_VektuEngine_ParticleSystem_set_startDelay,
    Register_VektuEngine_ParticleSystem_get_isPlaying,
    Register_VektuEngine_ParticleSystem_get_loop,
    Register_VektuEngine_ParticleSystem_set_loop,
    Register_VektuEngine_ParticleSystem_get_playOnAwake,
    Register_VektuEngine_ParticleSystem_set_playOnAwake,
    Register_VektuEngine_ParticleSystem_get_time,
    Register_VektuEngine_ParticleSystem_set_time,
    Register_VektuEngine_ParticleSystem_get_duration,
    Register_VektuEngine_ParticleSystem_get_playbackSpeed,
    Register_VektuEngine_ParticleSystem_set_playbackSpeed,
    Register_VektuEngine_ParticleSystem_get_particleCount,
    Register_VektuEngine_ParticleSystem_get_enableEmission,
    Register_VektuEngine_ParticleSystem_set_enableEmission,
    Register_VektuEngine_ParticleSystem_get_emissionRate,
    Register_VektuEngine_ParticleSystem_set_emissionRate,
    Register_VektuEngine_ParticleSystem_get_startSpeed,
    Register_VektuEngine_ParticleSystem_set_startSpeed,
    Register_VektuEngine_ParticleSystem_get_startSize,
    Register_VektuEngine_ParticleSystem_set_startSize,
    Register_VektuEngine_ParticleSystem_get_startRotation,
    Register_VektuEngine_ParticleSystem_set_startRotation,
    Register_VektuEngine_ParticleSystem_get_startLifetime,
    Register_VektuEngine_ParticleSystem_set_startLifetime,
    Register_VektuEngine_ParticleSystem_get_gravityModifier,
    Register_VektuEngine_ParticleSystem_set_gravityModifier,
    Register_VektuEngine_ParticleSystem_INTERNAL_get_startColor,
    Register_VektuEngine_ParticleSystem_INTERNAL_set_startColor,
    Register_VektuEngine_ParticleSystem_INTERNAL_CALL_Emit,
    Register_VektuEngine_ParticleSystem_Internal_Simulate,
    Register_VektuEngine_ParticleSystem_Internal_Play,
    Register_VektuEngine_ParticleSystem_Internal_Stop,
    Register_VektuEngine_ParticleSystem_Internal_Pause,
    Register_VektuEngine_ParticleSystem_Internal_Clear,
    Register_VektuEngine_ParticleSystem_Internal_IsAlive,
    Register_VektuEngine_ParticleSystem_SetParticles,
    Register_VektuEngine_ParticleSystem_GetParticles,
};
// Twelve read-write properties give 24, three read-only ones 3 and the handwritten functions 11,
// which makes 38. Only the number is checked, not which registrars are listed.
static_assert(std::size(kRegistrars) == 38, "every internal call of VektuEngine.ParticleSystem");
// The array functions treat the script's memory as native records, so the stride must agree:
// element 2 starts at byte 160. A change to the native record's layout has to be matched in the
// managed struct, and an equal size alone does not prove equal field order.
static_assert(sizeof(ParticleSystemParticle) == 80, "the elements of a ParticleSystem.Particle[]");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Placed after the namespace closes, so the table must stay visible by its bare name from outside
// it.
VEKTU_BINDING_UNIT(kRegistrars);
