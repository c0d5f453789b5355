// Native sides of VektuTests.Cameras.CameraProbe: a level to render on a 64 x 64 headless
// device, objects scripts cannot make yet (coloured quads, shaders, materials, render textures
// and cube maps) and what scripts cannot read (pixels, the active render texture, a camera's
// replacement shader, a light's device record, the shaders' fog mode, the quality levels).
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <string>
#include <vector>

namespace
{
// Registered during static initialisation, so the script manager is up before any test creates
// twins through these probes.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// What loading a level gives (ScriptLevelForTests.h).
MonoBoolean NewLevel()
{
    return NewScriptLevel();
}

void DropRenderSettings()
{
    // The manager is taken out of the context before it is destroyed, so that nothing can look up
    // a pointer to a deleted object in between. NewLevel is the way back to a complete level.
    Object* settings = GetManagerPtrFromContext(ManagerContext::kRenderSettings);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroySingleObject(settings);
}

// --- things to draw ----------------------------------------------------------------------------
MonoObject* MakeShader(MonoString* text)
{
    // The shader comes back by reference and its address is what gets the twin. The text is passed
    // on as it is, so the test has to supply a shader that parses.
    return ObjectToScriptingObjectImpl(&NewShaderFromText(ScriptingStringToCpp(text)));
}

// The colour is written into the shader's text and is not a material property, so each colour
// makes a shader of its own.
MonoObject* MakeMaterial(const ColorRGBAf* color)
{
    return ObjectToScriptingObjectImpl(NewMaterialFromShaderText(UnlitColorShaderText(*color)));
}

// A 2 x 2 quad around its position, facing -z.
MonoObject* MakeQuadWithShader(MonoString* name, const Vector3f& position, Shader& shader)
{
    Mesh* mesh = NewMesh();
    // The corners lie at -1 and 1 on both axes, which gives the 2 x 2 size with the position in
    // the middle.
    MakeQuad(*mesh, -1.0F, -1.0F, 1.0F, 1.0F);
    const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1),
                                 Vector3f(0, 0, -1)};
    // One normal for each of the quad's 4 corners. They matter only to shaders that light the
    // surface, such as the one of MakeAmbientLitQuad.
    mesh->SetNormals(normals, 4);
    return ObjectToScriptingObjectImpl(
        &NewMeshObject(ScriptingStringToCpp(name), position, *mesh, shader));
}

MonoObject* MakeQuad(MonoString* name, const Vector3f* position, const ColorRGBAf* color)
{
    return MakeQuadWithShader(name, *position, NewShaderFromText(UnlitColorShaderText(*color)));
}

// Lit per vertex with nothing but the ambient light: the quad shows the device's ambient.
MonoObject* MakeAmbientLitQuad(MonoString* name, const Vector3f* position)
{
    // With black diffuse and white ambient, lights add nothing and the ambient light comes through
    // unscaled: an ambient of (0.2, 0.4, 0.6) should be read back as just that colour, within the
    // rounding to 8 bits. Culling is off, so the quad shows from both sides.
    return MakeQuadWithShader(
        name, *position,
        NewShaderFromText(
            "Shader \"Test/Ambient\" { SubShader { Pass { Cull Off Material { Diffuse (0, "
            "0, 0, 1) Ambient (1, 1, 1, 1) } Lighting On } } }"));
}

// --- targets and their pixels ------------------------------------------------------------------
MonoObject* MakeRenderTexture(int width, int height, MonoBoolean cube)
{
    // Only the description is filled in here, and the size and cube flag are set before the script
    // gets the texture and can render to it.
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetIsCubemap(cube != 0);
    return ObjectToScriptingObjectImpl(texture);
}

// Every texel of every face white.
MonoObject* MakeCubemap(int size)
{
    Cubemap* cubemap = CreateObjectFromCode<Cubemap>();
    // The faces of a cube map are square, hence one size for both sides. The format holds no
    // alpha, so the alpha of the white written below is not stored.
    cubemap->InitTexture(size, size, kTextureFormatRGB24);
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                cubemap->SetPixel(face, x, y, ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    return ObjectToScriptingObjectImpl(cubemap);
}

ColorRGBA32 CubemapPixel(MonoObject* cubemap, int face, int x, int y)
{
    // GetPixel gives a colour in floats; converting it to 8 bits a channel lets a test compare
    // exact values.
    return ColorRGBA32(Reference<Cubemap>(cubemap).GetReference().GetPixel(face, x, y));
}

// A pixel of the texture (the screen for null), x from the left and y from the bottom.
ColorRGBA32 ReadPixel(MonoObject* target, int x, int y)
{
    // The active texture is remembered and put back at the end, so that reading a pixel does not
    // change what ActiveRenderTexture reports or where later drawing goes.
    RenderTexture* previous = RenderTexture::GetActive();
    // GetPtr is used here and not GetReference, because null is a valid target and stands for the
    // screen.
    RenderTexture::SetActive(Reference<RenderTexture>(target).GetPtr());
    // Four bytes are enough for the 1 x 1 area captured below. They start at zero, so if the
    // capture writes nothing the pixel reads as transparent black.
    uint8_t rgba[4] = {0, 0, 0, 0};
    GetGfxDevice().CaptureScreenshot(x, y, 1, 1, rgba);
    RenderTexture::SetActive(previous);
    return ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
}

MonoObject* ActiveRenderTexture()
{
    return ObjectToScriptingObjectImpl(RenderTexture::GetActive());
}

// --- what scripts cannot read --------------------------------------------------------------------
MonoObject* ReplacementShaderOf(MonoObject* camera)
{
    return ObjectToScriptingObjectImpl(
        Reference<Camera>(camera).GetReference().GetReplacementShader());
}

MonoString* ReplacementTagOf(MonoObject* camera)
{
    return MonoStringNew(Reference<Camera>(camera).GetReference().GetReplacementShaderTag());
}

void SetScreenSize(int width, int height)
{
    GetScreenManager().SetupScreenManagerEditor(width, height);
}

// Device light 0 from the light, which caches its record.
void SetUpDeviceLight(MonoObject* light)
{
    // Called before IsDeviceLightValid when a test wants a cached record to look at. A later
    // change to the light can then be checked for whether it drops that record.
    Reference<Light>(light).GetReference().SetupVertexLight(0);
}

MonoBoolean IsDeviceLightValid(MonoObject* light)
{
    return Reference<Light>(light).GetReference().IsDeviceLightValid();
}

int GlobalFogMode()
{
    // This reads the shader library's own global, so it shows what the shaders are given and not
    // merely what the render settings hold.
    return ShadeForm::g_GlobalFogMode;
}

int CurrentQualityIndex()
{
    return GetQualitySettings().GetCurrentIndex();
}

int QualityLevelPixelLightCount(int index)
{
    // The index is not checked here, so it has to be that of an existing level, such as the one
    // CurrentQualityIndex gives. The value is the one stored in the level.
    return GetQualitySettings().GetQualitySettings()[index].pixelLightCount;
}

// A frame's walk of the cameras, renderers brought up to date first.
void RenderCameras()
{
    // The order matters: the cameras would otherwise draw renderers as they were before the test's
    // latest changes, for instance a quad at its old place.
    Renderer::UpdateAllRenderers();
    GetRenderManager().RenderCameras();
}

// For probes with the same name on both sides. The macro is undefined after the last of them, and
// the console pair that follows uses the full form because its native functions are named
// differently.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Cameras, CameraProbe, member, member)

VEKTU_PROBE_REGISTRAR(NewLevel)
VEKTU_PROBE_REGISTRAR(DropRenderSettings)
VEKTU_PROBE_REGISTRAR(MakeShader)
VEKTU_PROBE_REGISTRAR(MakeMaterial)
VEKTU_PROBE_REGISTRAR(MakeQuad)
VEKTU_PROBE_REGISTRAR(MakeAmbientLitQuad)
VEKTU_PROBE_REGISTRAR(MakeRenderTexture)
VEKTU_PROBE_REGISTRAR(MakeCubemap)
VEKTU_PROBE_REGISTRAR(CubemapPixel)
VEKTU_PROBE_REGISTRAR(ReadPixel)
VEKTU_PROBE_REGISTRAR(ActiveRenderTexture)
VEKTU_PROBE_REGISTRAR(ReplacementShaderOf)
VEKTU_PROBE_REGISTRAR(ReplacementTagOf)
VEKTU_PROBE_REGISTRAR(SetScreenSize)
VEKTU_PROBE_REGISTRAR(SetUpDeviceLight)
VEKTU_PROBE_REGISTRAR(IsDeviceLightValid)
VEKTU_PROBE_REGISTRAR(GlobalFogMode)
VEKTU_PROBE_REGISTRAR(CurrentQualityIndex)
VEKTU_PROBE_REGISTRAR(QualityLevelPixelLightCount)
VEKTU_PROBE_REGISTRAR(RenderCameras)
#undef VEKTU_PROBE_REGISTRAR
VEKTU_TEST_PROBE_REGISTRAR(Cameras, CameraProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Cameras, CameraProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kCameraProbesRegistrars[] = {
    Register_VektuTests_Cameras_CameraProbe_NewLevel,
    Register_VektuTests_Cameras_CameraProbe_DropRenderSettings,
    Register_VektuTests_Cameras_CameraProbe_MakeShader,
    Register_VektuTests_Cameras_CameraProbe_MakeMaterial,
    Register_VektuTests_Cameras_CameraProbe_MakeQuad,
    Register_VektuTests_Cameras_CameraProbe_MakeAmbientLitQuad,
    Register_VektuTests_Cameras_CameraProbe_MakeRenderTexture,
    Register_VektuTests_Cameras_CameraProbe_MakeCubemap,
    Register_VektuTests_Cameras_CameraProbe_CubemapPixel,
    Register_VektuTests_Cameras_CameraProbe_ReadPixel,
    Register_VektuTests_Cameras_CameraProbe_ActiveRenderTexture,
    Register_VektuTests_Cameras_CameraProbe_ReplacementShaderOf,
    Register_VektuTests_Cameras_CameraProbe_ReplacementTagOf,
    Register_VektuTests_Cameras_CameraProbe_SetScreenSize,
    Register_VektuTests_Cameras_CameraProbe_SetUpDeviceLight,
    Register_VektuTests_Cameras_CameraProbe_IsDeviceLightValid,
    Register_VektuTests_Cameras_CameraProbe_GlobalFogMode,
    Register_VektuTests_Cameras_CameraProbe_CurrentQualityIndex,
    Register_VektuTests_Cameras_CameraProbe_QualityLevelPixelLightCount,
    Register_VektuTests_Cameras_CameraProbe_RenderCameras,
    Register_VektuTests_Cameras_CameraProbe_BeginConsole,
    Register_VektuTests_Cameras_CameraProbe_EndConsole,
};
// The size comes from the table, so a registrar counts only once it is listed there; the macro
// line alone is not enough.
const BindingUnit kCameraProbeUnit = {"CameraProbes", kCameraProbesRegistrars,
                                      std::size(kCameraProbesRegistrars)};
// Its constructor hands the unit over during static initialisation, ahead of the environment that
// starts the script manager.
const ManagedTestBindingUnit gCameraProbes(kCameraProbeUnit);
} // namespace
