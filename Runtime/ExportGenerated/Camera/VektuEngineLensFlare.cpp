// Native side of VektuEngine.LensFlare: every member resolves the lens flare (the shared
// null-object error when it is gone) and goes through its setters, which reach the flare manager
// at once while it is registered. A flare twin without an engine object, or whose asset is gone,
// clears the flare. The colour crosses as the bytes of ColorRGBAf.
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
LensFlare& Self(MonoObject* self)
{
    return Reference<LensFlare>(self).GetReference();
}

MonoObject* LensFlare_Get_Custom_Prop_flare(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(ResolveFlare(Self(self).GetFlare()));
}

void LensFlare_Set_Custom_Prop_flare(MonoObject* self, MonoObject* value)
{
    LensFlare& flare = Self(self);
    flare.SetFlare(Reference<Flare>(value).GetPtr());
}

float LensFlare_Get_Custom_Prop_brightness(MonoObject* self)
{
    return Self(self).GetBrightness();
}

void LensFlare_Set_Custom_Prop_brightness(MonoObject* self, float value)
{
    Self(self).SetBrightness(value);
}

void LensFlare_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    *value = Self(self).GetColor();
}

void LensFlare_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    Self(self).SetColor(*value);
}

VEKTU_ENGINE_REGISTRAR(LensFlare, get_flare, LensFlare_Get_Custom_Prop_flare)
VEKTU_ENGINE_REGISTRAR(LensFlare, set_flare, LensFlare_Set_Custom_Prop_flare)
VEKTU_ENGINE_REGISTRAR(LensFlare, get_brightness, LensFlare_Get_Custom_Prop_brightness)
VEKTU_ENGINE_REGISTRAR(LensFlare, set_brightness, LensFlare_Set_Custom_Prop_brightness)
VEKTU_ENGINE_REGISTRAR(LensFlare, INTERNAL_get_color, LensFlare_CUSTOM_INTERNAL_get_color)
VEKTU_ENGINE_REGISTRAR(LensFlare, INTERNAL_set_color, LensFlare_CUSTOM_INTERNAL_set_color)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_LensFlare_get_flare,
    Register_VektuEngine_LensFlare_set_flare,
    Register_VektuEngine_LensFlare_get_brightness,
    Register_VektuEngine_LensFlare_set_brightness,
    Register_VektuEngine_LensFlare_INTERNAL_get_color,
    Register_VektuEngine_LensFlare_INTERNAL_set_color,
};
static_assert(std::size(kRegistrars) == 6, "every internal call of the lens flare");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
