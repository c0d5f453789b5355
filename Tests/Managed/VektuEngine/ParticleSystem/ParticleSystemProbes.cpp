// Native sides of VektuTests.ParticleSystems.ParticleSystemProbe: the frame's update of the
// linked systems, the stored particles and the renderer's mesh, which scripts cannot reach, and
// the particle record's layout. The script manager comes up first.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Tests/Support/Runtime/ManagedRecordLayout.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace
{
// Added during static initialisation, early enough for GoogleTest to set it up ahead of all tests;
// GoogleTest also deletes it.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// Gives the live store and not a copy, so writes through it change the system. Do not keep the
// reference beyond the system's life.
ParticleSystemParticles& StoreOf(MonoObject* system)
{
    return Reference<ParticleSystem>(system).GetReference().GetParticles();
}

void RunFrame(float dt)
{
    // Time moves on from where it is, so that frames of a test follow each other.
    TimeManager& time = GetTimeManager();
    // Time is set twice so that the last step is dt alone. From 10 s with dt 0.5, it goes to 11
    // and then to 11.5; a single jump would make the step 1.5. The sum is done in double, which
    // keeps a small dt precise at large times.
    const double now = time.GetCurTime() + 1.0;
    time.SetTime(now);
    time.SetTime(now + static_cast<double>(dt));
    // Updates all linked systems, so others left over from the same scene advance too.
    ParticleSystem::UpdateAll();
}

// Packs two unrelated numbers into a vector: x is the rotation, y the angular velocity. The index
// is not checked and must be that of a stored particle.
Vector2f StoredRotation(MonoObject* system, int index)
{
    const ParticleSystemParticles& store = StoreOf(system);
    return Vector2f(store.rotation[index], store.angularVelocity[index]);
}

void SetUnexposed(MonoObject* system, int index, float value)
{
    ParticleSystem& native = Reference<ParticleSystem>(system).GetReference();
    // Has to come before the writes: the arrays for these fields may not exist until it has run,
    // and indexing them would then go outside their storage.
    native.AllocateAllStructuresOfArrays();
    ParticleSystemParticles& store = native.GetParticles();
    // Each field gets a number of its own so that a mix-up shows. With value 5, the animated
    // velocity is (5, 5, 5), the axis (6, 6, 6) and the accumulator 7.
    store.animatedVelocity[index] = Vector3f(value, value, value);
    store.axisOfRotation[index] = Vector3f(value + 1.0F, value + 1.0F, value + 1.0F);
    store.emitAccumulator[index] = value + 2.0F;
}

// Reads back what SetUnexposed writes, as seven floats in a fixed order; after a value of 5 that
// is 5, 5, 5, 6, 6, 6, 7. It allocates nothing, so the arrays must be there already.
MonoArray* Unexposed(MonoObject* system, int index)
{
    const ParticleSystemParticles& store = StoreOf(system);
    const Vector3f& animated = store.animatedVelocity[index];
    const Vector3f& axis = store.axisOfRotation[index];
    const float values[] = {
        animated.x, animated.y, animated.z, axis.x, axis.y, axis.z, store.emitAccumulator[index]};
    // The element class must match the C++ element type, here float with Mono's single.
    return CreateScriptingArray(values, std::size(values), mono_get_single_class());
}

// Gives the ID instead of the mesh, so a test can compare it with the ID that scripts see.
int StoredMeshID(MonoObject* renderer)
{
    return Reference<ParticleSystemRenderer>(renderer).GetReference().GetMesh().GetInstanceID();
}

// Asks about the cached mesh, which is held apart from the mesh reference that StoredMeshID reads.
MonoBoolean HasCachedMesh(MonoObject* renderer)
{
    return Reference<ParticleSystemRenderer>(renderer).GetReference().GetCachedMesh() != nullptr;
}

MonoArray* NativeParticleFigures()
{
    // The order is the contract with the reader, as the figures carry no names: the record's size,
    // then twelve byte offsets. The values are compile-time constants, which is why the braces
    // accept them as int.
    const int figures[] = {
        sizeof(ParticleSystemParticle),
        offsetof(ParticleSystemParticle, position),
        offsetof(ParticleSystemParticle, velocity),
        offsetof(ParticleSystemParticle, animatedVelocity),
        offsetof(ParticleSystemParticle, axisOfRotation),
        offsetof(ParticleSystemParticle, rotation),
        offsetof(ParticleSystemParticle, angularVelocity),
        offsetof(ParticleSystemParticle, size),
        offsetof(ParticleSystemParticle, color),
        offsetof(ParticleSystemParticle, randomValue),
        offsetof(ParticleSystemParticle, lifetime),
        offsetof(ParticleSystemParticle, startLifetime),
        offsetof(ParticleSystemParticle, emitAccumulator),
    };
    return CreateScriptingArray(figures, std::size(figures), mono_get_int32_class());
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(ParticleSystems, ParticleSystemProbe, member, member)

// ManagedRecordFigures, registered last, is not defined in this namespace but comes from a support
// header; it goes through the same macro because its two names match too.
VEKTU_PROBE_REGISTRAR(RunFrame)
VEKTU_PROBE_REGISTRAR(StoredRotation)
VEKTU_PROBE_REGISTRAR(SetUnexposed)
VEKTU_PROBE_REGISTRAR(Unexposed)
VEKTU_PROBE_REGISTRAR(StoredMeshID)
VEKTU_PROBE_REGISTRAR(HasCachedMesh)
VEKTU_PROBE_REGISTRAR(NativeParticleFigures)
VEKTU_PROBE_REGISTRAR(ManagedRecordFigures)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_ParticleSystems_ParticleSystemProbe_RunFrame,
    Register_VektuTests_ParticleSystems_ParticleSystemProbe_StoredRotation,
    Register_VektuTests_ParticleSystems_ParticleSystemProbe_SetUnexposed,
    Register_VektuTests_ParticleSystems_ParticleSystemProbe_Unexposed,
    Register_VektuTests_ParticleSystems_ParticleSystemProbe_StoredMeshID,
    Register_VektuTests_ParticleSystems_ParticleSystemProbe_HasCachedMesh,
    Register_VektuTests_ParticleSystems_ParticleSystemProbe_NativeParticleFigures,
    Register_VektuTests_ParticleSystems_ParticleSystemProbe_ManagedRecordFigures,
};
const BindingUnit kParticleSystemProbeUnit = {"ParticleSystemProbes", kRegistrars,
                                              std::size(kRegistrars)};
// Relies on kParticleSystemProbeUnit being declared before it, since objects in one source file
// are initialised in order of declaration.
const ManagedTestBindingUnit gParticleSystemProbes(kParticleSystemProbeUnit);
} // namespace
