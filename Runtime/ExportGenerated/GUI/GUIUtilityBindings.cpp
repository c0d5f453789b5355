// Native sides of VektuEngine.GUIUtility: the GUI manager's state, the input manager's
// text-field flag, the copy buffer and the built-in skin. A script bool crosses as one byte
// (MonoBoolean), non-zero meaning true. Before the GUI manager exists the manager's values read
// as their initial ones and writes are dropped.
#include "PlatformDependent/zIzedoRadiru/CopyBuffer.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The name under which the built-in resources are asked for the skin; it must match the resource's
// name exactly.
const char kBuiltinSkinName[] = "GameSkin/GameSkin.guiskin";
// Gives the size of gSkinSlots only; it is not the range of indices that Internal_LoadSkin
// accepts.
const int kSkinSlotCount = 3;

// The instance IDs of the built-in skins; only slot 0 is ever filled.
int gSkinSlots[kSkinSlotCount];

void GUIUtility_Set_Custom_PropTextFieldInput(MonoBoolean value)
{
    // This flag belongs to the input manager, not the GUI manager; without an input manager the
    // write is dropped.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value != 0);
}

MonoBoolean GUIUtility_Get_Custom_PropTextFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    // The null check comes first and stops the evaluation, so a missing input manager reads as
    // false.
    return input != nullptr && input->GetTextFieldInput();
}

void GUIUtility_CUSTOM_SetKeyboardScriptInstanceID(int instanceID)
{
    // The manager is fetched anew on each call and never cached, so these bindings work as soon as
    // it exists.
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->SetKeyboardScriptInstanceID(instanceID);
}

void GUIUtility_CUSTOM_SetMouseUsed(MonoBoolean used)
{
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->SetMouseUsed(used != 0);
}

MonoBoolean GUIUtility_CUSTOM_GetMouseUsed()
{
    GUIManager* gui = GetGUIManagerPtr();
    // False without a manager, so a value set too early is not remembered and does not appear
    // later.
    return gui != nullptr && gui->GetMouseUsed();
}

MonoBoolean GUIUtility_CUSTOM_CurrentScriptHasKeyboardFocus()
{
    GUIManager* gui = GetGUIManagerPtr();
    // The script does not say which script it is; the manager decides that from its own state.
    return gui != nullptr && gui->CurrentScriptHasKeyboardFocus();
}

int GUIUtility_CUSTOM_GetKeyboardDirection()
{
    GUIManager* gui = GetGUIManagerPtr();
    // 0 stands in for the direction when there is no manager.
    return gui != nullptr ? gui->GetKeyboardDirection() : 0;
}

void GUIUtility_CUSTOM_SetKeyboardDirection(int direction)
{
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->SetKeyboardDirection(direction);
}

void GUIUtility_CUSTOM_SetHasKeyboardControl(MonoBoolean value)
{
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->SetHasKeyboardControl(value != 0);
}

MonoObject* GUIUtility_CUSTOM_GetInGameWindowsIDList()
{
    // Taken from the global GUI state rather than the GUI manager, so it has no null check. The
    // script gets a list object that wraps this state, and calls on the list act on the state
    // itself.
    return GetGuiIDListObject(GetGlobalGUIState().inGameWindows);
}

// Nothing to do on the native side, but it stays registered so that the script's call finds a
// target.
void GUIUtility_CUSTOM_Internal_ExitGUI() {}

void GUIUtility_CUSTOM_UpdateUndoName() {}

// The type argument is not used: every slot holds a skin.
MonoObject* GUIUtility_CUSTOM_Internal_LoadSkin(int index, MonoObject*)
{
    // Other indices give null without touching the slots or the resources.
    if (index != 0)
        return nullptr;
    // The skin is remembered by ID and looked up on each call. An empty slot and a skin destroyed
    // since the last call both come out as null here, and both lead to a new load; a kept pointer
    // would dangle in the second case.
    if (Object::IDToPointer(gSkinSlots[0]) == nullptr)
    {
        Object* skin =
            GetBuiltinResourceManager().GetResource(ClassID(MonoBehaviour), kBuiltinSkinName);
        // A failed load stores 0, which also clears a stale ID, and the next call tries again.
        gSkinSlots[0] = skin != nullptr ? skin->GetInstanceID() : 0;
    }
    if (gSkinSlots[0] == 0)
        return nullptr;
    // Goes from the ID back to the script object, so repeated calls with a living skin do not load
    // it again.
    return ObjectToScriptingObjectImpl(PPtr<Object>(gSkinSlots[0]));
}

void GUIUtility_Set_Custom_PropSystemCopyBuffer(MonoString* text)
{
    // The script string is converted to a C++ string first, so the copy buffer does not depend on
    // the script object afterwards.
    SetCopyBuffer(ScriptingStringToCpp(text));
}

MonoString* GUIUtility_Get_Custom_PropSystemCopyBuffer()
{
    // Every read makes a script string from the buffer's current content; nothing is cached
    // between reads.
    return CreateScriptingString(GetCopyBuffer());
}

void GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent(MonoBoolean ate)
{
    // Write-only for scripts: there is no matching getter among these calls.
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->SetDidGUIWindowsEatLastEvent(ate != 0);
}

// Properties are registered under their accessor names, set_ and get_ as the script compiler
// generates them, so each needs two entries here and two in the table.
VEKTU_ENGINE_REGISTRAR(GUIUtility, set_textFieldInput, GUIUtility_Set_Custom_PropTextFieldInput)
VEKTU_ENGINE_REGISTRAR(GUIUtility, get_textFieldInput, GUIUtility_Get_Custom_PropTextFieldInput)
VEKTU_ENGINE_REGISTRAR(GUIUtility, SetKeyboardScriptInstanceID,
                       GUIUtility_CUSTOM_SetKeyboardScriptInstanceID)
VEKTU_ENGINE_REGISTRAR(GUIUtility, SetMouseUsed, GUIUtility_CUSTOM_SetMouseUsed)
VEKTU_ENGINE_REGISTRAR(GUIUtility, GetMouseUsed, GUIUtility_CUSTOM_GetMouseUsed)
VEKTU_ENGINE_REGISTRAR(GUIUtility, CurrentScriptHasKeyboardFocus,
                       GUIUtility_CUSTOM_CurrentScriptHasKeyboardFocus)
VEKTU_ENGINE_REGISTRAR(GUIUtility, GetKeyboardDirection, GUIUtility_CUSTOM_GetKeyboardDirection)
VEKTU_ENGINE_REGISTRAR(GUIUtility, SetKeyboardDirection, GUIUtility_CUSTOM_SetKeyboardDirection)
VEKTU_ENGINE_REGISTRAR(GUIUtility, SetHasKeyboardControl, GUIUtility_CUSTOM_SetHasKeyboardControl)
VEKTU_ENGINE_REGISTRAR(GUIUtility, GetInGameWindowsIDList, GUIUtility_CUSTOM_GetInGameWindowsIDList)
VEKTU_ENGINE_REGISTRAR(GUIUtility, Internal_ExitGUI, GUIUtility_CUSTOM_Internal_ExitGUI)
VEKTU_ENGINE_REGISTRAR(GUIUtility, Internal_LoadSkin, GUIUtility_CUSTOM_Internal_LoadSkin)
VEKTU_ENGINE_REGISTRAR(GUIUtility, set_systemCopyBuffer, GUIUtility_Set_Custom_PropSystemCopyBuffer)
VEKTU_ENGINE_REGISTRAR(GUIUtility, get_systemCopyBuffer, GUIUtility_Get_Custom_PropSystemCopyBuffer)
VEKTU_ENGINE_REGISTRAR(GUIUtility, SetDidGUIWindowsEatLastEvent,
                       GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent)
VEKTU_ENGINE_REGISTRAR(GUIUtility, UpdateUndoName, GUIUtility_CUSTOM_UpdateUndoName)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GUIUtility_set_textFieldInput,
    Register_VektuEngine_GUIUtility_get_textFieldInput,
    Register_VektuEngine_GUIUtility_SetKeyboardScriptInstanceID,
    Register_VektuEngine_GUIUtility_SetMouseUsed,
    Register_VektuEngine_GUIUtility_GetMouseUsed,
    Register_VektuEngine_GUIUtility_CurrentScriptHasKeyboardFocus,
    Register_VektuEngine_GUIUtility_GetKeyboardDirection,
    Register_VektuEngine_GUIUtility_SetKeyboardDirection,
    Register_VektuEngine_GUIUtility_SetHasKeyboardControl,
    Register_VektuEngine_GUIUtility_GetInGameWindowsIDList,
    Register_VektuEngine_GUIUtility_Internal_ExitGUI,
    Register_VektuEngine_GUIUtility_Internal_LoadSkin,
    Register_VektuEngine_GUIUtility_set_systemCopyBuffer,
    Register_VektuEngine_GUIUtility_get_systemCopyBuffer,
    Register_VektuEngine_GUIUtility_SetDidGUIWindowsEatLastEvent,
    Register_VektuEngine_GUIUtility_UpdateUndoName,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The order of the table follows the registrars above, which makes a missing entry easy to spot
// when a call is added.
VEKTU_BINDING_UNIT(kRegistrars);
