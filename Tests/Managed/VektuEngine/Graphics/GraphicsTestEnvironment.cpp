// The script manager of the graphics script tests and the native sides of
// VektuTests.Graphics.GraphicsProbe: a 64 x 64 headless device with what rendering needs around
// it, the console, pixels of the screen, of render textures and of textures drawn into one, the
// two fields of a render buffer, and image files made and read with libpng and libjpeg
// themselves.
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScriptingRenderBuffer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/DecodedPNG.h"
#include "Tests/Support/Runtime/ImageFileWriters.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <vector>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// No current camera, the screen the target and the window the whole surface; reading the
// screen allowed and the global texture settings at their defaults.
MonoBoolean NewLevel()
{
    const bool open = OpenScriptLevelDevice();
    GetScreenManager().SetupScreenManagerEditor(kScriptLevelSurfaceSize, kScriptLevelSurfaceSize);
    GetRenderManager().SetWindowRect(
        Rectf(0.0F, 0.0F, kScriptLevelSurfaceSize, kScriptLevelSurfaceSize));
    GetRenderManager().SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr);
    Texture2D::s_ScreenReadAllowed = true;
    Texture::SetMasterTextureLimit(0, true);
    Texture::SetAnisoLimit(1);
    return open;
}

void SetScreenReadAllowed(MonoBoolean allowed)
{
    Texture2D::s_ScreenReadAllowed = allowed != 0;
}

// The whole target (the screen for null) cleared to the colour; the active target is kept.
void ClearTarget(MonoObject* target, const ColorRGBAf* color)
{
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTexture::SetActive(Reference<RenderTexture>(target).GetPtr());
    GetGfxDevice().Clear(kGfxClearColor, color->GetPtr(), 1.0F, 0);
    RenderTexture::SetActive(previous);
}

ColorRGBA32 ReadPixel(MonoObject* target, int x, int y)
{
    return ReadRenderTexturePixel(Reference<RenderTexture>(target).GetPtr(), x, y);
}

// The device's copy of the texture, drawn point-sampled over a width x height render texture:
// what the texture uploaded.
ColorRGBA32 DrawnPixel(MonoObject* source, int width, int height, int x, int y)
{
    static Vektu::Material* copy = nullptr;
    if (copy == nullptr)
        copy = NewMaterialFromShaderText(kTestCopyShader);
    Texture& texture = Reference<Texture>(source).GetReference();
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(width);
    target->SetHeight(height);
    ImageFilters::Blit(&texture, target, copy, -1, true);
    const ColorRGBA32 pixel = ReadRenderTexturePixel(target, x, y);
    RenderTexture::SetActive(nullptr);
    DestroySingleObject(target);
    return pixel;
}

std::vector<uint8_t> BytesOf(MonoArray* array)
{
    const size_t length = mono_array_length_safe(array);
    const uint8_t* data =
        length != 0 ? reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, 1, 0)) : nullptr;
    return std::vector<uint8_t>(data, data + length);
}

MonoArray* ToScriptBytes(const std::vector<uint8_t>& bytes)
{
    return CreateScriptingArray(bytes.data(), bytes.size(),
                                GetMonoManager().GetCommonClasses().byte);
}

// Pixels row by row from the top of the picture, as RGBA bytes.
std::vector<uint8_t> SamplesOf(MonoArray* pixels, int channels)
{
    std::vector<uint8_t> samples;
    const size_t count = mono_array_length_safe(pixels);
    for (size_t i = 0; i < count; ++i)
    {
        const ColorRGBA32& pixel = mono_array_get(pixels, ColorRGBA32, i);
        const uint8_t rgba[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
        samples.insert(samples.end(), rgba, rgba + channels);
    }
    return samples;
}

MonoArray* WritePNG(int width, int height, MonoArray* pixelsTopFirst)
{
    PNGFileSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = 6; // PNG_COLOR_TYPE_RGB_ALPHA
    spec.rows = SamplesOf(pixelsTopFirst, 4);
    return ToScriptBytes(WritePNGFile(spec));
}

MonoArray* WriteJPEG(int width, int height, MonoArray* pixelsTopFirst)
{
    return ToScriptBytes(WriteJPEGFile(width, height, 3, SamplesOf(pixelsTopFirst, 3)));
}

// Null when libpng cannot read the bytes; else the pixels row by row from the top.
MonoArray* DecodePNGPixels(MonoArray* file, int* width, int* height)
{
    DecodedPNG png;
    if (!DecodePNG(BytesOf(file), &png))
        return nullptr;
    *width = png.width;
    *height = png.height;
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
        {
            const std::vector<uint8_t> s = png.Pixel(x, y);
            pixels.emplace_back(s[0], s[1], s[2], png.channels == 4 ? s[3] : 255);
        }
    return CreateScriptingArray(pixels.data(), pixels.size(),
                                GetMonoManager().GetCommonClasses().color32);
}

MonoObject* BufferTexture(const ScriptingRenderBuffer* buffer)
{
    return buffer->renderTexture;
}

void* BufferHandle(const ScriptingRenderBuffer* buffer)
{
    return buffer->buffer.object;
}

// The device texture bound to the global sheet's texture property; -1 when it has none.
int GlobalTextureID(MonoString* name)
{
    const ShadeForm::FastPropertyName property(ScriptingStringToCpp(name).c_str());
    const ShadeForm::TexEnv* texEnv = ShadeForm::g_GlobalProperties->GetTexEnv(property);
    return texEnv != nullptr ? texEnv->GetTextureID() : -1;
}

MonoBoolean HasIdentityGlobalTextureMatrix(MonoString* name)
{
    const ShadeForm::FastPropertyName property(ScriptingStringToCpp(name).c_str());
    const ShadeForm::TexEnv* texEnv = ShadeForm::g_GlobalProperties->GetTexEnv(property);
    return texEnv != nullptr && texEnv->IsIdentityMatrix();
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Graphics, GraphicsProbe, member, member)

VEKTU_PROBE_REGISTRAR(NewLevel)
VEKTU_PROBE_REGISTRAR(SetScreenReadAllowed)
VEKTU_PROBE_REGISTRAR(ClearTarget)
VEKTU_PROBE_REGISTRAR(ReadPixel)
VEKTU_PROBE_REGISTRAR(DrawnPixel)
VEKTU_PROBE_REGISTRAR(WritePNG)
VEKTU_PROBE_REGISTRAR(WriteJPEG)
VEKTU_PROBE_REGISTRAR(DecodePNGPixels)
VEKTU_PROBE_REGISTRAR(BufferTexture)
VEKTU_PROBE_REGISTRAR(BufferHandle)
VEKTU_PROBE_REGISTRAR(GlobalTextureID)
VEKTU_PROBE_REGISTRAR(HasIdentityGlobalTextureMatrix)
#undef VEKTU_PROBE_REGISTRAR
VEKTU_TEST_PROBE_REGISTRAR(Graphics, GraphicsProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Graphics, GraphicsProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kGraphicsTestEnvironmentRegistrars[] = {
    Register_VektuTests_Graphics_GraphicsProbe_NewLevel,
    Register_VektuTests_Graphics_GraphicsProbe_SetScreenReadAllowed,
    Register_VektuTests_Graphics_GraphicsProbe_ClearTarget,
    Register_VektuTests_Graphics_GraphicsProbe_ReadPixel,
    Register_VektuTests_Graphics_GraphicsProbe_DrawnPixel,
    Register_VektuTests_Graphics_GraphicsProbe_WritePNG,
    Register_VektuTests_Graphics_GraphicsProbe_WriteJPEG,
    Register_VektuTests_Graphics_GraphicsProbe_DecodePNGPixels,
    Register_VektuTests_Graphics_GraphicsProbe_BufferTexture,
    Register_VektuTests_Graphics_GraphicsProbe_BufferHandle,
    Register_VektuTests_Graphics_GraphicsProbe_GlobalTextureID,
    Register_VektuTests_Graphics_GraphicsProbe_HasIdentityGlobalTextureMatrix,
    Register_VektuTests_Graphics_GraphicsProbe_BeginConsole,
    Register_VektuTests_Graphics_GraphicsProbe_EndConsole,
};
const BindingUnit kGraphicsProbeUnit = {"GraphicsProbes", kGraphicsTestEnvironmentRegistrars,
                                        std::size(kGraphicsTestEnvironmentRegistrars)};
const ManagedTestBindingUnit gGraphicsProbes(kGraphicsProbeUnit);
} // namespace
