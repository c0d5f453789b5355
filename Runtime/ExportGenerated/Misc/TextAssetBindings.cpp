// Native side of VektuEngine.TextAsset: the asset's content as text or bytes.
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Up to the first zero byte; empty when that is not UTF-8.
MonoString* TextAsset_Get_Custom_PropText(Reference<TextAsset> self)
{
    return MonoStringNew(self.GetReference().GetScript().c_str());
}

MonoArray* TextAsset_Get_Custom_PropBytes(Reference<TextAsset> self)
{
    const TextAsset::ScriptString& script = self.GetReference().GetScript();
    return CreateScriptingArray(reinterpret_cast<const uint8_t*>(script.data()), script.size(),
                                mono_get_byte_class());
}

VEKTU_ENGINE_REGISTRAR(TextAsset, get_text, TextAsset_Get_Custom_PropText)
VEKTU_ENGINE_REGISTRAR(TextAsset, get_bytes, TextAsset_Get_Custom_PropBytes)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TextAsset_get_text,
    Register_VektuEngine_TextAsset_get_bytes,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
