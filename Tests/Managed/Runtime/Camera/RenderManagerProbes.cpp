// Native sides of VektuTests.Cameras.RenderManagerProbe: the render manager's frame walks.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <memory>

namespace
{
// Lets managed tests drive the render manager without a window or a frame loop. The probes pass a
// script's calls on to the manager and hand back its answers as managed values. OpenDevice comes
// first in a test that draws, as it creates the device and the texture pool the other probes work
// with. The script manager environment is added during static initialisation, before the tests
// run.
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

// Managed code expects an int, so the size is narrowed.
int CountOnscreenCameras()
{
    return static_cast<int>(GetRenderManager().GetOnscreenCameras().size());
}

// Cameras draw on a device: a headless one, made once and kept for the program, with the pool
// of temporary textures image filters take from.
MonoBoolean OpenDevice()
{
    // Made on the first call, not at program start, and later calls reuse it, so every test may
    // call OpenDevice.
    static std::unique_ptr<HeadlessGfxDevice> device;
    if (device == nullptr)
        device = std::make_unique<HeadlessGfxDevice>(64, 64);
    // The pool is global and may exist already; it is created only when missing.
    if (GetRenderBufferManagerPtr() == nullptr)
        RenderBufferManager::InitRenderBufferManager();
    return device->IsOpen();
}

// Needs the pool, so OpenDevice must have run. Comparing the count before and after a render shows
// textures that weren't given back.
int CountTakenTemporaryTextures()
{
    return GetRenderBufferManager().GetTakenCount();
}

// Uses one name for both the managed member and the native function, so the two must match. A new
// probe needs a line here and an entry in kRegistrars.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Cameras, RenderManagerProbe, member, member)

VEKTU_PROBE_REGISTRAR(RenderCameras)
VEKTU_PROBE_REGISTRAR(InvokeOnRenderObjectCallbacks)
VEKTU_PROBE_REGISTRAR(GetCurrentCamera)
VEKTU_PROBE_REGISTRAR(CountOnscreenCameras)
VEKTU_PROBE_REGISTRAR(OpenDevice)
VEKTU_PROBE_REGISTRAR(CountTakenTemporaryTextures)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Cameras_RenderManagerProbe_RenderCameras,
    Register_VektuTests_Cameras_RenderManagerProbe_InvokeOnRenderObjectCallbacks,
    Register_VektuTests_Cameras_RenderManagerProbe_GetCurrentCamera,
    Register_VektuTests_Cameras_RenderManagerProbe_CountOnscreenCameras,
    Register_VektuTests_Cameras_RenderManagerProbe_OpenDevice,
    Register_VektuTests_Cameras_RenderManagerProbe_CountTakenTemporaryTextures,
};
const BindingUnit kRenderManagerProbeUnit = {"RenderManagerProbes", kRegistrars,
                                             std::size(kRegistrars)};
const ManagedTestBindingUnit gRenderManagerProbes(kRenderManagerProbeUnit);
} // namespace
