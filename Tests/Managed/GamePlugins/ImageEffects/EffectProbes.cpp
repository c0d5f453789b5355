// The script manager of the image effect tests and the native sides of
// VektuTests.ImageEffects.EffectProbe: the effects' scripts registered as the main data file lists
// them, the console, and for the device tests a level on a 64 x 64 headless device with the
// built-in copy shader, coloured quads, the effect shaders of the data builder's folder and
// pixels, and the frame's delta time.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <iterator>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

void RegisterRuntimeScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

// With the source tree's built-in copy shader, which plain blits draw with, for the rest of the
// process: the table is never unbound, as at exit its destructor would run after the built-in
// resource manager's.
MonoBoolean NewLevel()
{
    // Made once the device is open, which shaders need to count the passes they can draw.
    const bool open = NewScriptLevel();
    static BuiltinShadersForTests* builtins = nullptr;
    if (open && builtins == nullptr)
    {
        builtins = new BuiltinShadersForTests();
        builtins->Add("Internal-BlitCopy.shader",
                      ReadSourceFileForTests(
                          "Tools/DataBuilder/BuiltinResources/Internal-BlitCopy.shadeform"));
    }
    return open;
}

// A 2 x 2 quad around its position facing -z, unlit in the colour.
MonoObject* MakeQuad(MonoString* name, const Vector3f* position, const ColorRGBAf* color)
{
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh, -1.0F, -1.0F, 1.0F, 1.0F);
    Shader& shader = NewShaderFromText(UnlitColorShaderText(*color));
    return ObjectToScriptingObjectImpl(
        &NewMeshObject(ScriptingStringToCpp(name), *position, *mesh, shader));
}

// The shader of Tools/DataBuilder/Effects/<file>.shadeform, as the demo's data carries it.
MonoObject* EffectShader(MonoString* file)
{
    return ObjectToScriptingObjectImpl(&NewShaderFromText(ReadSourceFileForTests(
        "Tools/DataBuilder/Effects/" + ScriptingStringToCpp(file) + ".shadeform")));
}

// Of the texture, or of the screen for null; x from the left and y from the bottom.
ColorRGBA32 ReadPixel(MonoObject* target, int x, int y)
{
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTexture::SetActive(Reference<RenderTexture>(target).GetPtr());
    uint8_t rgba[4] = {0, 0, 0, 0};
    GetGfxDevice().CaptureScreenshot(x, y, 1, 1, rgba);
    RenderTexture::SetActive(previous);
    return ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void RenderCameras()
{
    Renderer::UpdateAllRenderers();
    GetRenderManager().RenderCameras();
}

// The frame's delta time from now on, exactly the seconds given (0 too): two steps, as the first
// step from time 0 takes the nominal one.
void SetFrameTime(float seconds)
{
    TimeManager& time = GetTimeManager();
    const double base = time.GetCurTime() + 1.0;
    time.SetTime(base);
    time.SetTime(base + seconds);
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(ImageEffects, EffectProbe, member, member)

VEKTU_PROBE_REGISTRAR(NewLevel)
VEKTU_PROBE_REGISTRAR(MakeQuad)
VEKTU_PROBE_REGISTRAR(EffectShader)
VEKTU_PROBE_REGISTRAR(ReadPixel)
VEKTU_PROBE_REGISTRAR(RenderCameras)
VEKTU_PROBE_REGISTRAR(SetFrameTime)
VEKTU_TEST_PROBE_REGISTRAR(ImageEffects, EffectProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(ImageEffects, EffectProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(ImageEffects, EffectProbe, RegisterRuntimeScript, RegisterRuntimeScript)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_ImageEffects_EffectProbe_BeginConsole,
    Register_VektuTests_ImageEffects_EffectProbe_EndConsole,
    Register_VektuTests_ImageEffects_EffectProbe_RegisterRuntimeScript,
    Register_VektuTests_ImageEffects_EffectProbe_NewLevel,
    Register_VektuTests_ImageEffects_EffectProbe_MakeQuad,
    Register_VektuTests_ImageEffects_EffectProbe_EffectShader,
    Register_VektuTests_ImageEffects_EffectProbe_ReadPixel,
    Register_VektuTests_ImageEffects_EffectProbe_RenderCameras,
    Register_VektuTests_ImageEffects_EffectProbe_SetFrameTime,
};
const BindingUnit kEffectProbeUnit = {"EffectProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gEffectProbes(kEffectProbeUnit);
} // namespace
