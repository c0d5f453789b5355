// Native side of the graphics module's script classes: VektuEngine.RenderSettings, whose static
// members read and change the render settings of the level loaded last, values unchecked. Before
// any level has its settings the getters read zero, false or null and the setters do nothing.
// Colours cross as the bytes of ColorRGBAf.
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/Material.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Each use defines a getter, a setter and the two registrars that bind them to the managed get_
// and set_ calls. For fogMode these are RenderSettings_Get_Custom_Prop_fogMode and
// RenderSettings_Set_Custom_Prop_fogMode, bound as get_fogMode and set_fogMode. The settings are
// fetched anew in each call and no pointer is kept, so a script reaches whichever settings are
// current at that moment. Type() is the value without settings: 0 for the numbers and for
// MonoBoolean. The macro does not touch kRegistrars; the table needs its two entries by hand.
#define VEKTU_DEFINE_RENDER_SETTINGS_PROPERTY(property, Type, Getter, Setter)                      \
    Type RenderSettings_Get_Custom_Prop_##property()                                               \
    {                                                                                              \
        const RenderSettings* settings = GetRenderSettingsPtr();                                   \
        return settings != nullptr ? static_cast<Type>(settings->Getter()) : Type();               \
    }                                                                                              \
    void RenderSettings_Set_Custom_Prop_##property(Type value)                                     \
    {                                                                                              \
        if (RenderSettings* settings = GetRenderSettingsPtr())                                     \
            settings->Setter(value);                                                               \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(RenderSettings, get_##property,                                         \
                           RenderSettings_Get_Custom_Prop_##property)                              \
    VEKTU_ENGINE_REGISTRAR(RenderSettings, set_##property,                                         \
                           RenderSettings_Set_Custom_Prop_##property)

// The same pair for a colour, which is a struct and so crosses by pointer instead of by value. The
// getter writes *value on both paths: without settings the script gets 0, 0, 0 with alpha 0 too,
// and never a result left unwritten. The setter reads *value only when there are settings. Neither
// tests the pointer, so the managed side must pass the address of a real colour. The bound names
// carry an INTERNAL_ prefix, as in INTERNAL_get_fogColor, and must match the managed declarations.
#define VEKTU_DEFINE_RENDER_SETTINGS_COLOR(property, Getter, Setter)                               \
    void RenderSettings_CUSTOM_INTERNAL_get_##property(ColorRGBAf* value)                          \
    {                                                                                              \
        const RenderSettings* settings = GetRenderSettingsPtr();                                   \
        *value = settings != nullptr ? settings->Getter() : ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);    \
    }                                                                                              \
    void RenderSettings_CUSTOM_INTERNAL_set_##property(const ColorRGBAf* value)                    \
    {                                                                                              \
        if (RenderSettings* settings = GetRenderSettingsPtr())                                     \
            settings->Setter(*value);                                                              \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(RenderSettings, INTERNAL_get_##property,                                \
                           RenderSettings_CUSTOM_INTERNAL_get_##property)                          \
    VEKTU_ENGINE_REGISTRAR(RenderSettings, INTERNAL_set_##property,                                \
                           RenderSettings_CUSTOM_INTERNAL_set_##property)

// The second argument is the type that crosses to managed code, so it must have the width of the
// managed declaration: MonoBoolean for a bool, int for the fog mode. The getter casts to that
// type, while the setter hands the value on without a cast, so the named engine setter has to
// accept the type as it stands.
VEKTU_DEFINE_RENDER_SETTINGS_PROPERTY(fog, MonoBoolean, GetUseFog, SetUseFog)
VEKTU_DEFINE_RENDER_SETTINGS_PROPERTY(fogMode, int, GetFogMode, SetFogMode)
VEKTU_DEFINE_RENDER_SETTINGS_PROPERTY(fogDensity, float, GetFogDensity, SetFogDensity)
VEKTU_DEFINE_RENDER_SETTINGS_PROPERTY(fogStartDistance, float, GetLinearFogStart, SetLinearFogStart)
VEKTU_DEFINE_RENDER_SETTINGS_PROPERTY(fogEndDistance, float, GetLinearFogEnd, SetLinearFogEnd)
VEKTU_DEFINE_RENDER_SETTINGS_PROPERTY(haloStrength, float, GetHaloStrength, SetHaloStrength)
VEKTU_DEFINE_RENDER_SETTINGS_PROPERTY(flareStrength, float, GetFlareStrength, SetFlareStrength)
VEKTU_DEFINE_RENDER_SETTINGS_COLOR(fogColor, GetFogColor, SetFogColor)
VEKTU_DEFINE_RENDER_SETTINGS_COLOR(ambientLight, GetAmbientLight, SetAmbientLight)

MonoObject* RenderSettings_Get_Custom_Prop_skybox()
{
    // Written out instead of using the macro, because an object has to be turned into its managed
    // twin and a cast would not do that.
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? ObjectToScriptingObjectImpl(settings->GetSkyboxMaterial())
                               : nullptr;
}

// A null value, or one whose material is gone, resolves to a null pointer and is handed on as
// such, so a script can take the skybox away by assigning null.
void RenderSettings_Set_Custom_Prop_skybox(MonoObject* value)
{
    // The material is resolved inside the test, so without settings the argument is not looked at.
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetSkyboxMaterial(Reference<Vektu::Material>(value).GetPtr());
}

// These two lines do for the skybox what the macros do for the other properties: they define the
// Register_ functions that the table below names.
VEKTU_ENGINE_REGISTRAR(RenderSettings, get_skybox, RenderSettings_Get_Custom_Prop_skybox)
VEKTU_ENGINE_REGISTRAR(RenderSettings, set_skybox, RenderSettings_Set_Custom_Prop_skybox)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_RenderSettings_get_fog,
    Register_VektuEngine_RenderSettings_set_fog,
    Register_VektuEngine_RenderSettings_get_fogMode,
    Register_VektuEngine_RenderSettings_set_fogMode,
    Register_VektuEngine_RenderSettings_INTERNAL_get_fogColor,
    Register_VektuEngine_RenderSettings_INTERNAL_set_fogColor,
    Register_VektuEngine_RenderSettings_get_fogDensity,
    Register_VektuEngine_RenderSettings_set_fogDensity,
    Register_VektuEngine_RenderSettings_get_fogStartDistance,
    Register_VektuEngine_RenderSettings_set_fogStartDistance,
    Register_VektuEngine_RenderSettings_get_fogEndDistance,
    Register_VektuEngine_RenderSettings_set_fogEndDistance,
    Register_VektuEngine_RenderSettings_INTERNAL_get_ambientLight,
    Register_VektuEngine_RenderSettings_INTERNAL_set_ambientLight,
    Register_VektuEngine_RenderSettings_get_haloStrength,
    Register_VektuEngine_RenderSettings_set_haloStrength,
    Register_VektuEngine_RenderSettings_get_flareStrength,
    Register_VektuEngine_RenderSettings_set_flareStrength,
    Register_VektuEngine_RenderSettings_get_skybox,
    Register_VektuEngine_RenderSettings_set_skybox,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only the table is handed over here, so a property added above stays unknown to this unit until
// both its registrars are listed in kRegistrars. The order of the entries does not follow that of
// the definitions and carries no meaning in this code.
VEKTU_BINDING_UNIT(kRegistrars);
