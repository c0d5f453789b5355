// Native side of VektuEngine.Light: every instance member resolves the light first (the shared
// null-object error when it is gone), then its object argument, and calls the light's own setter
// or stores the field. The pixel light count and the light queries touch no light. The colour
// crosses as the bytes of ColorRGBAf.
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"

#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets managed scripts read and change a light, by way of plain functions that take the script's
// twin object and work on the native light behind it. Most properties come from one macro that
// writes a getter, a setter and their two registrars. Colour, cookie, flare and the pixel light
// count are written out by hand. The two queries share one filter and walk the light manager's
// list in the same order, so an array built by the first can later be compared, entry by entry, by
// the second. A function reaches the binding unit only through its registrar in the table at the
// end.
Light& Self(MonoObject* self)
{
    return Reference<Light>(self).GetReference();
}

// The getter and setter arguments are pasted into the bodies as they stand, so they must use the
// local names light and value. The getter sees a const light, the setter a mutable one. Each use
// defines two registrars, and both still have to be added to kRegistrars by hand.
#define VEKTU_DEFINE_LIGHT_PROPERTY(property, Type, getter, setter)                                \
    Type Light_Get_Custom_Prop_##property(MonoObject* self)                                        \
    {                                                                                              \
        const Light& light = Self(self);                                                           \
        return getter;                                                                             \
    }                                                                                              \
    void Light_Set_Custom_Prop_##property(MonoObject* self, Type value)                            \
    {                                                                                              \
        Light& light = Self(self);                                                                 \
        setter;                                                                                    \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Light, get_##property, Light_Get_Custom_Prop_##property)                \
    VEKTU_ENGINE_REGISTRAR(Light, set_##property, Light_Set_Custom_Prop_##property)

// Enum and mask properties cross as int. A culling mask of -1 from a script becomes 0xFFFFFFFF,
// all 32 layers, and reads back as -1. The range setter makes two calls, and its outer parentheses
// keep the comma between them from splitting the macro argument.
VEKTU_DEFINE_LIGHT_PROPERTY(type, int, light.GetType(), light.SetType(value))
VEKTU_DEFINE_LIGHT_PROPERTY(intensity, float, light.GetIntensity(), light.SetIntensity(value))
VEKTU_DEFINE_LIGHT_PROPERTY(shadows, int, light.GetShadowType(), light.SetShadows(value))
// The shadow values are plain stores: the light's consistency check clamps them only when it runs.
VEKTU_DEFINE_LIGHT_PROPERTY(shadowStrength, float, light.GetShadows().m_Strength,
                            light.GetShadows().m_Strength = value)
VEKTU_DEFINE_LIGHT_PROPERTY(shadowBias, float, light.GetShadows().m_Bias,
                            light.GetShadows().m_Bias = value)
VEKTU_DEFINE_LIGHT_PROPERTY(shadowSoftness, float, light.GetShadows().m_Softness,
                            light.GetShadows().m_Softness = value)
VEKTU_DEFINE_LIGHT_PROPERTY(shadowSoftnessFade, float, light.GetShadows().m_SoftnessFade,
                            light.GetShadows().m_SoftnessFade = value)
// Anything not above 0, NaN included, is no range; halo and flare follow through Precalc.
VEKTU_DEFINE_LIGHT_PROPERTY(range, float, light.GetRange(),
                            (light.SetRange(value > 0.0F ? value : 0.0F), light.Precalc()))
VEKTU_DEFINE_LIGHT_PROPERTY(spotAngle, float, light.GetSpotAngle(), light.SetSpotAngle(value))
VEKTU_DEFINE_LIGHT_PROPERTY(renderMode, int, light.GetRenderMode(), light.SetRenderMode(value))
VEKTU_DEFINE_LIGHT_PROPERTY(cullingMask, int, static_cast<int>(light.GetCullingMask()),
                            light.SetCullingMask(static_cast<uint32_t>(value)))

void Light_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    *value = Self(self).GetColor();
}

void Light_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    // The colour is read through the pointer without a null test, so the caller must pass the
    // address of a valid ColorRGBAf.
    Self(self).SetColor(*value);
}

MonoObject* Light_Get_Custom_Prop_cookie(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Self(self).GetCookie());
}

void Light_Set_Custom_Prop_cookie(MonoObject* self, MonoObject* value)
{
    Light& light = Self(self);
    // GetPtr, unlike the GetReference used for the light, lets a missing texture through as a null
    // pointer instead of raising the error.
    light.SetCookie(Reference<Texture>(value).GetPtr());
}

MonoObject* Light_Get_Custom_Prop_flare(MonoObject* self)
{
    // The light holds a reference to the flare, not a bare object, so it goes through ResolveFlare
    // before its twin can be returned.
    return ObjectToScriptingObjectImpl(ResolveFlare(Self(self).GetFlare()));
}

// A flare twin without an engine object, or one whose asset is gone, gives none.
void Light_Set_Custom_Prop_flare(MonoObject* self, MonoObject* value)
{
    Light& light = Self(self);
    // SetFlare takes a PPtr, so the resolved pointer is wrapped first, where SetCookie takes the
    // texture pointer directly.
    light.SetFlare(PPtr<Flare>(Reference<Flare>(value).GetPtr()));
}

// 0 while there is no quality level to read.
int Light_Get_Custom_Prop_pixelLightCount()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The null test has to come first, since the second test reads through the pointer. GetCurrent
    // below is reached only when at least one level exists.
    if (quality == nullptr || quality->GetQualitySettings().empty())
        return 0;
    return quality->GetCurrent().pixelLightCount;
}

void Light_Set_Custom_Prop_pixelLightCount(int count)
{
    // Without quality settings the count is dropped and no error is raised.
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->SetPixelLightCount(count);
}

// Layers outside 0 to 31 have no bit in a mask and match no light.
uint32_t LayerMaskOf(int layer)
{
    // The range test guards the shift, which is undefined for a negative count or one of 32 and
    // above. Layer 5 gives 0x20, layer 31 gives 0x80000000, and both -1 and 32 give 0. The
    // unsigned 1u keeps bit 31 valid.
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

bool IsListedLight(const Light& light, int type, uint32_t mask)
{
    // The type must be equal and the culling mask must contain the layer's bit. With a culling
    // mask of 0x21, layer 5 (0x20) matches and layer 1 (0x02) does not. Both queries rely on this
    // one test, so a change here keeps them in agreement.
    return light.GetType() == type && (light.GetCullingMask() & mask) != 0;
}

// Collects the matching lights in the order of the manager's list. With a layer outside the range
// or no render settings the walk is skipped, and the array is created from an empty list.
MonoArray* Light_CUSTOM_GetLights(int type, int layer)
{
    const uint32_t mask = LayerMaskOf(layer);
    std::vector<Object*> lights;
    RenderSettings* settings = GetRenderSettingsPtr();
    if (mask != 0 && settings != nullptr)
        for (ListNode<Light>& node : settings->GetLightManager().GetAllLights())
        {
            Light* light = node.GetData();
            if (IsListedLight(*light, type, mask))
                lights.push_back(light);
        }
    // The vector holds base Object pointers, so the element type of the managed array is given
    // separately as the Light class.
    return CreateScriptingArrayFromVektuObjects(lights, ClassIDToScriptingType(ClassID(Light)));
}

// Compares each twin's native address, which a destroyed light's twin no longer holds, so a
// destroyed light never matches the one enabled after it.
MonoBoolean Light_CUSTOM_Internal_HoldsLights(MonoArray* held, int type, int layer)
{
    // A null array never counts as held, even when no light matches. An empty array does hold in
    // that case.
    if (held == nullptr)
        return false;
    const size_t count = mono_array_length_safe(held);
    MonoObject* const* twins = ScriptingArrayElements<MonoObject*>(held);
    const uint32_t mask = LayerMaskOf(layer);
    RenderSettings* settings = GetRenderSettingsPtr();
    // Serves both as the number of matches so far and as the index of the next expected twin. With
    // A and B held and a list of A, X, B, where X has another type, A is compared with entry 0, X
    // is skipped, B is compared with entry 1, and the count ends at 2.
    size_t matched = 0;
    if (mask != 0 && settings != nullptr)
        for (ListNode<Light>& node : settings->GetLightManager().GetAllLights())
        {
            Light* light = node.GetData();
            if (!IsListedLight(*light, type, mask))
                continue;
            // The order of these tests matters: the bound is checked before the array is indexed,
            // and the twin is checked for null before its native pointer is read. A further
            // matching light beyond the held ones, or the same lights in another order, ends the
            // walk with false.
            if (matched == count || twins[matched] == nullptr ||
                GetCachedPtrFromScriptingWrapper(twins[matched]) != static_cast<Object*>(light))
                return false;
            ++matched;
        }
    // Catches an array with entries left over, such as two held lights of which only the first
    // still matches. When the walk was skipped, only an empty array passes.
    return matched == count;
}

// These cover the functions written by hand; the macro has already defined registrars for the
// other properties. The second argument is the name being registered, which may differ from that
// of the native function.
VEKTU_ENGINE_REGISTRAR(Light, INTERNAL_get_color, Light_CUSTOM_INTERNAL_get_color)
VEKTU_ENGINE_REGISTRAR(Light, INTERNAL_set_color, Light_CUSTOM_INTERNAL_set_color)
VEKTU_ENGINE_REGISTRAR(Light, get_cookie, Light_Get_Custom_Prop_cookie)
VEKTU_ENGINE_REGISTRAR(Light, set_cookie, Light_Set_Custom_Prop_cookie)
VEKTU_ENGINE_REGISTRAR(Light, get_flare, Light_Get_Custom_Prop_flare)
VEKTU_ENGINE_REGISTRAR(Light, set_flare, Light_Set_Custom_Prop_flare)
VEKTU_ENGINE_REGISTRAR(Light, get_pixelLightCount, Light_Get_Custom_Prop_pixelLightCount)
VEKTU_ENGINE_REGISTRAR(Light, set_pixelLightCount, Light_Set_Custom_Prop_pixelLightCount)
VEKTU_ENGINE_REGISTRAR(Light, GetLights, Light_CUSTOM_GetLights)
VEKTU_ENGINE_REGISTRAR(Light, Internal_HoldsLights, Light_CUSTOM_Internal_HoldsLights)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Light_get_type,
    Register_VektuEngine_Light_set_type,
    Register_VektuEngine_Light_INTERNAL_get_color,
    Register_VektuEngine_Light_INTERNAL_set_color,
    Register_VektuEngine_Light_get_intensity,
    Register_VektuEngine_Light_set_intensity,
    Register_VektuEngine_Light_get_shadows,
    Register_VektuEngine_Light_set_shadows,
    Register_VektuEngine_Light_get_shadowStrength,
    Register_VektuEngine_Light_set_shadowStrength,
    Register_VektuEngine_Light_get_shadowBias,
    Register_VektuEngine_Light_set_shadowBias,
    Register_VektuEngine_Light_get_shadowSoftness,
    Register_VektuEngine_Light_set_shadowSoftness,
    Register_VektuEngine_Light_get_shadowSoftnessFade,
    Register_VektuEngine_Light_set_shadowSoftnessFade,
    Register_VektuEngine_Light_get_range,
    Register_VektuEngine_Light_set_range,
    Register_VektuEngine_Light_get_spotAngle,
    Register_VektuEngine_Light_set_spotAngle,
    Register_VektuEngine_Light_get_cookie,
    Register_VektuEngine_Light_set_cookie,
    Register_VektuEngine_Light_get_flare,
    Register_VektuEngine_Light_set_flare,
    Register_VektuEngine_Light_get_renderMode,
    Register_VektuEngine_Light_set_renderMode,
    Register_VektuEngine_Light_get_cullingMask,
    Register_VektuEngine_Light_set_cullingMask,
    Register_VektuEngine_Light_get_pixelLightCount,
    Register_VektuEngine_Light_set_pixelLightCount,
    Register_VektuEngine_Light_GetLights,
    Register_VektuEngine_Light_Internal_HoldsLights,
};
// Eleven macro properties give 22 entries and the functions written by hand give 10. A new
// property needs two more entries and a count of 34.
static_assert(std::size(kRegistrars) == 32, "every internal call of the light");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes on the table alone, so a registrar defined above but missing from kRegistrars is not
// included.
VEKTU_BINDING_UNIT(kRegistrars);
