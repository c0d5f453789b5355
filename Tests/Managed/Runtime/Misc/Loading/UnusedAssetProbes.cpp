// Native sides of VektuTests.Loading.UnusedAssetProbe.
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

namespace
{
// Lets managed tests see which text assets a collection of unused assets destroys. A test makes an
// asset with or without a managed object, runs the collection, and asks by instance ID whether the
// asset is still there. The ID stays usable after the asset is gone, where a pointer would not.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

TextAsset* NewTextAsset()
{
    return static_cast<TextAsset*>(
        Object::Produce(ClassID(TextAsset), 0, kMemBaseObject, kCreateOnMainThread));
}

MonoObject* MakeTextAsset()
{
    return ObjectToScriptingObjectImpl(NewTextAsset());
}

// Hands back only the ID, so the asset gets no managed object that could keep it in use.
int MakeTextAssetWithoutTwin()
{
    return NewTextAsset()->GetInstanceID();
}

void CollectUnusedAssets()
{
    // Captures what the collection logs until the function returns.
    LogCapture quiet;
    GarbageCollectSharedAssets(true);
}

MonoBoolean IsAlive(int instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

// The member name serves for both the managed and the native side, so a probe must be named alike
// in both.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Loading, UnusedAssetProbe, member, member)

VEKTU_PROBE_REGISTRAR(MakeTextAsset)
VEKTU_PROBE_REGISTRAR(MakeTextAssetWithoutTwin)
VEKTU_PROBE_REGISTRAR(CollectUnusedAssets)
VEKTU_PROBE_REGISTRAR(IsAlive)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Loading_UnusedAssetProbe_MakeTextAsset,
    Register_VektuTests_Loading_UnusedAssetProbe_MakeTextAssetWithoutTwin,
    Register_VektuTests_Loading_UnusedAssetProbe_CollectUnusedAssets,
    Register_VektuTests_Loading_UnusedAssetProbe_IsAlive,
};
const BindingUnit kUnusedAssetProbeUnit = {"UnusedAssetProbes", kRegistrars,
                                           std::size(kRegistrars)};
const ManagedTestBindingUnit gUnusedAssetProbes(kUnusedAssetProbeUnit);
} // namespace
