// Native side of VektuEngine.LayerMask: the layer names of the tag manager.
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Translates between layer numbers and layer names for scripts, converting the managed strings and
// leaving the lookup itself to the tag functions.
MonoString* LayerMask_CUSTOM_LayerToName(int layer)
{
    // The cast turns a negative layer into a huge number: -1 becomes the largest unsigned long.
    return CreateScriptingString(LayerToString(static_cast<unsigned long>(layer)));
}

int LayerMask_CUSTOM_NameToLayer(MonoString* layerName)
{
    return StringToLayer(ScriptingStringToCpp(layerName));
}

VEKTU_ENGINE_REGISTRAR(LayerMask, LayerToName, LayerMask_CUSTOM_LayerToName)
VEKTU_ENGINE_REGISTRAR(LayerMask, NameToLayer, LayerMask_CUSTOM_NameToLayer)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_LayerMask_LayerToName,
    Register_VektuEngine_LayerMask_NameToLayer,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
