// Native side of VektuTests.Utils.UtilsProbe: the console, and a device's capabilities put into
// the capability record without a device.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

namespace
{
// The depth format a shadow map is drawn into.
const int kDepthRenderTextureFormat = 1;

// A copy of the whole capability record as it stood before the first override. It holds real
// values only while gCapsSaved is true.
GraphicsCaps gSavedCaps;
bool gCapsSaved = false;

void UseGraphicsCaps(MonoBoolean renderToTexture, int npotLevel, int renderTargets,
                     MonoBoolean shadows, MonoBoolean depthFormat)
{
    // The record is copied only when no copy is held. A second call before the restore would
    // otherwise save the values set by the first one, and the real ones would be lost.
    if (!gCapsSaved)
        gSavedCaps = gGraphicsCaps;
    gCapsSaved = true;
    gGraphicsCaps.hasRenderToTexture = renderToTexture != 0;
    gGraphicsCaps.npotLevel = npotLevel;
    gGraphicsCaps.maxMRTs = renderTargets;
    gGraphicsCaps.hasShadows = shadows != 0;
    // Just this format's entry is replaced, and the other formats keep what the record already
    // said.
    gGraphicsCaps.supportsRenderTextureFormat[kDepthRenderTextureFormat] = depthFormat != 0;
    RenderTexture::SetEnabled(true);
}

void RestoreGraphicsCaps()
{
    // Without a saved copy this does nothing, so a restore with no override before it, or a second
    // one, leaves the record alone.
    if (gCapsSaved)
        gGraphicsCaps = gSavedCaps;
    gCapsSaved = false;
}

// Each line makes the Register_ function that kRegistrars names below, so a new probe needs an
// entry in both places.
VEKTU_TEST_PROBE_REGISTRAR(Utils, UtilsProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Utils, UtilsProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Utils, UtilsProbe, UseGraphicsCaps, UseGraphicsCaps)
VEKTU_TEST_PROBE_REGISTRAR(Utils, UtilsProbe, RestoreGraphicsCaps, RestoreGraphicsCaps)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Utils_UtilsProbe_BeginConsole,
    Register_VektuTests_Utils_UtilsProbe_EndConsole,
    Register_VektuTests_Utils_UtilsProbe_UseGraphicsCaps,
    Register_VektuTests_Utils_UtilsProbe_RestoreGraphicsCaps,
};
const BindingUnit kUtilsProbeUnit = {"UtilsProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gUtilsProbes(kUtilsProbeUnit);
} // namespace
