// Native side of VektuEngine.Shader: shader look-up, the global keywords, the levels of detail,
// the global property sheet every material falls back to, and the warm-up. Global values are
// written unconverted; before the shader language has started there is no global sheet and
// those writes do nothing.
#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/Camera/RenderLoops/ShaderWarmup.h"
#include "Runtime/ExportGenerated/Graphics/MaterialBindings.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Turns the script object into the native shader for the instance members below. GetReference
// hands back a reference and not a pointer, so those members have no null case of their own to
// handle.
Shader& Self(MonoObject* self)
{
    return Reference<Shader>(self).GetReference();
}

MonoObject* Shader_CUSTOM_Find(MonoString* name)
{
    // The mapper is reached through a pointer that can be null. In that case the script gets null,
    // the same kind of answer as a look-up without a result, and the name is not even converted.
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr
               ? ObjectToScriptingObjectImpl(mapper->FindShader(MonoStringToCpp(name)))
               : nullptr;
}

MonoObject* Shader_CUSTOM_FindBuiltin(MonoString* name)
{
    // Asks the built-in resources directly, so this look-up works without the script mapper that
    // Find depends on.
    return ObjectToScriptingObjectImpl(GetBuiltinResource<Shader>(MonoStringToCpp(name)));
}

MonoBoolean Shader_Get_Custom_PropIsSupported(MonoObject* self)
{
    return Self(self).IsSupported();
}

// A name beyond the keyword limit gets an index that selects no bit.
void Shader_CUSTOM_EnableKeyword(MonoString* keyword)
{
    // The name becomes a keyword index first, and the index is then switched on in the one global
    // keyword set. The effect is therefore shared by the whole engine and not tied to one shader
    // or material.
    g_ShaderKeywords.Enable(keywords::Create(MonoStringToCpp(keyword).c_str()));
}

void Shader_CUSTOM_DisableKeyword(MonoString* keyword)
{
    // Uses the same name-to-index step as EnableKeyword, so that both act on the same entry for a
    // given name.
    g_ShaderKeywords.Disable(keywords::Create(MonoStringToCpp(keyword).c_str()));
}

int Shader_Get_Custom_PropMaximumLOD(MonoObject* self)
{
    return Self(self).GetMaximumShaderLOD();
}

void Shader_Set_Custom_PropMaximumLOD(MonoObject* self, int lod)
{
    // The level is handed on as it comes; no range is applied at this boundary.
    Self(self).SetMaximumShaderLOD(lod);
}

int Shader_Get_Custom_PropGlobalMaximumLOD()
{
    // The global limit is a static value of Shader, so there is no script object to resolve and no
    // null case. It is separate from the limit each shader holds for itself.
    return Shader::GetGlobalMaximumShaderLOD();
}

void Shader_Set_Custom_PropGlobalMaximumLOD(int lod)
{
    Shader::SetGLobalMaximumShaderLOD(lod);
}

int Shader_Get_Custom_PropRenderQueue(MonoObject* self)
{
    return Self(self).GetRenderQueue();
}

// The colour arrives by pointer, as the matrix does further down, while the float setter takes its
// value directly.
void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(MonoString* name, const ColorRGBAf* color)
{
    // The name is resolved before the sheet is tested, so it goes through MonoStringToProperty
    // even when there is no sheet to write to. The float and matrix setters keep the same order.
    const ShadeForm::FastPropertyName property = MonoStringToProperty(name);
    // The channels are stored as a plain vector in the order r, g, b, a: a colour of (1, 0.5, 0,
    // 1) becomes the vector (1, 0.5, 0, 1).
    if (ShadeForm::PropertySheet* sheet = ShadeForm::g_GlobalProperties)
        sheet->SetVector(property, color->r, color->g, color->b, color->a);
}

void Shader_CUSTOM_SetGlobalFloat(MonoString* name, float value)
{
    const ShadeForm::FastPropertyName property = MonoStringToProperty(name);
    // The sheet pointer is read afresh on each call and not cached, because it is null until the
    // shader language has started.
    if (ShadeForm::PropertySheet* sheet = ShadeForm::g_GlobalProperties)
        sheet->SetFloat(property, value);
}

void Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix(MonoString* name, const Matrix4x4f* matrix)
{
    const ShadeForm::FastPropertyName property = MonoStringToProperty(name);
    // The matrix is passed on by dereferencing the pointer, which happens only when there is a
    // sheet.
    if (ShadeForm::PropertySheet* sheet = ShadeForm::g_GlobalProperties)
        sheet->SetMatrix(property, *matrix);
}

// A null texture is an error here, not a way to clear the global texture.
void Shader_CUSTOM_SetGlobalTexture(MonoString* name, MonoObject* texture)
{
    // Resolved before the name and before the sheet test, so a null texture is an error even at a
    // time when the write itself would do nothing.
    Texture& value = Reference<Texture>(texture).GetReference();
    const ShadeForm::FastPropertyName property = MonoStringToProperty(name);
    // The sheet is given the address of the native texture, not the script object. This call is
    // also what gives the name the texture environment that FindGlobalTexEnv looks for.
    if (ShadeForm::PropertySheet* sheet = ShadeForm::g_GlobalProperties)
        sheet->SetTexture(property, &value);
}

// The global texture environment of the name; reported and null when no global texture of that
// name was set.
ShadeForm::TexEnv* FindGlobalTexEnv(ShadeForm::FastPropertyName property)
{
    // Null has two causes here: there is no sheet yet, or the sheet has no environment under this
    // name.
    ShadeForm::TexEnv* texEnv = ShadeForm::g_GlobalProperties != nullptr
                                    ? ShadeForm::g_GlobalProperties->GetTexEnv(property)
                                    : nullptr;
    // Both causes get the same message, reported here once so that the callers only have to skip
    // their change on null.
    if (texEnv == nullptr)
        ErrorString(Format("No global texture '%s' to change; set one with Shader.SetGlobalTexture "
                           "first",
                           property.GetName()));
    return texEnv;
}

void Shader_CUSTOM_SetGlobalTexGenMode(MonoString* name, int mode)
{
    const ShadeForm::FastPropertyName property = MonoStringToProperty(name);
    // The range has to be tested before the cast to TexGenMode below. Accepted values run from 0
    // to kTexGenCount - 1; kTexGenCount itself is already refused.
    if (mode < 0 || mode >= kTexGenCount)
    {
        ErrorString(Format("Invalid texture generation mode %d", mode));
        // Leaves before the environment is looked up, so a bad mode gives one message and not a
        // second one about a missing texture.
        return;
    }
    // Changes the environment that SetGlobalTexture set up, in place. Without such a texture the
    // call has no effect beyond the reported error.
    if (ShadeForm::TexEnv* texEnv = FindGlobalTexEnv(property))
        texEnv->SetTexGen(static_cast<TexGenMode>(mode));
}

void Shader_CUSTOM_SetGlobalTextureMatrixName(MonoString* name, MonoString* matrixName)
{
    const ShadeForm::FastPropertyName property = MonoStringToProperty(name);
    // Only the name of the matrix is kept in the texture environment. No matrix value is read
    // here, so this call does not check whether a matrix of that name has been set.
    const ShadeForm::FastPropertyName matrix = MonoStringToProperty(matrixName);
    if (ShadeForm::TexEnv* texEnv = FindGlobalTexEnv(property))
        texEnv->SetMatrixName(matrix);
}

int Shader_CUSTOM_PropertyToID(MonoString* name)
{
    // The number is the index inside the same property name that the global setters get from
    // MonoStringToProperty, so it identifies the same property as the string does.
    return MonoStringToProperty(name).index;
}

void Shader_CUSTOM_WarmupAllShaders()
{
    WarmupAllShaders();
}

// Each line ties a script member to its native function and yields the Register_VektuEngine_
// function listed in the table below. The member name must match the script side exactly,
// including the INTERNAL_CALL_ prefix where there is one.
VEKTU_ENGINE_REGISTRAR(Shader, Find, Shader_CUSTOM_Find)
VEKTU_ENGINE_REGISTRAR(Shader, FindBuiltin, Shader_CUSTOM_FindBuiltin)
VEKTU_ENGINE_REGISTRAR(Shader, get_isSupported, Shader_Get_Custom_PropIsSupported)
VEKTU_ENGINE_REGISTRAR(Shader, EnableKeyword, Shader_CUSTOM_EnableKeyword)
VEKTU_ENGINE_REGISTRAR(Shader, DisableKeyword, Shader_CUSTOM_DisableKeyword)
VEKTU_ENGINE_REGISTRAR(Shader, get_maximumLOD, Shader_Get_Custom_PropMaximumLOD)
VEKTU_ENGINE_REGISTRAR(Shader, set_maximumLOD, Shader_Set_Custom_PropMaximumLOD)
VEKTU_ENGINE_REGISTRAR(Shader, get_globalMaximumLOD, Shader_Get_Custom_PropGlobalMaximumLOD)
VEKTU_ENGINE_REGISTRAR(Shader, set_globalMaximumLOD, Shader_Set_Custom_PropGlobalMaximumLOD)
VEKTU_ENGINE_REGISTRAR(Shader, get_renderQueue, Shader_Get_Custom_PropRenderQueue)
VEKTU_ENGINE_REGISTRAR(Shader, INTERNAL_CALL_SetGlobalColor,
                       Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor)
VEKTU_ENGINE_REGISTRAR(Shader, SetGlobalFloat, Shader_CUSTOM_SetGlobalFloat)
VEKTU_ENGINE_REGISTRAR(Shader, INTERNAL_CALL_SetGlobalMatrix,
                       Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix)
VEKTU_ENGINE_REGISTRAR(Shader, SetGlobalTexture, Shader_CUSTOM_SetGlobalTexture)
VEKTU_ENGINE_REGISTRAR(Shader, SetGlobalTexGenMode, Shader_CUSTOM_SetGlobalTexGenMode)
VEKTU_ENGINE_REGISTRAR(Shader, SetGlobalTextureMatrixName, Shader_CUSTOM_SetGlobalTextureMatrixName)
VEKTU_ENGINE_REGISTRAR(Shader, PropertyToID, Shader_CUSTOM_PropertyToID)
VEKTU_ENGINE_REGISTRAR(Shader, WarmupAllShaders, Shader_CUSTOM_WarmupAllShaders)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Shader_Find,
    Register_VektuEngine_Shader_FindBuiltin,
    Register_VektuEngine_Shader_get_isSupported,
    Register_VektuEngine_Shader_EnableKeyword,
    Register_VektuEngine_Shader_DisableKeyword,
    Register_VektuEngine_Shader_get_maximumLOD,
    Register_VektuEngine_Shader_set_maximumLOD,
    Register_VektuEngine_Shader_get_globalMaximumLOD,
    Register_VektuEngine_Shader_set_globalMaximumLOD,
    Register_VektuEngine_Shader_get_renderQueue,
    Register_VektuEngine_Shader_INTERNAL_CALL_SetGlobalColor,
    Register_VektuEngine_Shader_SetGlobalFloat,
    Register_VektuEngine_Shader_INTERNAL_CALL_SetGlobalMatrix,
    Register_VektuEngine_Shader_SetGlobalTexture,
    Register_VektuEngine_Shader_SetGlobalTexGenMode,
    Register_VektuEngine_Shader_SetGlobalTextureMatrixName,
    Register_VektuEngine_Shader_PropertyToID,
    Register_VektuEngine_Shader_WarmupAllShaders,
};
// The number is kept by hand. A new member needs a registrar line above, an entry in the table and
// a higher number here; an entry dropped from the table by accident stops the build.
static_assert(std::size(kRegistrars) == 18, "every internal call of VektuEngine.Shader");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands the whole table over in one step. It stands outside the namespace that holds the table and
// the functions.
VEKTU_BINDING_UNIT(kRegistrars);
