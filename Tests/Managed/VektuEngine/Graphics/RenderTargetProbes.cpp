// Native sides of VektuTests.Graphics.RenderTargetProbe: the surfaces the device draws into, and
// render buffers that no engine call hands out.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScriptingRenderBuffer.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <iterator>

namespace
{
void* ActiveColorSurface()
{
    // Only color target 0 is read, so further targets bound beside it go unseen. The raw pointer
    // is enough for a script to compare surfaces.
    return GetGfxDevice().GetActiveRenderColorSurface(0).object;
}

void* ActiveDepthSurface()
{
    return GetGfxDevice().GetActiveRenderDepthSurface().object;
}

// Fills the caller's struct in place and returns nothing. Texture and handle are stored without
// being checked against each other, so a script can pair a texture with a foreign or null surface.
void MakeBuffer(MonoObject* texture, void* handle, ScriptingRenderBuffer* buffer)
{
    buffer->renderTexture = texture;
    buffer->buffer = RenderSurfaceHandle(handle);
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Graphics, RenderTargetProbe, member, member)

// Each of these lines supplies a Register_ function that the table below names, so a new probe
// needs both entries.
VEKTU_PROBE_REGISTRAR(ActiveColorSurface)
VEKTU_PROBE_REGISTRAR(ActiveDepthSurface)
VEKTU_PROBE_REGISTRAR(MakeBuffer)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kRenderTargetProbesRegistrars[] = {
    Register_VektuTests_Graphics_RenderTargetProbe_ActiveColorSurface,
    Register_VektuTests_Graphics_RenderTargetProbe_ActiveDepthSurface,
    Register_VektuTests_Graphics_RenderTargetProbe_MakeBuffer,
};
const BindingUnit kRenderTargetProbeUnit = {"RenderTargetProbes", kRenderTargetProbesRegistrars,
                                            std::size(kRenderTargetProbesRegistrars)};
const ManagedTestBindingUnit gRenderTargetProbes(kRenderTargetProbeUnit);
} // namespace
