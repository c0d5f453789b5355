// Native sides of VektuTests.Dynamics.DynamicsProbe: the kit material behind a physic material,
// which scripts cannot see, the physics manager of the scene queries and its fixed steps, the
// frame's delayed destruction and the console. The script manager, and
// with it the physics kit, comes up first.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/PhysicsForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

namespace
{
// Runs during static initialization, ahead of the tests, so googletest sets the environment up
// before the first of them. Googletest owns the object from then on; it must not be deleted here.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

const physicskit::Material* KitMaterialOf(MonoObject* material)
{
    PhysicMaterial* native = Reference<PhysicMaterial>(material).GetPtr();
    return native != nullptr ? native->GetKitMaterial() : nullptr;
}

// Gives -1 both when the reference holds no native material and when the native one has no kit
// material.
int KitMaterialIndex(MonoObject* material)
{
    const physicskit::Material* kit = KitMaterialOf(material);
    return kit != nullptr ? kit->GetIndex() : -1;
}

// Needs a material with a kit side, since the result of KitMaterialOf is used directly.
// KitMaterialIndex tells beforehand, with -1 for none; the friction and anisotropy probes have the
// same precondition.
float KitRestitution(MonoObject* material)
{
    return KitMaterialOf(material)->GetRestitution();
}

float KitDynamicFriction(MonoObject* material)
{
    return KitMaterialOf(material)->GetDynamicFriction();
}

MonoBoolean KitIsAnisotropic(MonoObject* material)
{
    // Comparing with zero reduces the flag to 0 or 1; MonoBoolean is a single byte and would drop
    // a flag bit above the lowest eight.
    return (KitMaterialOf(material)->GetFlags() & physicskit::kMaterialAnisotropic) != 0;
}

// Selects the test physics manager before stepping it, so a script need not call UsePhysicsManager
// first. At 0.02 s a step, 50 steps simulate one second.
void FixedSteps(int count)
{
    UsePhysicsManagerForTests();
    // The step length stays set after the probe returns.
    GetTimeManager().SetFixedDeltaTime(0.02F);
    for (int i = 0; i < count; ++i)
        GetPhysicsManager().PhysicsFixedUpdate();
}

// Runs only the delayed calls due after the update, without moving the clock or stepping physics.
void RunFrameEndDestruction()
{
    GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
}

// Fits only probes whose script and native names agree; UsePhysicsManager and the console pair
// differ, so they spell out the full macro.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Dynamics, DynamicsProbe, member, member)

VEKTU_PROBE_REGISTRAR(KitMaterialIndex)
VEKTU_PROBE_REGISTRAR(KitRestitution)
VEKTU_PROBE_REGISTRAR(KitDynamicFriction)
VEKTU_PROBE_REGISTRAR(KitIsAnisotropic)
VEKTU_TEST_PROBE_REGISTRAR(Dynamics, DynamicsProbe, UsePhysicsManager, UsePhysicsManagerForTests)
VEKTU_PROBE_REGISTRAR(FixedSteps)
VEKTU_PROBE_REGISTRAR(RunFrameEndDestruction)
#undef VEKTU_PROBE_REGISTRAR
VEKTU_TEST_PROBE_REGISTRAR(Dynamics, DynamicsProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Dynamics, DynamicsProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kDynamicsProbesRegistrars[] = {
    Register_VektuTests_Dynamics_DynamicsProbe_KitMaterialIndex,
    Register_VektuTests_Dynamics_DynamicsProbe_KitRestitution,
    Register_VektuTests_Dynamics_DynamicsProbe_KitDynamicFriction,
    Register_VektuTests_Dynamics_DynamicsProbe_KitIsAnisotropic,
    Register_VektuTests_Dynamics_DynamicsProbe_UsePhysicsManager,
    Register_VektuTests_Dynamics_DynamicsProbe_FixedSteps,
    Register_VektuTests_Dynamics_DynamicsProbe_RunFrameEndDestruction,
    Register_VektuTests_Dynamics_DynamicsProbe_BeginConsole,
    Register_VektuTests_Dynamics_DynamicsProbe_EndConsole,
};
const BindingUnit kDynamicsProbeUnit = {"DynamicsProbes", kDynamicsProbesRegistrars,
                                        std::size(kDynamicsProbesRegistrars)};
const ManagedTestBindingUnit gDynamicsProbes(kDynamicsProbeUnit);
} // namespace
