// Native sides of VektuTests.Graphics.GLProbe: a fresh level on the graphics tests' device, objects
// scripts cannot make yet (materials from shader text, small textures, render textures, the
// built-in GUI texture and copy shaders), a material pass set as a script's SetPass sets it, and
// what scripts cannot read (pixels, the device's matrices, viewport and lights, the matrix stacks'
// depths, GL calls, the level-of-detail manager, a pending resolution request).
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Managed/VektuEngine/Graphics/RenderTextureProbe.h"
#include "Tests/Runtime/Misc/PlayerSettingsTestSupport.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"

#include <GLES/gl.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kQualityKey = "VektuGraphicsQuality";

void ReplaceManager(ManagerContext::Slot slot, Object* manager)
{
    Object* previous = GetManagerPtrFromContext(slot);
    SetManagerPtrInContext(slot, nullptr);
    if (previous != nullptr)
        DestroySingleObject(previous);
    SetManagerPtrInContext(slot, manager);
}

// Six default levels, "Good" current, nothing remembered from an earlier test.
void NewQualitySettings()
{
    PlayerPrefs::DeleteKey(kQualityKey);
    ReplaceManager(ManagerContext::kQualitySettings, CreateManager(ClassID(QualitySettings)));
}

// What loading a level gives, on the device GraphicsProbe.NewLevel opened: no game objects, and a
// scene, render settings and lightmap settings of its own; no current camera, the screen the
// target with its whole viewport, identity matrices, the default quality levels and no
// resolution request pending.
void NewLevelOnTheDevice()
{
    if (GetLODGroupManagerPtr() == nullptr)
        InitializeLODGroupManager();
    // Taken before the level sets the screen's size, which a pending request would change.
    GetScreenManager().SetRequestedResolution();
    NewScriptLevel();
    NewQualitySettings();
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(0, 0, kScriptLevelSurfaceSize, kScriptLevelSurfaceSize);
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device.SetProjectionMatrix(Matrix4x4f::identity, false);
    device.SetUserBackfaceMode(false);
}

// --- things to draw with -----------------------------------------------------------------------
MonoObject* MakeMaterial(MonoString* shaderText)
{
    return ObjectToScriptingObjectImpl(NewMaterialFromShaderText(ScriptingStringToCpp(shaderText)));
}

// Applies the pass as a script's Material.SetPass does.
void SetPass(MonoObject* material, int pass)
{
    Reference<Vektu::Material>(material).GetReference().SetPass(pass);
}

// A line of texels of the colours, sampled without filtering: a row from the left or a column
// from the bottom.
MonoObject* MakeLineTexture(MonoArray* colors, bool column)
{
    const int count = static_cast<int>(mono_array_length_safe(colors));
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    texture->InitTexture(column ? 1 : count, column ? count : 1, kTextureFormatRGBA32);
    for (int i = 0; i < count; ++i)
        texture->SetPixel(0, column ? 0 : i, column ? i : 0, mono_array_get(colors, ColorRGBAf, i));
    texture->SetFilterMode(kTexFilterNearest);
    texture->UpdateImageData();
    return ObjectToScriptingObjectImpl(texture);
}

MonoObject* MakeRowTexture(MonoArray* colors)
{
    return MakeLineTexture(colors, false);
}

MonoObject* MakeColumnTexture(MonoArray* colors)
{
    return MakeLineTexture(colors, true);
}

// The source tree's built-in GUI texture and copy shaders, as the built-in resources hold them, for
// the rest of the process. The table is never unbound: at exit its destructor would run after the
// built-in resource manager's and write into freed memory.
MonoBoolean UseBuiltinShaders()
{
    static BuiltinShadersForTests* builtins = nullptr;
    if (builtins != nullptr)
        return true;
    const std::string sourceFolder = GetSourceFolderForTests();
    builtins = new BuiltinShadersForTests();
    bool read = true;
    for (const char* name : {"Internal-GUITexture", "Internal-BlitCopy"})
    {
        std::ifstream file(sourceFolder + "/Tools/DataBuilder/BuiltinResources/" + name +
                           ".shadeform");
        std::stringstream text;
        text << file.rdbuf();
        read = read && !text.str().empty();
        builtins->Add(std::string(name) + ".shader", text.str());
    }
    return read;
}

void SetMainTexture(MonoObject* material, MonoObject* texture)
{
    Reference<Vektu::Material>(material).GetReference().SetTexture(
        ShadeForm::FastPropertyName("_MainTex"), Reference<Texture>(texture).GetPtr());
}

void SetActiveRenderTexture(MonoObject* texture)
{
    RenderTexture::SetActive(Reference<RenderTexture>(texture).GetPtr());
}

MonoObject* ActiveRenderTexture()
{
    return ObjectToScriptingObjectImpl(RenderTexture::GetActive());
}

// --- device state --------------------------------------------------------------------------------
// 0 view, 1 world, 2 projection.
void DeviceMatrix(int which, Matrix4x4f* out)
{
    const GfxDevice& device = GetGfxDevice();
    *out = which == 0 ? device.GetViewMatrix()
                      : (which == 1 ? device.GetWorldMatrix() : device.GetProjectionMatrix());
}

void DeviceViewport(Rectf* out)
{
    int viewport[4];
    GetGfxDevice().GetViewport(viewport);
    *out = Rectf(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// The depths of the view, world and projection stacks as three decimal digits, 111 when empty.
int MatrixStackDepths()
{
    return GetViewMatrixStack().GetDepth() * 10000 + GetWorldMatrixStack().GetDepth() * 100 +
           GetProjectionMatrixStack().GetDepth();
}

std::unique_ptr<GLCallCounter>& Counter()
{
    static std::unique_ptr<GLCallCounter> counter;
    return counter;
}

void BeginGLCount()
{
    Counter() = std::make_unique<GLCallCounter>();
}

int GLCount(MonoString* entryPoint)
{
    return Counter()->Count(ScriptingStringToCpp(entryPoint).c_str());
}

int GLTotal()
{
    return Counter()->Total();
}

void EndGLCount()
{
    Counter().reset();
}

// Device light 0-7 switched on in GL.
MonoBoolean IsDeviceLightOn(int light)
{
    return glIsEnabled(GL_LIGHT0 + light) == GL_TRUE;
}

void DeviceAmbient(ColorRGBAf* out)
{
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, out->GetPtr());
}

// --- quality -------------------------------------------------------------------------------------
float LODBias()
{
    return GetLODGroupManager().GetLODBias();
}

int MaximumLODLevel()
{
    return GetLODGroupManager().GetMaximumLODLevel();
}

// Whether a resolution request is pending: the pending request, applied to a screen shrunk for
// the purpose, gives the screen back its size. No request is pending afterwards.
MonoBoolean TakePendingResolutionRequest()
{
    ScreenManager& screen = GetScreenManager();
    screen.SetupScreenManagerEditor(kScriptLevelSurfaceSize / 2, kScriptLevelSurfaceSize / 2);
    screen.SetRequestedResolution();
    const bool pending = screen.GetWidth() == kScriptLevelSurfaceSize;
    screen.SetupScreenManagerEditor(kScriptLevelSurfaceSize, kScriptLevelSurfaceSize);
    return pending;
}

// Player settings as loaded with that stored colour space.
void LoadPlayerSettingsWithColorSpace(int colorSpace)
{
    StoredPlayerSettingsValues values;
    values.colorSpace = colorSpace;
    ReplaceManager(ManagerContext::kPlayerSettings, LoadPlayerSettings(values));
}

#define VEKTU_PROBE_REGISTRAR(member) VEKTU_TEST_PROBE_REGISTRAR(Graphics, GLProbe, member, member)

VEKTU_PROBE_REGISTRAR(NewLevelOnTheDevice)
VEKTU_PROBE_REGISTRAR(NewQualitySettings)
VEKTU_PROBE_REGISTRAR(MakeMaterial)
VEKTU_PROBE_REGISTRAR(SetPass)
VEKTU_PROBE_REGISTRAR(MakeRowTexture)
VEKTU_PROBE_REGISTRAR(MakeColumnTexture)
VEKTU_PROBE_REGISTRAR(UseBuiltinShaders)
VEKTU_PROBE_REGISTRAR(IsDeviceLightOn)
VEKTU_PROBE_REGISTRAR(DeviceAmbient)
VEKTU_PROBE_REGISTRAR(SetMainTexture)
VEKTU_TEST_PROBE_REGISTRAR(Graphics, GLProbe, MakeRenderTexture, MakeUncreatedRenderTexture)
VEKTU_PROBE_REGISTRAR(SetActiveRenderTexture)
VEKTU_PROBE_REGISTRAR(ActiveRenderTexture)
VEKTU_PROBE_REGISTRAR(DeviceMatrix)
VEKTU_PROBE_REGISTRAR(DeviceViewport)
VEKTU_PROBE_REGISTRAR(MatrixStackDepths)
VEKTU_PROBE_REGISTRAR(BeginGLCount)
VEKTU_PROBE_REGISTRAR(GLCount)
VEKTU_PROBE_REGISTRAR(GLTotal)
VEKTU_PROBE_REGISTRAR(EndGLCount)
VEKTU_PROBE_REGISTRAR(LODBias)
VEKTU_PROBE_REGISTRAR(MaximumLODLevel)
VEKTU_PROBE_REGISTRAR(TakePendingResolutionRequest)
VEKTU_PROBE_REGISTRAR(LoadPlayerSettingsWithColorSpace)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kGLProbesRegistrars[] = {
    Register_VektuTests_Graphics_GLProbe_NewLevelOnTheDevice,
    Register_VektuTests_Graphics_GLProbe_NewQualitySettings,
    Register_VektuTests_Graphics_GLProbe_MakeMaterial,
    Register_VektuTests_Graphics_GLProbe_SetPass,
    Register_VektuTests_Graphics_GLProbe_MakeRowTexture,
    Register_VektuTests_Graphics_GLProbe_MakeColumnTexture,
    Register_VektuTests_Graphics_GLProbe_UseBuiltinShaders,
    Register_VektuTests_Graphics_GLProbe_IsDeviceLightOn,
    Register_VektuTests_Graphics_GLProbe_DeviceAmbient,
    Register_VektuTests_Graphics_GLProbe_SetMainTexture,
    Register_VektuTests_Graphics_GLProbe_MakeRenderTexture,
    Register_VektuTests_Graphics_GLProbe_SetActiveRenderTexture,
    Register_VektuTests_Graphics_GLProbe_ActiveRenderTexture,
    Register_VektuTests_Graphics_GLProbe_DeviceMatrix,
    Register_VektuTests_Graphics_GLProbe_DeviceViewport,
    Register_VektuTests_Graphics_GLProbe_MatrixStackDepths,
    Register_VektuTests_Graphics_GLProbe_BeginGLCount,
    Register_VektuTests_Graphics_GLProbe_GLCount,
    Register_VektuTests_Graphics_GLProbe_GLTotal,
    Register_VektuTests_Graphics_GLProbe_EndGLCount,
    Register_VektuTests_Graphics_GLProbe_LODBias,
    Register_VektuTests_Graphics_GLProbe_MaximumLODLevel,
    Register_VektuTests_Graphics_GLProbe_TakePendingResolutionRequest,
    Register_VektuTests_Graphics_GLProbe_LoadPlayerSettingsWithColorSpace,
};
const BindingUnit kGLProbeUnit = {"GLProbes", kGLProbesRegistrars, std::size(kGLProbesRegistrars)};
const ManagedTestBindingUnit gGLProbes(kGLProbeUnit);
} // namespace
