// Native sides of VektuTests.Filters.ParticleProbe: a frame of the legacy particles, the time
// manager's pause, the physics manager and the world particle collider, which scripts cannot
// drive here.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/PhysicsForTests.h"

#include <iterator>

namespace
{
void Frame(float deltaTime)
{
    // From a fixed whole time the step comes back exactly.
    const double start = 1000.0;
    GetTimeManager().SetTime(start);
    GetTimeManager().SetTime(start + static_cast<double>(deltaTime));
    ParticleEmitter::UpdateAllParticleSystems();
    GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
}

void SetPaused(MonoBoolean paused)
{
    GetTimeManager().SetPause(paused != 0);
}

// A world particle collider that sends its collision messages, on the game object.
void AddMessagingCollider(Reference<Vektu::GameObject> gameObject)
{
    Vektu::Component* component =
        AddComponent(gameObject.GetReference(), "WorldParticleCollider", nullptr);
    if (component != nullptr)
        static_cast<WorldParticleCollider*>(component)->SetSendCollisionMessage(true);
}

VEKTU_TEST_PROBE_REGISTRAR(Filters, ParticleProbe, Frame, Frame)
VEKTU_TEST_PROBE_REGISTRAR(Filters, ParticleProbe, UsePhysicsManager, UsePhysicsManagerForTests)
VEKTU_TEST_PROBE_REGISTRAR(Filters, ParticleProbe, AddMessagingCollider, AddMessagingCollider)
VEKTU_TEST_PROBE_REGISTRAR(Filters, ParticleProbe, SetPaused, SetPaused)

const InternalCallRegistrar kParticleProbesRegistrars[] = {
    Register_VektuTests_Filters_ParticleProbe_Frame,
    Register_VektuTests_Filters_ParticleProbe_SetPaused,
    Register_VektuTests_Filters_ParticleProbe_UsePhysicsManager,
    Register_VektuTests_Filters_ParticleProbe_AddMessagingCollider,
};
const BindingUnit kParticleProbeUnit = {"ParticleProbes", kParticleProbesRegistrars,
                                        std::size(kParticleProbesRegistrars)};
const ManagedTestBindingUnit gParticleProbes(kParticleProbeUnit);
} // namespace
