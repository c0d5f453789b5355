// Native sides of VektuTests.Graphics.MaterialProbe: for the material and shader tests (on the
// device GraphicsProbe.NewLevel opens) what scripts cannot read (the current script pass, natively
// interned property names, property blocks and the copies renderers keep, the global shader state,
// pixels of a quad drawn with the current pass) or make (built-in and named shaders, render
// textures).
#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/ExportGenerated/Graphics/MaterialBindings.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Managed/VektuEngine/Graphics/RenderTextureProbe.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ShaderNameMapForTests.h"

#include <string>
#include <vector>

namespace
{
void SetSoftVegetation(MonoBoolean enabled)
{
    GetQualitySettings().SetSoftVegetation(enabled != 0);
}

// The name interned from its UTF-8 text, as native code interns it.
int NativePropertyIndex(MonoString* name)
{
    return ShadeForm::FastPropertyName(MonoStringToCpp(name).c_str()).index;
}

float NativeFloat(MonoObject* material, MonoString* name)
{
    return Reference<Vektu::Material>(material).GetReference().GetFloat(
        ShadeForm::FastPropertyName(MonoStringToCpp(name).c_str()));
}

MonoObject* CurrentPassShader()
{
    return ObjectToScriptingObjectImpl(static_cast<Shader*>(s_CurrentShader));
}

MonoBoolean HasCurrentPassChannels()
{
    return s_CurrentChannels != nullptr;
}

// "name rows x cols: values" per entry, entries joined by "; ".
std::string Describe(const MaterialPropertyBlock& block)
{
    std::string text;
    for (const MaterialPropertyBlock::Property& property : block.GetProperties())
    {
        if (!text.empty())
            text += "; ";
        text += Format("%s %dx%d:", property.name.GetName(), property.rows, property.cols);
        const float* values = block.GetValues(property);
        for (uint32_t i = 0; i < property.rows * property.cols * property.arraySize; ++i)
            text += Format(" %g", values[i]);
    }
    return text;
}

MonoString* DescribeBlock(MonoObject* block)
{
    const MonoMaterialPropertyBlock* native = GetMonoMaterialPropertyBlock(block);
    return MonoStringNew(native != nullptr ? Describe(*native) : "released");
}

// What the renderer binding does with a block it is given: the renderer keeps a copy.
void GiveBlockToRenderer(MonoObject* renderer, MonoObject* block)
{
    Reference<Renderer>(renderer).GetReference().SetPropertyBlock(
        *GetMonoMaterialPropertyBlock(block));
}

MonoString* DescribeRendererBlock(MonoObject* renderer)
{
    return MonoStringNew(Describe(Reference<Renderer>(renderer).GetReference().GetPropertyBlock()));
}

// A second holder of the block, as a native user that keeps it would be.
std::vector<MonoMaterialPropertyBlock*>& RetainedBlocks()
{
    static std::vector<MonoMaterialPropertyBlock*> blocks;
    return blocks;
}

void KeepBlock(MonoObject* block)
{
    MonoMaterialPropertyBlock* native = GetMonoMaterialPropertyBlock(block);
    native->Retain();
    RetainedBlocks().push_back(native);
}

// The kept blocks described, then released.
MonoString* DescribeAndReleaseKeptBlocks()
{
    std::string text;
    for (MonoMaterialPropertyBlock* block : RetainedBlocks())
    {
        text += Describe(*block) + "|";
        block->Release();
    }
    RetainedBlocks().clear();
    return MonoStringNew(text);
}

// --- global shader state ----------------------------------------------------------------------
int64_t KeywordMask()
{
    return static_cast<int64_t>(g_ShaderKeywords.GetMask());
}

float GlobalFloat(MonoString* name)
{
    return ShadeForm::g_GlobalProperties->GetFloat(MonoStringToProperty(name));
}

Vector4f GlobalVector(MonoString* name)
{
    return ShadeForm::g_GlobalProperties->GetVector(MonoStringToProperty(name));
}

Matrix4x4f GlobalMatrix(MonoString* name)
{
    const Matrix4x4f* matrix = ShadeForm::g_GlobalProperties->GetMatrix(MonoStringToProperty(name));
    return matrix != nullptr ? *matrix : Matrix4x4f::identity;
}

const ShadeForm::TexEnv* GlobalTexEnv(MonoString* name)
{
    return ShadeForm::g_GlobalProperties->GetTexEnv(MonoStringToProperty(name));
}

// -1 without a global texture of that name.
int GlobalTexGen(MonoString* name)
{
    const ShadeForm::TexEnv* texEnv = GlobalTexEnv(name);
    return texEnv != nullptr ? texEnv->GetTexGen() : -1;
}

// "identity", or the name of the matrix property the texture's matrix comes from; "none"
// without a global texture of that name.
MonoString* GlobalTexMatrix(MonoString* name)
{
    const ShadeForm::TexEnv* texEnv = GlobalTexEnv(name);
    if (texEnv == nullptr)
        return MonoStringNew("none");
    if (texEnv->IsIdentityMatrix())
        return MonoStringNew("identity");
    return MonoStringNew(texEnv->GetMatrix().var.GetName());
}

int MaterialGlobalTextureID(MonoString* name)
{
    const ShadeForm::TexEnv* texEnv = GlobalTexEnv(name);
    return texEnv != nullptr ? texEnv->GetTextureID() : 0;
}

int TextureID(MonoObject* texture)
{
    return Reference<Texture>(texture).GetReference().GetTextureID();
}

// A fresh frame in pixel space, cleared to black.
void BeginPixelFrame()
{
    HeadlessGfxDevice::GetCurrent()->SetUpPixelSpace();
}

// A quad over the whole surface drawn with the current device state, then the pixel at its
// centre.
ColorRGBA32 DrawQuadAndReadCentre()
{
    GfxDevice& device = GetGfxDevice();
    HeadlessGfxDevice& headless = *HeadlessGfxDevice::GetCurrent();
    const float size = static_cast<float>(headless.GetWidth());
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateVertex(0.0F, 0.0F, 0.0F);
    device.ImmediateVertex(0.0F, size, 0.0F);
    device.ImmediateVertex(size, size, 0.0F);
    device.ImmediateVertex(size, 0.0F, 0.0F);
    device.ImmediateEnd();
    return headless.ReadPixel(32, 32);
}

// The sub-shader the vertex-lit path draws with.
int ActiveSubShader(MonoObject* shader)
{
    return Reference<Shader>(shader).GetReference().GetShadeFormShader()->GetActiveSubShaderIndex(
        ShadeForm::kPathVertexLitIndex);
}

// --- finding shaders ---------------------------------------------------------------------------
BuiltinShadersForTests*& BuiltinShaders()
{
    static BuiltinShadersForTests* shaders = nullptr;
    return shaders;
}

MonoObject* AddBuiltinShader(MonoString* resourceName, MonoString* text)
{
    if (BuiltinShaders() == nullptr)
        BuiltinShaders() = new BuiltinShadersForTests();
    return ObjectToScriptingObjectImpl(
        &BuiltinShaders()->Add(MonoStringToCpp(resourceName), MonoStringToCpp(text)));
}

void DropBuiltinShaders()
{
    delete BuiltinShaders();
    BuiltinShaders() = nullptr;
}

// Lists the shader under the name in the shader name map, as the main data file gives it.
void MapShaderName(MonoObject* shader, MonoString* name)
{
    MapShaderNameForTests(Reference<Shader>(shader).GetReference(), MonoStringToCpp(name));
}

void ForgetCurrentPass()
{
    s_CurrentShader = PPtr<Shader>();
    s_CurrentChannels = nullptr;
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Graphics, MaterialProbe, member, member)

VEKTU_PROBE_REGISTRAR(SetSoftVegetation)
VEKTU_PROBE_REGISTRAR(NativePropertyIndex)
VEKTU_PROBE_REGISTRAR(NativeFloat)
VEKTU_PROBE_REGISTRAR(CurrentPassShader)
VEKTU_PROBE_REGISTRAR(HasCurrentPassChannels)
VEKTU_PROBE_REGISTRAR(ForgetCurrentPass)
VEKTU_PROBE_REGISTRAR(KeywordMask)
VEKTU_PROBE_REGISTRAR(GlobalFloat)
VEKTU_PROBE_REGISTRAR(GlobalVector)
VEKTU_PROBE_REGISTRAR(GlobalMatrix)
VEKTU_PROBE_REGISTRAR(GlobalTexGen)
VEKTU_PROBE_REGISTRAR(GlobalTexMatrix)
VEKTU_TEST_PROBE_REGISTRAR(Graphics, MaterialProbe, GlobalTextureID, MaterialGlobalTextureID)
VEKTU_PROBE_REGISTRAR(TextureID)
VEKTU_TEST_PROBE_REGISTRAR(Graphics, MaterialProbe, MakeRenderTexture, MakeUncreatedRenderTexture)
VEKTU_PROBE_REGISTRAR(BeginPixelFrame)
VEKTU_PROBE_REGISTRAR(DrawQuadAndReadCentre)
VEKTU_PROBE_REGISTRAR(ActiveSubShader)
VEKTU_PROBE_REGISTRAR(AddBuiltinShader)
VEKTU_PROBE_REGISTRAR(DropBuiltinShaders)
VEKTU_PROBE_REGISTRAR(MapShaderName)
VEKTU_PROBE_REGISTRAR(DescribeBlock)
VEKTU_PROBE_REGISTRAR(GiveBlockToRenderer)
VEKTU_PROBE_REGISTRAR(DescribeRendererBlock)
VEKTU_PROBE_REGISTRAR(KeepBlock)
VEKTU_PROBE_REGISTRAR(DescribeAndReleaseKeptBlocks)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kMaterialProbesRegistrars[] = {
    Register_VektuTests_Graphics_MaterialProbe_SetSoftVegetation,
    Register_VektuTests_Graphics_MaterialProbe_NativePropertyIndex,
    Register_VektuTests_Graphics_MaterialProbe_NativeFloat,
    Register_VektuTests_Graphics_MaterialProbe_CurrentPassShader,
    Register_VektuTests_Graphics_MaterialProbe_HasCurrentPassChannels,
    Register_VektuTests_Graphics_MaterialProbe_ForgetCurrentPass,
    Register_VektuTests_Graphics_MaterialProbe_KeywordMask,
    Register_VektuTests_Graphics_MaterialProbe_GlobalFloat,
    Register_VektuTests_Graphics_MaterialProbe_GlobalVector,
    Register_VektuTests_Graphics_MaterialProbe_GlobalMatrix,
    Register_VektuTests_Graphics_MaterialProbe_GlobalTexGen,
    Register_VektuTests_Graphics_MaterialProbe_GlobalTexMatrix,
    Register_VektuTests_Graphics_MaterialProbe_GlobalTextureID,
    Register_VektuTests_Graphics_MaterialProbe_TextureID,
    Register_VektuTests_Graphics_MaterialProbe_MakeRenderTexture,
    Register_VektuTests_Graphics_MaterialProbe_BeginPixelFrame,
    Register_VektuTests_Graphics_MaterialProbe_DrawQuadAndReadCentre,
    Register_VektuTests_Graphics_MaterialProbe_ActiveSubShader,
    Register_VektuTests_Graphics_MaterialProbe_AddBuiltinShader,
    Register_VektuTests_Graphics_MaterialProbe_DropBuiltinShaders,
    Register_VektuTests_Graphics_MaterialProbe_MapShaderName,
    Register_VektuTests_Graphics_MaterialProbe_DescribeBlock,
    Register_VektuTests_Graphics_MaterialProbe_GiveBlockToRenderer,
    Register_VektuTests_Graphics_MaterialProbe_DescribeRendererBlock,
    Register_VektuTests_Graphics_MaterialProbe_KeepBlock,
    Register_VektuTests_Graphics_MaterialProbe_DescribeAndReleaseKeptBlocks,
};
const BindingUnit kMaterialProbeUnit = {"MaterialProbes", kMaterialProbesRegistrars,
                                        std::size(kMaterialProbesRegistrars)};
const ManagedTestBindingUnit gMaterialProbes(kMaterialProbeUnit);
} // namespace
