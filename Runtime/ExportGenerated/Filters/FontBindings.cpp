// Native side of VektuEngine.Font: its default material, its family names and its glyphs, each
// call resolving the font first (the shared null-object error when it is gone or never was).
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"

#include <iterator>
#include <string>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoObject* Font_Get_Custom_PropMaterial(Reference<Font> self)
{
    Vektu::Material* material = self.GetReference().GetMaterial();
    return ObjectToScriptingObjectImpl(material);
}

// Stored by its instance ID, unresolved.
void Font_Set_Custom_PropMaterial(Reference<Font> self, MonoObject* material)
{
    self.GetReference().SetMaterial(
        PPtr<Vektu::Material>(material != nullptr ? GetScriptingObjectInstanceID(material) : 0));
}

MonoArray* Font_Get_Custom_PropFontNames(Reference<Font> self)
{
    return StringVectorToMono(self.GetReference().GetFontNames());
}

// The names are taken before the font is resolved; null elements are empty names.
void Font_Set_Custom_PropFontNames(MonoObject* self, MonoArray* names)
{
    std::vector<std::string> list;
    const size_t count = names != nullptr ? mono_array_length_safe(names) : 0;
    list.reserve(count);
    for (size_t i = 0; i < count; ++i)
        list.push_back(ScriptingStringToCpp(mono_array_get(names, MonoString*, i)));
    Reference<Font>(self).GetReference().SetFontNames(list);
}

MonoBoolean Font_CUSTOM_HasCharacter(Reference<Font> self, uint16_t character)
{
    return self.GetReference().HasCharacter(character, 0, 0);
}

VEKTU_ENGINE_REGISTRAR(Font, get_material, Font_Get_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(Font, set_material, Font_Set_Custom_PropMaterial)
VEKTU_ENGINE_REGISTRAR(Font, get_fontNames, Font_Get_Custom_PropFontNames)
VEKTU_ENGINE_REGISTRAR(Font, set_fontNames, Font_Set_Custom_PropFontNames)
VEKTU_ENGINE_REGISTRAR(Font, HasCharacter, Font_CUSTOM_HasCharacter)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Font_get_material,  Register_VektuEngine_Font_set_material,
    Register_VektuEngine_Font_get_fontNames, Register_VektuEngine_Font_set_fontNames,
    Register_VektuEngine_Font_HasCharacter,
};
static_assert(std::size(kRegistrars) == 5, "every internal call of VektuEngine.Font");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
