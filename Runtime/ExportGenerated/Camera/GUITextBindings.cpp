// Native side of VektuEngine.GUIText: its text, font, material and layout fields, read and
// written as they are stored (nothing happens until the next draw), each call resolving the text
// first. Alignment and anchor keep their low 16 bits.
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Opens the stored fields of a GUI text to scripts, with a getter and a setter for each field that
// find the text through this helper and pass one value in or out. Most of them are plain copies.
// The material getter is the exception, since reading may replace the stored material with the
// text's own instance. Material and font setters also differ in how they treat a destroyed object:
// one resolves the handle, the other keeps its ID.
GUIText& Self(MonoObject* self)
{
    return Reference<GUIText>(self).GetReference();
}

MonoString* GUIText_Get_Custom_PropText(MonoObject* self)
{
    return MonoStringNew(Self(self).GetText());
}

void GUIText_Set_Custom_PropText(MonoObject* self, MonoString* text)
{
    // Resolved before the text is converted, so that no string is alive if this raises.
    GUIText& element = Self(self);
    element.SetText(ScriptingStringToCpp(text));
}

// The text's own copy of the material it draws with, made on the first read. Without any
// material (not even the built-in font's) there is nothing to copy: null.
MonoObject* GUIText_Get_Custom_PropMaterial(MonoObject* self)
{
    Vektu::Material* material = Self(self).GetMaterial();
    if (material == nullptr)
        return nullptr;
    // The text is passed along as the owner of the instance. The result is the same pointer if the
    // material is already this text's own copy, and a different one if a copy had to be made.
    Vektu::Material* instance =
        Vektu::Material::GetInstantiatedMaterial(material, Self(self), false);
    // Stored only if a copy was made. Without this step the next read would start from the shared
    // material again and make another copy, and changes made through the first would not show on
    // the text.
    if (instance != material)
        Self(self).SetMaterial(instance);
    return ObjectToScriptingObjectImpl(instance);
}

void GUIText_Set_Custom_PropMaterial(MonoObject* self, MonoObject* material)
{
    GUIText& element = Self(self);
    // Read as a pointer, so a null or destroyed material clears the field and does not raise.
    element.SetMaterial(Reference<Vektu::Material>(material).GetPtr());
}

// The result is written to the caller's Vector2f through the pointer, which must be valid. The
// setter below likewise takes an address, so the struct itself is not passed by value either way.
void GUIText_CUSTOM_Internal_GetPixelOffset(MonoObject* self, Vector2f* output)
{
    *output = Self(self).GetPixelOffset();
}

void GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset(MonoObject* self, const Vector2f* value)
{
    Self(self).SetPixelOffset(*value);
}

MonoObject* GUIText_Get_Custom_PropFont(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Self(self).GetFont());
}

// Stored by its instance ID, unresolved.
void GUIText_Set_Custom_PropFont(MonoObject* self, MonoObject* font)
{
    // Null becomes ID 0. A font that has been destroyed still has its ID in the handle, and that
    // ID is stored as it stands, whereas the material setter above would store null.
    const int instanceID = font != nullptr ? GetScriptingObjectInstanceID(font) : 0;
    Self(self).SetFont(PPtr<Font>(instanceID));
}

int GUIText_Get_Custom_PropAlignment(MonoObject* self)
{
    return Self(self).GetAlignment();
}

void GUIText_Set_Custom_PropAlignment(MonoObject* self, int alignment)
{
    // The cast drops the upper half of the number: 65537 is stored as 1, and 40000 as -25536.
    // Values from -32768 to 32767 come back unchanged.
    Self(self).SetAlignment(static_cast<int16_t>(alignment));
}

int GUIText_Get_Custom_PropAnchor(MonoObject* self)
{
    return Self(self).GetAnchor();
}

void GUIText_Set_Custom_PropAnchor(MonoObject* self, int anchor)
{
    // Narrowed in the same way as the alignment, so 65540 is stored as 4.
    Self(self).SetAnchor(static_cast<int16_t>(anchor));
}

float GUIText_Get_Custom_PropLineSpacing(MonoObject* self)
{
    return Self(self).GetLineSpacing();
}

void GUIText_Set_Custom_PropLineSpacing(MonoObject* self, float spacing)
{
    // Passed on as it comes, with no range test at this level. The same goes for tab size, font
    // size and font style below.
    Self(self).SetLineSpacing(spacing);
}

float GUIText_Get_Custom_PropTabSize(MonoObject* self)
{
    return Self(self).GetTabSize();
}

void GUIText_Set_Custom_PropTabSize(MonoObject* self, float size)
{
    Self(self).SetTabSize(size);
}

int GUIText_Get_Custom_PropFontSize(MonoObject* self)
{
    return Self(self).GetFontSize();
}

void GUIText_Set_Custom_PropFontSize(MonoObject* self, int size)
{
    // Unlike alignment and anchor, the size keeps its full int width.
    Self(self).SetFontSize(size);
}

int GUIText_Get_Custom_PropFontStyle(MonoObject* self)
{
    return Self(self).GetFontStyle();
}

void GUIText_Set_Custom_PropFontStyle(MonoObject* self, int style)
{
    Self(self).SetFontStyle(style);
}

// A managed property is two internal calls, so each readable and writable field needs a get_ and a
// set_ line here. The pixel offset goes by Internal_ names instead because its calls work through
// pointers.
VEKTU_ENGINE_REGISTRAR(GUIText, get_text, GUIText_Get_Custom_PropText)
VEKTU_ENGINE_REGISTRAR(GUIText, set_text, GUIText_Set_Custom_PropText)
VEKTU_ENGINE_REGISTRAR(GUIText, get_material, GUIText_Get_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(GUIText, set_material, GUIText_Set_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(GUIText, Internal_GetPixelOffset, GUIText_CUSTOM_Internal_GetPixelOffset)
VEKTU_ENGINE_REGISTRAR(GUIText, INTERNAL_CALL_Internal_SetPixelOffset,
                       GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset)
VEKTU_ENGINE_REGISTRAR(GUIText, get_font, GUIText_Get_Custom_PropFont)
VEKTU_ENGINE_REGISTRAR(GUIText, set_font, GUIText_Set_Custom_PropFont)
VEKTU_ENGINE_REGISTRAR(GUIText, get_alignment, GUIText_Get_Custom_PropAlignment)
VEKTU_ENGINE_REGISTRAR(GUIText, set_alignment, GUIText_Set_Custom_PropAlignment)
VEKTU_ENGINE_REGISTRAR(GUIText, get_anchor, GUIText_Get_Custom_PropAnchor)
VEKTU_ENGINE_REGISTRAR(GUIText, set_anchor, GUIText_Set_Custom_PropAnchor)
VEKTU_ENGINE_REGISTRAR(GUIText, get_lineSpacing, GUIText_Get_Custom_PropLineSpacing)
VEKTU_ENGINE_REGISTRAR(GUIText, set_lineSpacing, GUIText_Set_Custom_PropLineSpacing)
VEKTU_ENGINE_REGISTRAR(GUIText, get_tabSize, GUIText_Get_Custom_PropTabSize)
VEKTU_ENGINE_REGISTRAR(GUIText, set_tabSize, GUIText_Set_Custom_PropTabSize)
VEKTU_ENGINE_REGISTRAR(GUIText, get_fontSize, GUIText_Get_Custom_PropFontSize)
VEKTU_ENGINE_REGISTRAR(GUIText, set_fontSize, GUIText_Set_Custom_PropFontSize)
VEKTU_ENGINE_REGISTRAR(GUIText, get_fontStyle, GUIText_Get_Custom_PropFontStyle)
VEKTU_ENGINE_REGISTRAR(GUIText, set_fontStyle, GUIText_Set_Custom_PropFontStyle)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GUIText_get_text,
    Register_VektuEngine_GUIText_set_text,
    Register_VektuEngine_GUIText_get_material,
    Register_VektuEngine_GUIText_set_material,
    Register_VektuEngine_GUIText_Internal_GetPixelOffset,
    Register_VektuEngine_GUIText_INTERNAL_CALL_Internal_SetPixelOffset,
    Register_VektuEngine_GUIText_get_font,
    Register_VektuEngine_GUIText_set_font,
    Register_VektuEngine_GUIText_get_alignment,
    Register_VektuEngine_GUIText_set_alignment,
    Register_VektuEngine_GUIText_get_anchor,
    Register_VektuEngine_GUIText_set_anchor,
    Register_VektuEngine_GUIText_get_lineSpacing,
    Register_VektuEngine_GUIText_set_lineSpacing,
    Register_VektuEngine_GUIText_get_tabSize,
    Register_VektuEngine_GUIText_set_tabSize,
    Register_VektuEngine_GUIText_get_fontSize,
    Register_VektuEngine_GUIText_set_fontSize,
    Register_VektuEngine_GUIText_get_fontStyle,
    Register_VektuEngine_GUIText_set_fontStyle,
};
// Ten fields with a getter and a setter each make 20. A registrar added above but forgotten in the
// table does not trip this by itself; the number guards the table, so change both together.
static_assert(std::size(kRegistrars) == 20, "every internal call of VektuEngine.GUIText");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Comes after the count check, so a table of the wrong length stops the build and is not handed
// over.
VEKTU_BINDING_UNIT(kRegistrars);
