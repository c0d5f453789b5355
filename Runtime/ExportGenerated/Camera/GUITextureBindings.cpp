// Native side of VektuEngine.GUITexture: its colour (which rebuilds its sheet), texture and
// pixel inset, each call resolving the element first.
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Managed code reads and writes three properties of a GUITexture through six entry points. Each
// passes its managed object to Self, which yields a native reference, and then forwards to one
// getter or setter. Colour and inset cross through pointers owned by the caller, while the texture
// crosses as an object. The registrar macros give each function its managed name, and kRegistrars
// gathers them for the closing macro.
GUITexture& Self(MonoObject* self)
{
    return Reference<GUITexture>(self).GetReference();
}

void GUITexture_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    *value = Self(self).GetColor();
}

void GUITexture_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    Self(self).SetColor(*value);
}

MonoObject* GUITexture_Get_Custom_PropTexture(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Self(self).GetTexture());
}

void GUITexture_Set_Custom_PropTexture(MonoObject* self, MonoObject* texture)
{
    // A statement of its own fixes the order: the element is resolved before the texture argument
    // is looked at.
    GUITexture& element = Self(self);
    // GetPtr lets a missing texture through as null, where GetReference would raise.
    element.SetTexture(Reference<Texture>(texture).GetPtr());
}

void GUITexture_CUSTOM_INTERNAL_get_pixelInset(MonoObject* self, Rectf* value)
{
    *value = Self(self).GetPixelInset();
}

void GUITexture_CUSTOM_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* value)
{
    Self(self).SetPixelInset(*value);
}

VEKTU_ENGINE_REGISTRAR(GUITexture, INTERNAL_get_color, GUITexture_CUSTOM_INTERNAL_get_color)
VEKTU_ENGINE_REGISTRAR(GUITexture, INTERNAL_set_color, GUITexture_CUSTOM_INTERNAL_set_color)
VEKTU_ENGINE_REGISTRAR(GUITexture, get_texture, GUITexture_Get_Custom_PropTexture)
VEKTU_ENGINE_REGISTRAR(GUITexture, set_texture, GUITexture_Set_Custom_PropTexture)
VEKTU_ENGINE_REGISTRAR(GUITexture, INTERNAL_get_pixelInset,
                       GUITexture_CUSTOM_INTERNAL_get_pixelInset)
VEKTU_ENGINE_REGISTRAR(GUITexture, INTERNAL_set_pixelInset,
                       GUITexture_CUSTOM_INTERNAL_set_pixelInset)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GUITexture_INTERNAL_get_color,
    Register_VektuEngine_GUITexture_INTERNAL_set_color,
    Register_VektuEngine_GUITexture_get_texture,
    Register_VektuEngine_GUITexture_set_texture,
    Register_VektuEngine_GUITexture_INTERNAL_get_pixelInset,
    Register_VektuEngine_GUITexture_INTERNAL_set_pixelInset,
};
// Only the length is checked: a registrar defined above but left out of the table has to be
// noticed by comparing this number.
static_assert(std::size(kRegistrars) == 6, "every internal call of VektuEngine.GUITexture");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
