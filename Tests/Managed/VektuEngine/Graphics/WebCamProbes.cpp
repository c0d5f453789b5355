// Native sides of VektuTests.Graphics.WebCamProbe: a camera provider the tests feed, and the
// player loop's update of video textures.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Tests/Support/Runtime/CameraProviderForTests.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <iterator>
#include <memory>

namespace
{
// Null until UseCameras first runs; the probes below test for that before they use it.
std::unique_ptr<CameraProviderForTests> gCameras;

// Bit i of frontFacing marks camera i as front facing: with 5 (binary 101), cameras 0 and 2 face
// the front and camera 1 the back. From index 31 on a camera counts as back facing, which keeps
// the shift within the width of an int.
void UseCameras(MonoArray* names, int frontFacing)
{
    std::vector<platform::CameraDevice> devices;
    for (size_t i = 0; i < mono_array_length_safe(names); ++i)
        devices.push_back({MonoStringToCpp(mono_array_get(names, MonoString*, i)),
                           i < 31 && (frontFacing >> i & 1) != 0});
    // The old provider is destroyed before the new one is built. Assignment alone would build the
    // new one first, and two would exist for a moment.
    gCameras.reset();
    gCameras = std::make_unique<CameraProviderForTests>(devices);
}

MonoBoolean FeedColor(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    // Blue takes the lowest byte and alpha is fixed at opaque: r 255, g 128, b 0 gives 0xFFFF8000.
    const uint32_t bgra =
        b | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 | 0xFF000000u;
    // False as well when no cameras have been set up.
    return gCameras != nullptr && gCameras->FeedColor(width, height, bgra);
}

void UpdateVideoTextures()
{
    BaseVideoTexture::UpdateVideoTextures();
}

MonoString* LastSession()
{
    // The order matters: the null test guards the call, and the empty test guards back() below.
    if (gCameras == nullptr || gCameras->GetSessions().empty())
        return MonoStringNew("none");
    const CameraProviderForTests::SessionRecord& session = *gCameras->GetSessions().back();
    // The script gets one string to compare, such as "1 30 2" for index 1, 30 frames per second
    // and preset 2.
    return MonoStringNew(
        Format("%d %d %d", session.index, session.framesPerSecond, session.preset));
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Graphics, WebCamProbe, member, member)

VEKTU_PROBE_REGISTRAR(UseCameras)
VEKTU_PROBE_REGISTRAR(FeedColor)
VEKTU_PROBE_REGISTRAR(UpdateVideoTextures)
VEKTU_PROBE_REGISTRAR(LastSession)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kWebCamProbesRegistrars[] = {
    Register_VektuTests_Graphics_WebCamProbe_UseCameras,
    Register_VektuTests_Graphics_WebCamProbe_FeedColor,
    Register_VektuTests_Graphics_WebCamProbe_UpdateVideoTextures,
    Register_VektuTests_Graphics_WebCamProbe_LastSession,
};
const BindingUnit kWebCamProbeUnit = {"WebCamProbes", kWebCamProbesRegistrars,
                                      std::size(kWebCamProbesRegistrars)};
const ManagedTestBindingUnit gWebCamProbes(kWebCamProbeUnit);
} // namespace
