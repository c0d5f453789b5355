// Native sides of VektuTests.Engine.TrackedReferenceProbe: native records with twins of a given
// class, made and destroyed on request.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/TrackedReference.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

namespace
{
// Gives managed tests a native record and its scripting twin, and lets them destroy the record at
// a chosen moment. Making one allocates the native side and returns the twin, an object of the
// requested class; destroying one starts from the twin and reads the native pointer back out of
// its field. The native record belongs to the test between the two calls.
MonoObject* MakeRecord(MonoReflectionType* twinType)
{
    return TrackedReferenceBaseToScriptingObjectImpl(
        new TrackedReferenceBase, GetScriptingClassFromScriptingTypeObject(twinType));
}

void DestroyRecord(MonoObject* twin)
{
    // Matches the plain new in MakeRecord. A twin whose field holds null makes this a no-op, since
    // deleting null does nothing.
    delete static_cast<TrackedReferenceBase*>(GetTrackedReferenceTwinField(twin));
}

void Register_VektuTests_Engine_TrackedReferenceProbe_MakeRecord()
{
    RegisterInternalCall("VektuTests.Engine.TrackedReferenceProbe::MakeRecord", MakeRecord);
}

void Register_VektuTests_Engine_TrackedReferenceProbe_DestroyRecord()
{
    RegisterInternalCall("VektuTests.Engine.TrackedReferenceProbe::DestroyRecord", DestroyRecord);
}

const InternalCallRegistrar kTrackedReferenceProbesRegistrars[] = {
    Register_VektuTests_Engine_TrackedReferenceProbe_MakeRecord,
    Register_VektuTests_Engine_TrackedReferenceProbe_DestroyRecord,
};
const BindingUnit kTrackedReferenceProbeUnit = {"TrackedReferenceProbes",
                                                kTrackedReferenceProbesRegistrars,
                                                std::size(kTrackedReferenceProbesRegistrars)};
const ManagedTestBindingUnit gTrackedReferenceProbes(kTrackedReferenceProbeUnit);
} // namespace
