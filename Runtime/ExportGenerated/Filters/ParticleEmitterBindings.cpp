// Native side of VektuEngine.ParticleEmitter: the legacy emitter's ranges, velocities and flags,
// its particles as script records, and emission on demand. Script values are outside input: a
// non-finite float or vector leaves its field unchanged, and sizes, lives, emissions and the
// random angular velocity store 0 for a negative value.
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The one-particle emission's arguments as the script fills them; rotations in degrees.
struct InternalEmitParticleArguments
{
    // The script writes this block as raw bytes and Emit3 reads it back through a pointer, so the
    // order and types of the fields are the contract. A field added, moved or retyped here needs
    // the same change on the script side.
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    // Four floats, filling bytes 32 to 47. Emit3 converts them to a ColorRGBA32 before handing the
    // particle on.
    ColorRGBAf color;
    float rotation;
    float angularVelocity;
};
// Pins the layout with no padding: 12 + 12 + 4 + 4 + 16 + 4 + 4 = 56 bytes. The offsets below
// catch two swapped fields, which would leave the total size unchanged.
static_assert(sizeof(InternalEmitParticleArguments) == 56);
static_assert(offsetof(InternalEmitParticleArguments, velocity) == 12);
static_assert(offsetof(InternalEmitParticleArguments, size) == 24);
static_assert(offsetof(InternalEmitParticleArguments, energy) == 28);
static_assert(offsetof(InternalEmitParticleArguments, color) == 32);
static_assert(offsetof(InternalEmitParticleArguments, rotation) == 48);
static_assert(offsetof(InternalEmitParticleArguments, angularVelocity) == 52);

// SimpleParticle is read and written directly in the memory of a script array, so its layout has
// to equal the script record's. Two vectors make 24 bytes, five floats bring it to 44 and the
// colour fills the last 16, giving 60. The same 60 is the element size checked by get_particles,
// so the two must change together. The order differs from the arguments above: byte 28 is the
// rotation here and the energy there.
static_assert(sizeof(SimpleParticle) == 60);
static_assert(offsetof(SimpleParticle, velocity) == 12);
static_assert(offsetof(SimpleParticle, size) == 24);
static_assert(offsetof(SimpleParticle, rotation) == 28);
static_assert(offsetof(SimpleParticle, angularVelocity) == 32);
static_assert(offsetof(SimpleParticle, energy) == 36);
static_assert(offsetof(SimpleParticle, startEnergy) == 40);
static_assert(offsetof(SimpleParticle, color) == 44);

// The two overloads share one name so that the float and vector setter macros can apply the same
// test to their values.
bool IsFiniteValue(float value)
{
    return std::isfinite(value);
}

bool IsFiniteValue(const Vector3f& value)
{
    return IsFinite(value);
}

// Generates a getter, a setter and their two registrars for one float. The finite test has to come
// before the clamp, because NaN < 0 is false and NaN would pass through the clamp unchanged. With
// clampNegative true, -2 is stored as 0; with false it stays -2. The emitter is resolved before
// the value is tested, so a bad value doesn't skip the check of self.
#define VEKTU_DEFINE_EMITTER_FLOAT(property, Property, clampNegative)                              \
    float ParticleEmitter_Get_Custom_Prop##Property(Reference<ParticleEmitter> self)               \
    {                                                                                              \
        return self.GetReference().Get##Property();                                                \
    }                                                                                              \
    void ParticleEmitter_Set_Custom_Prop##Property(Reference<ParticleEmitter> self, float value)   \
    {                                                                                              \
        ParticleEmitter& emitter = self.GetReference();                                            \
        if (IsFiniteValue(value))                                                                  \
            emitter.Set##Property(clampNegative&& value < 0.0F ? 0.0F : value);                    \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleEmitter, get_##property,                                        \
                           ParticleEmitter_Get_Custom_Prop##Property)                              \
    VEKTU_ENGINE_REGISTRAR(ParticleEmitter, set_##property,                                        \
                           ParticleEmitter_Set_Custom_Prop##Property)

// Vectors cross the script boundary by pointer, hence the INTERNAL_ names: the getter fills the
// caller's storage and the setter reads from it. A vector that fails the finite test is refused
// whole, so the field never ends up with a mix of old and new components. There is no clamp, so
// negative components are kept as directions.
#define VEKTU_DEFINE_EMITTER_VECTOR(property, Property)                                            \
    void ParticleEmitter_CUSTOM_INTERNAL_get_##property(Reference<ParticleEmitter> self,           \
                                                        Vector3f* value)                           \
    {                                                                                              \
        *value = self.GetReference().Get##Property();                                              \
    }                                                                                              \
    void ParticleEmitter_CUSTOM_INTERNAL_set_##property(Reference<ParticleEmitter> self,           \
                                                        const Vector3f* value)                     \
    {                                                                                              \
        ParticleEmitter& emitter = self.GetReference();                                            \
        if (IsFiniteValue(*value))                                                                 \
            emitter.Set##Property(*value);                                                         \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleEmitter, INTERNAL_get_##property,                               \
                           ParticleEmitter_CUSTOM_INTERNAL_get_##property)                         \
    VEKTU_ENGINE_REGISTRAR(ParticleEmitter, INTERNAL_set_##property,                               \
                           ParticleEmitter_CUSTOM_INTERNAL_set_##property)

// The getter's name is passed separately because it doesn't follow from the property: emit is read
// with IsEmitting, while the others use a Get form. A script boolean arrives as a number, and
// comparing it with 0 makes each non-zero value, such as 2, plain true.
#define VEKTU_DEFINE_EMITTER_BOOL(property, Property, getter)                                      \
    MonoBoolean ParticleEmitter_Get_Custom_Prop##Property(Reference<ParticleEmitter> self)         \
    {                                                                                              \
        return self.GetReference().getter();                                                       \
    }                                                                                              \
    void ParticleEmitter_Set_Custom_Prop##Property(Reference<ParticleEmitter> self,                \
                                                   MonoBoolean value)                              \
    {                                                                                              \
        self.GetReference().Set##Property(value != 0);                                             \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleEmitter, get_##property,                                        \
                           ParticleEmitter_Get_Custom_Prop##Property)                              \
    VEKTU_ENGINE_REGISTRAR(ParticleEmitter, set_##property,                                        \
                           ParticleEmitter_Set_Custom_Prop##Property)

// Each line defines two functions and two registrars, which the table at the end has to list as a
// pair. The last argument of a float line decides the clamp: the velocity scale and the angular
// velocity pass false because their sign carries a direction. Minimum and maximum aren't compared
// with each other here, so a minSize of 5 beside a maxSize of 2 is passed on as given.
VEKTU_DEFINE_EMITTER_BOOL(emit, Emit, IsEmitting)
VEKTU_DEFINE_EMITTER_FLOAT(minSize, MinSize, true)
VEKTU_DEFINE_EMITTER_FLOAT(maxSize, MaxSize, true)
VEKTU_DEFINE_EMITTER_FLOAT(minEnergy, MinEnergy, true)
VEKTU_DEFINE_EMITTER_FLOAT(maxEnergy, MaxEnergy, true)
VEKTU_DEFINE_EMITTER_FLOAT(minEmission, MinEmission, true)
VEKTU_DEFINE_EMITTER_FLOAT(maxEmission, MaxEmission, true)
VEKTU_DEFINE_EMITTER_FLOAT(emitterVelocityScale, EmitterVelocityScale, false)
VEKTU_DEFINE_EMITTER_VECTOR(worldVelocity, WorldVelocity)
VEKTU_DEFINE_EMITTER_VECTOR(localVelocity, LocalVelocity)
VEKTU_DEFINE_EMITTER_VECTOR(rndVelocity, RndVelocity)
VEKTU_DEFINE_EMITTER_BOOL(useWorldSpace, UseWorldSpace, GetUseWorldSpace)
VEKTU_DEFINE_EMITTER_BOOL(rndRotation, RndRotation, GetRndRotation)
VEKTU_DEFINE_EMITTER_FLOAT(angularVelocity, AngularVelocity, false)
VEKTU_DEFINE_EMITTER_FLOAT(rndAngularVelocity, RndAngularVelocity, true)
VEKTU_DEFINE_EMITTER_BOOL(enabled, Enabled, GetEnabled)

MonoArray* ParticleEmitter_Get_Custom_PropParticles(Reference<ParticleEmitter> self)
{
    const ParticleEmitter& emitter = self.GetReference();
    MonoClass* particleClass = GetMonoManager().GetCommonClasses().particle;
    // Taken once and used for both the allocation and the copy, so the number of records written
    // equals the length of the array.
    const int count = static_cast<int>(emitter.GetParticles().size());
    // ReadParticles fills the array as SimpleParticle records. If the script class had another
    // element size, the records would land at the wrong places or run past the array's end, so the
    // getter returns null before it allocates anything.
    if (particleClass == nullptr || !CheckScriptingArrayElementSize(particleClass, 60))
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), particleClass, count);
    // With no particles the script gets an empty array, not null, and the copy is skipped because
    // there is no first element to point at.
    if (count > 0)
        emitter.ReadParticles(ScriptingArrayElements<SimpleParticle>(array), 0, count);
    return array;
}

void ParticleEmitter_Set_Custom_PropParticles(Reference<ParticleEmitter> self, MonoArray* array)
{
    ParticleEmitter& emitter = self.GetReference();
    const size_t length = mono_array_length_safe(array);
    // Narrowing a huge length straight to int could turn it negative: 3,000,000,000 would become
    // -1,294,967,296. Everything above the limit therefore becomes the limit plus one, which fits
    // an int and still tells WriteParticles that there were too many. A length equal to the limit
    // passes unchanged.
    const int count = length > static_cast<size_t>(kMaxParticleCount) ? kMaxParticleCount + 1
                                                                      : static_cast<int>(length);
    emitter.WriteParticles(ScriptingArrayElements<SimpleParticle>(array), count);
}

int ParticleEmitter_Get_Custom_PropParticleCount(Reference<ParticleEmitter> self)
{
    // Reads the size alone, without the array allocation and copy that get_particles needs.
    return static_cast<int>(self.GetReference().GetParticles().size());
}

void ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles(Reference<ParticleEmitter> self)
{
    self.GetReference().ClearParticles();
}

void ParticleEmitter_CUSTOM_Emit2(Reference<ParticleEmitter> self, int count)
{
    ParticleEmitter& emitter = self.GetReference();
    // A negative count would wrap to billions and fill the emitter.
    if (count <= 0)
        return;
    // The reset has to come before Emit so that it is already in effect when the new particles are
    // created.
    emitter.ResetEmitterPos();
    // The cast can't change the number, since only counts of 1 or more get this far.
    emitter.Emit(static_cast<unsigned>(count), 0.0F);
}

void ParticleEmitter_CUSTOM_Emit3(Reference<ParticleEmitter> self,
                                  const InternalEmitParticleArguments* args)
{
    ParticleEmitter& emitter = self.GetReference();
    const InternalEmitParticleArguments& a = *args;
    // One bad number rejects the whole particle. A NaN rotation beside a valid position emits
    // nothing, where the property setters would only skip the one field.
    const bool finite = IsFinite(a.position) && IsFinite(a.velocity) && std::isfinite(a.size) &&
                        std::isfinite(a.energy) && std::isfinite(a.rotation) &&
                        std::isfinite(a.angularVelocity);
    if (!finite)
        return;
    // Built from values that passed the test above. The struct's order matches the parameters
    // here, which helps when either side gains an argument.
    emitter.Emit(a.position, a.velocity, a.size, a.energy, ColorRGBA32(a.color), a.rotation,
                 a.angularVelocity);
}

void ParticleEmitter_CUSTOM_Simulate(Reference<ParticleEmitter> self, float deltaTime)
{
    // Zero is a valid step and still runs an update. The first test below is written as a negation
    // so that it stops NaN as well as negative steps: NaN >= 0 is false, just as -0.1 >= 0 is.
    // Only positive infinity passes it, and the isfinite test is there for that.
    ParticleEmitter& emitter = self.GetReference();
    // A negative step would make particles younger and a non-finite one poisons every particle.
    if (!(deltaTime >= 0.0F) || !std::isfinite(deltaTime))
        return;
    emitter.UpdateParticleSystem(deltaTime);
}

// Each registrar ties a script method name to its native function and defines a
// Register_VektuEngine_ParticleEmitter_ symbol. Defining it isn't enough: the table below has to
// name it too.
VEKTU_ENGINE_REGISTRAR(ParticleEmitter, get_particles, ParticleEmitter_Get_Custom_PropParticles)
VEKTU_ENGINE_REGISTRAR(ParticleEmitter, set_particles, ParticleEmitter_Set_Custom_PropParticles)
VEKTU_ENGINE_REGISTRAR(ParticleEmitter, get_particleCount,
                       ParticleEmitter_Get_Custom_PropParticleCount)
VEKTU_ENGINE_REGISTRAR(ParticleEmitter, INTERNAL_CALL_ClearParticles,
                       ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles)
VEKTU_ENGINE_REGISTRAR(ParticleEmitter, Emit2, ParticleEmitter_CUSTOM_Emit2)
VEKTU_ENGINE_REGISTRAR(ParticleEmitter, Emit3, ParticleEmitter_CUSTOM_Emit3)
VEKTU_ENGINE_REGISTRAR(ParticleEmitter, Simulate, ParticleEmitter_CUSTOM_Simulate)

#define VEKTU_EMITTER_PAIR(property)                                                               \
    Register_VektuEngine_ParticleEmitter_get_##property,                                           \
        Register_VektuEngine_ParticleEmitter_set_##property
#define VEKTU_EMITTER_VECTOR_PAIR(property)                                                        \
    Register_VektuEngine_ParticleEmitter_INTERNAL_get_##property,                                  \
        Register_VektuEngine_ParticleEmitter_INTERNAL_set_##property

const InternalCallRegistrar kRegistrars[] = {
    VEKTU_EMITTER_PAIR(emit),
    VEKTU_EMITTER_PAIR(minSize),
    VEKTU_EMITTER_PAIR(maxSize),
    VEKTU_EMITTER_PAIR(minEnergy),
    VEKTU_EMITTER_PAIR(maxEnergy),
    VEKTU_EMITTER_PAIR(minEmission),
    VEKTU_EMITTER_PAIR(maxEmission),
    VEKTU_EMITTER_PAIR(emitterVelocityScale),
    VEKTU_EMITTER_VECTOR_PAIR(worldVelocity),
    VEKTU_EMITTER_VECTOR_PAIR(localVelocity),
    VEKTU_EMITTER_VECTOR_PAIR(rndVelocity),
    VEKTU_EMITTER_PAIR(useWorldSpace),
    VEKTU_EMITTER_PAIR(rndRotation),
    VEKTU_EMITTER_PAIR(angularVelocity),
    VEKTU_EMITTER_PAIR(rndAngularVelocity),
    VEKTU_EMITTER_PAIR(particles),
    Register_VektuEngine_ParticleEmitter_get_particleCount,
    Register_VektuEngine_ParticleEmitter_INTERNAL_CALL_ClearParticles,
    Register_VektuEngine_ParticleEmitter_Emit2,
    Register_VektuEngine_ParticleEmitter_Emit3,
    Register_VektuEngine_ParticleEmitter_Simulate,
    VEKTU_EMITTER_PAIR(enabled),
};
// A pair macro expands to two entries, so 17 pairs give 34 and the five single calls bring the
// total to 39. The count catches a line that was dropped or added by mistake, but not one entry
// listed twice in place of another. Update the number whenever a call is added.
static_assert(std::size(kRegistrars) == 39, "every internal call of VektuEngine.ParticleEmitter");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Stands after the namespace because it needs the finished table. A registrar missing from the
// table isn't handed over here.
VEKTU_BINDING_UNIT(kRegistrars);
