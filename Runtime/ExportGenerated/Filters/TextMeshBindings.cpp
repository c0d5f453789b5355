// Native side of VektuEngine.TextMesh: its text, font and layout, each call resolving the text
// mesh first (the shared null-object error when it is gone). Every setter hands the value to the
// text mesh, which rebuilds only when it changed.
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Carries script reads and writes of a text mesh's properties to the native object, one getter and
// one setter for each property. Control runs from the script call through this helper to a single
// method of the text mesh, and nothing is kept on this side. Text is converted between script and
// native strings, the font is read as an object but written as an ID, and alignment and anchor are
// narrowed to 16 bits on the way in. The other values cross unchanged. The registrars and the
// table at the end make the functions known to the script runtime.
TextMesh& Self(MonoObject* self)
{
    return Reference<TextMesh>(self).GetReference();
}

MonoString* TextMesh_Get_Custom_PropText(MonoObject* self)
{
    // Builds a script string from the native text on each call, so script code that reads the
    // property repeatedly pays for the conversion each time.
    return MonoStringNew(Self(self).GetText());
}

void TextMesh_Set_Custom_PropText(MonoObject* self, MonoString* text)
{
    // Resolved first, so a missing text mesh raises its error before the string is converted.
    TextMesh& textMesh = Self(self);
    textMesh.SetText(ScriptingStringToCpp(text));
}

MonoObject* TextMesh_Get_Custom_PropFont(MonoObject* self)
{
    // Goes through the font object itself and returns its script twin, whereas the setter below
    // deals in the ID alone.
    return ObjectToScriptingObjectImpl(Self(self).GetFont());
}

// Stored by its instance ID, unresolved.
void TextMesh_Set_Custom_PropFont(MonoObject* self, MonoObject* font)
{
    // A null font is stored as ID 0, so clearing the font takes the same path as setting one. The
    // ID lookup is skipped for null.
    Self(self).SetFont(PPtr<Font>(font != nullptr ? GetScriptingObjectInstanceID(font) : 0));
}

int TextMesh_Get_Custom_PropFontSize(MonoObject* self)
{
    return Self(self).GetFontSize();
}

void TextMesh_Set_Custom_PropFontSize(MonoObject* self, int size)
{
    // No range is applied here; the size reaches the text mesh as the script gave it.
    Self(self).SetFontSize(size);
}

int TextMesh_Get_Custom_PropFontStyle(MonoObject* self)
{
    return Self(self).GetFontStyle();
}

void TextMesh_Set_Custom_PropFontStyle(MonoObject* self, int style)
{
    // The style keeps its full int width, unlike alignment and anchor below.
    Self(self).SetFontStyle(style);
}

float TextMesh_Get_Custom_PropOffsetZ(MonoObject* self)
{
    return Self(self).GetOffsetZ();
}

void TextMesh_Set_Custom_PropOffsetZ(MonoObject* self, float offset)
{
    Self(self).SetOffsetZ(offset);
}

int TextMesh_Get_Custom_PropAlignment(MonoObject* self)
{
    return Self(self).GetAlignment();
}

void TextMesh_Set_Custom_PropAlignment(MonoObject* self, int alignment)
{
    // The cast keeps the low 16 bits, so a value must lie between -32768 and 32767 to arrive
    // unchanged: 2 stays 2, while 65537 would become 1.
    Self(self).SetAlignment(static_cast<int16_t>(alignment));
}

int TextMesh_Get_Custom_PropAnchor(MonoObject* self)
{
    return Self(self).GetAnchor();
}

void TextMesh_Set_Custom_PropAnchor(MonoObject* self, int anchor)
{
    // Narrowed in the same way as the alignment, with the same range.
    Self(self).SetAnchor(static_cast<int16_t>(anchor));
}

float TextMesh_Get_Custom_PropCharacterSize(MonoObject* self)
{
    return Self(self).GetCharacterSize();
}

void TextMesh_Set_Custom_PropCharacterSize(MonoObject* self, float size)
{
    Self(self).SetCharacterSize(size);
}

float TextMesh_Get_Custom_PropLineSpacing(MonoObject* self)
{
    return Self(self).GetLineSpacing();
}

void TextMesh_Set_Custom_PropLineSpacing(MonoObject* self, float spacing)
{
    Self(self).SetLineSpacing(spacing);
}

float TextMesh_Get_Custom_PropTabSize(MonoObject* self)
{
    // Tab size is a float, so a fractional width such as 2.5 survives the trip in both directions.
    return Self(self).GetTabSize();
}

void TextMesh_Set_Custom_PropTabSize(MonoObject* self, float size)
{
    Self(self).SetTabSize(size);
}

// The get_ and set_ prefixes are the names .NET gives to property accessors, so the second
// argument must match the script property exactly, including case. A new property needs its two
// registrars here, two lines in the table and a higher count in the assertion.
VEKTU_ENGINE_REGISTRAR(TextMesh, get_text, TextMesh_Get_Custom_PropText)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_text, TextMesh_Set_Custom_PropText)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_font, TextMesh_Get_Custom_PropFont)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_font, TextMesh_Set_Custom_PropFont)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_fontSize, TextMesh_Get_Custom_PropFontSize)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_fontSize, TextMesh_Set_Custom_PropFontSize)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_fontStyle, TextMesh_Get_Custom_PropFontStyle)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_fontStyle, TextMesh_Set_Custom_PropFontStyle)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_offsetZ, TextMesh_Get_Custom_PropOffsetZ)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_offsetZ, TextMesh_Set_Custom_PropOffsetZ)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_alignment, TextMesh_Get_Custom_PropAlignment)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_alignment, TextMesh_Set_Custom_PropAlignment)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_anchor, TextMesh_Get_Custom_PropAnchor)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_anchor, TextMesh_Set_Custom_PropAnchor)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_characterSize, TextMesh_Get_Custom_PropCharacterSize)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_characterSize, TextMesh_Set_Custom_PropCharacterSize)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_lineSpacing, TextMesh_Get_Custom_PropLineSpacing)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_lineSpacing, TextMesh_Set_Custom_PropLineSpacing)
VEKTU_ENGINE_REGISTRAR(TextMesh, get_tabSize, TextMesh_Get_Custom_PropTabSize)
VEKTU_ENGINE_REGISTRAR(TextMesh, set_tabSize, TextMesh_Set_Custom_PropTabSize)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TextMesh_get_text,
    Register_VektuEngine_TextMesh_set_text,
    Register_VektuEngine_TextMesh_get_font,
    Register_VektuEngine_TextMesh_set_font,
    Register_VektuEngine_TextMesh_get_fontSize,
    Register_VektuEngine_TextMesh_set_fontSize,
    Register_VektuEngine_TextMesh_get_fontStyle,
    Register_VektuEngine_TextMesh_set_fontStyle,
    Register_VektuEngine_TextMesh_get_offsetZ,
    Register_VektuEngine_TextMesh_set_offsetZ,
    Register_VektuEngine_TextMesh_get_alignment,
    Register_VektuEngine_TextMesh_set_alignment,
    Register_VektuEngine_TextMesh_get_anchor,
    Register_VektuEngine_TextMesh_set_anchor,
    Register_VektuEngine_TextMesh_get_characterSize,
    Register_VektuEngine_TextMesh_set_characterSize,
    Register_VektuEngine_TextMesh_get_lineSpacing,
    Register_VektuEngine_TextMesh_set_lineSpacing,
    Register_VektuEngine_TextMesh_get_tabSize,
    Register_VektuEngine_TextMesh_set_tabSize,
};
// Ten properties with two accessors each give 20; a forgotten table line fails the build instead
// of leaving a script call without its native side.
static_assert(std::size(kRegistrars) == 20, "every internal call of VektuEngine.TextMesh");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
