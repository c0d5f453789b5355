// Native sides of VektuTests.BaseClasses.BaseClassProbe: what the script API cannot do by itself
// (components without a game object, a game object in the middle of its destruction, a tag
// number without a name), the end-of-frame pass of the delayed calls, and the console.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

namespace
{
// googletest takes ownership of the environment and deletes it, so the pointer is kept only to
// make the registration run during static initialisation.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

void RunFrameEndDestruction()
{
    // Only the calls marked for after the update are run, so delayed calls registered for other
    // moments stay queued. A test can thus see an object both before and after its destruction at
    // the end of the frame.
    GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
}

MonoObject* MakeUnattachedTransform()
{
    Object* transform = Object::Produce(ClassID(Transform), 0, kMemBaseObject, kCreateOnMainThread);
    // Reset is called by hand because the object comes straight from Produce. No AddComponent
    // follows, so the transform has a twin but no game object.
    transform->Reset();
    return ObjectToScriptingObjectImpl(transform);
}

void DestroyNative(MonoObject* target)
{
    // The native object goes at once, without waiting for RunFrameEndDestruction, and the script
    // is left holding a twin whose native side is gone.
    DestroySingleObject(Reference<Object>(target).GetPtr());
}

void BeginDestroying(MonoObject* target)
{
    // Only this first step of the destruction is run. The game object still exists afterwards, so
    // the test has to destroy it in the usual way.
    Reference<Vektu::GameObject>(target).GetReference().WillDestroyGameObject();
}

void SetTagNumber(MonoObject* target, int tag)
{
    // The number is not checked against the known tags, which is the point of the probe. A
    // negative one turns into a very large unsigned value.
    Reference<Vektu::GameObject>(target).GetReference().SetTag(static_cast<unsigned long>(tag));
}

MonoBoolean SurvivesLevelLoads(MonoObject* target)
{
    // The set holds instance IDs and not pointers, so the twin's ID is what is looked up.
    return gLoadLevel.GetDontDestroyOnLoadSet().count(GetScriptingObjectInstanceID(target)) != 0;
}

void RegisterRuntimeScript(MonoReflectionType* type)
{
    // A script passes a type object, while the registration wants the runtime's class, hence the
    // conversion.
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

// This fits probes whose managed and native names are the same; the console pair below has
// different ones. Each probe also needs its entry in kRegistrars.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(BaseClasses, BaseClassProbe, member, member)

VEKTU_TEST_PROBE_REGISTRAR(BaseClasses, BaseClassProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(BaseClasses, BaseClassProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(RunFrameEndDestruction)
VEKTU_PROBE_REGISTRAR(MakeUnattachedTransform)
VEKTU_PROBE_REGISTRAR(DestroyNative)
VEKTU_PROBE_REGISTRAR(BeginDestroying)
VEKTU_PROBE_REGISTRAR(SetTagNumber)
VEKTU_PROBE_REGISTRAR(SurvivesLevelLoads)
VEKTU_PROBE_REGISTRAR(RegisterRuntimeScript)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_BaseClasses_BaseClassProbe_BeginConsole,
    Register_VektuTests_BaseClasses_BaseClassProbe_EndConsole,
    Register_VektuTests_BaseClasses_BaseClassProbe_RunFrameEndDestruction,
    Register_VektuTests_BaseClasses_BaseClassProbe_MakeUnattachedTransform,
    Register_VektuTests_BaseClasses_BaseClassProbe_DestroyNative,
    Register_VektuTests_BaseClasses_BaseClassProbe_BeginDestroying,
    Register_VektuTests_BaseClasses_BaseClassProbe_SetTagNumber,
    Register_VektuTests_BaseClasses_BaseClassProbe_SurvivesLevelLoads,
    Register_VektuTests_BaseClasses_BaseClassProbe_RegisterRuntimeScript,
};
const BindingUnit kBaseClassProbeUnit = {"BaseClassProbes", kRegistrars, std::size(kRegistrars)};
// Constructed before main, so the probes are known by the time the script manager's environment
// starts.
const ManagedTestBindingUnit gBaseClassProbes(kBaseClassProbeUnit);
} // namespace
