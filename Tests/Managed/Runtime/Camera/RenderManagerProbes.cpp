// Native sides of VektuTests.Cameras.RenderManagerProbe: the render manager's frame walks.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <memory>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

void RenderCameras()
{
    GetRenderManager().RenderCameras();
}

void InvokeOnRenderObjectCallbacks()
{
    GetRenderManager().InvokeOnRenderObjectCallbacks();
}

MonoObject* GetCurrentCamera()
{
    return ObjectToScriptingObjectImpl(GetRenderManager().GetCurrentCamera());
}

int CountOnscreenCameras()
{
    return static_cast<int>(GetRenderManager().GetOnscreenCameras().size());
}

// Cameras draw on a device: a headless one, made once and kept for the program.
MonoBoolean OpenDevice()
{
    static std::unique_ptr<HeadlessGfxDevice> device;
    if (device == nullptr)
        device = std::make_unique<HeadlessGfxDevice>(64, 64);
    return device->IsOpen();
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Cameras, RenderManagerProbe, member, member)

VEKTU_PROBE_REGISTRAR(RenderCameras)
VEKTU_PROBE_REGISTRAR(InvokeOnRenderObjectCallbacks)
VEKTU_PROBE_REGISTRAR(GetCurrentCamera)
VEKTU_PROBE_REGISTRAR(CountOnscreenCameras)
VEKTU_PROBE_REGISTRAR(OpenDevice)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Cameras_RenderManagerProbe_RenderCameras,
    Register_VektuTests_Cameras_RenderManagerProbe_InvokeOnRenderObjectCallbacks,
    Register_VektuTests_Cameras_RenderManagerProbe_GetCurrentCamera,
    Register_VektuTests_Cameras_RenderManagerProbe_CountOnscreenCameras,
    Register_VektuTests_Cameras_RenderManagerProbe_OpenDevice,
};
const BindingUnit kRenderManagerProbeUnit = {"RenderManagerProbes", kRegistrars,
                                             std::size(kRegistrars)};
const ManagedTestBindingUnit gRenderManagerProbes(kRenderManagerProbeUnit);
} // namespace
