// Native sides of VektuEngine.IDList: the control IDs of the GUIState a list wraps. A list whose
// behaviour is gone has no state, and each call then raises a null-reference error.
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
GUIState& StateOrRaise(MonoObject* self, const char* operation)
{
    GUIState* state = GetGUIStateOfIDList(self);
    if (state == nullptr)
        RaiseNullException("%s accessing GUI state from destroyed monobehaviour", operation);
    return *state;
}

void IDList_CUSTOM_ResetIdx(MonoObject* self)
{
    StateOrRaise(self, "ResetIDx").ResetPosition();
}

int IDList_CUSTOM_CalculateNextFromHintList(MonoObject* self, int hint)
{
    return StateOrRaise(self, "CalculateNextFromHintList").CalculateNextFromHintList(hint);
}

void IDList_CUSTOM_Internal_SkipToControlID(MonoObject* self, int id)
{
    StateOrRaise(self, "SkipToControlID").SkipToControlID(id);
}

VEKTU_ENGINE_REGISTRAR(IDList, ResetIdx, IDList_CUSTOM_ResetIdx)
VEKTU_ENGINE_REGISTRAR(IDList, CalculateNextFromHintList, IDList_CUSTOM_CalculateNextFromHintList)
VEKTU_ENGINE_REGISTRAR(IDList, Internal_SkipToControlID, IDList_CUSTOM_Internal_SkipToControlID)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_IDList_ResetIdx,
    Register_VektuEngine_IDList_CalculateNextFromHintList,
    Register_VektuEngine_IDList_Internal_SkipToControlID,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
