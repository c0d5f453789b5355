// Native sides of VektuTests.Cameras.FlareProbe: flare assets as loaded data gives them, what
// the flare manager holds for a lens flare, a camera's image filter chains and a transparent
// quad.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"

#include <cstdio>
#include <iterator>

namespace
{
// Makes a fresh Flare through CreateObjectFromCode and returns its script object; no field of the
// asset is filled in here.
MonoObject* MakeFlare()
{
    return ObjectToScriptingObjectImpl(CreateObjectFromCode<Flare>());
}

// The manager's slot of the lens flare: its brightness, -1 while it has none.
float SlotBrightness(MonoObject* lensFlare)
{
    // The handle doubles as the index into the manager's flares, so a negative one, meaning no
    // slot, must be turned away before the lookup.
    const int handle = Reference<LensFlare>(lensFlare).GetReference().GetHandle();
    if (handle < 0)
        return -1.0F;
    return FlareManager::Get().GetFlares()[handle].brightness;
}

// A 2 x 2 blended quad of the colour in the transparent queue, facing -z.
MonoObject* MakeTransparentQuad(MonoString* name, const Vector3f* position, const ColorRGBAf* color)
{
    char text[256];
    // The fixed text takes about 130 characters and each %g at most 13, so four components fit in
    // the buffer. A colour of (1, 0.5, 0, 0.25) ends the pass with "Color (1, 0.5, 0, 0.25)".
    // ZWrite Off keeps the quad out of the depth buffer, and Cull Off lets it show from both
    // sides.
    std::snprintf(text, sizeof(text),
                  "Shader \"Test/Glass\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { "
                  "Cull Off Lighting Off ZWrite Off Color (%g, %g, %g, %g) } } }",
                  color->r, color->g, color->b, color->a);
    Shader& shader = NewShaderFromText(text);
    Mesh* mesh = NewMesh();
    // Corners run from -1 to 1 around the mesh's own origin, so the position given to the object
    // is the centre of the quad.
    MakeQuad(*mesh, -1.0F, -1.0F, 1.0F, 1.0F);
    return ObjectToScriptingObjectImpl(
        &NewMeshObject(ScriptingStringToCpp(name), *position, *mesh, shader));
}

// The filter chains hang on the camera's render loop rather than on the camera, hence the detour
// through GetRenderLoop.
MonoBoolean HasAfterOpaqueFilters(MonoObject* camera)
{
    Camera& target = Reference<Camera>(camera).GetReference();
    return GetRenderLoopImageFilters(target.GetRenderLoop()).HasAfterOpaqueFilters();
}

// One argument serves as both the script member and the native function, so the two names must
// stay equal.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Cameras, FlareProbe, member, member)

VEKTU_PROBE_REGISTRAR(MakeFlare)
VEKTU_PROBE_REGISTRAR(SlotBrightness)
VEKTU_PROBE_REGISTRAR(MakeTransparentQuad)
VEKTU_PROBE_REGISTRAR(HasAfterOpaqueFilters)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kFlareProbesRegistrars[] = {
    Register_VektuTests_Cameras_FlareProbe_MakeFlare,
    Register_VektuTests_Cameras_FlareProbe_SlotBrightness,
    Register_VektuTests_Cameras_FlareProbe_MakeTransparentQuad,
    Register_VektuTests_Cameras_FlareProbe_HasAfterOpaqueFilters,
};
const BindingUnit kFlareProbeUnit = {"FlareProbes", kFlareProbesRegistrars,
                                     std::size(kFlareProbesRegistrars)};
const ManagedTestBindingUnit gFlareProbes(kFlareProbeUnit);
} // namespace
