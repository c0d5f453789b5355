/*
 * Builds script events around native event records and calls the engine assembly's static GUI
 * methods. Cached common classes supply the event class and the two frame-opening methods, while
 * the layout cache method is looked up by name on each call.
 */
#include "Runtime/Mono/ScriptGUICalls.h"

#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

MonoObject* CreateMonoInputEvent(const InputEvent& event)
{
    MonoClass* eventClass = GetMonoManager().GetCommonClasses().event;
    if (eventClass == nullptr)
        return nullptr;
    // A new object's fields are zero: a record whose command name is null, ready for the copy.
    MonoObject* scriptEvent = mono_object_new(mono_domain_get(), eventClass);
    GetMonoInputEventRecord(scriptEvent) = event;
    return scriptEvent;
}

InputEvent& GetMonoInputEventRecord(MonoObject* event)
{
    // Relies on the managed class keeping its fields laid out exactly as InputEvent, starting
    // right after the header.
    return *reinterpret_cast<InputEvent*>(reinterpret_cast<char*>(event) + sizeof(MonoObject));
}

void CallGuiUtilityBeginGUI(MonoObject* event, int skinMode, int instanceID, int useGUILayout,
                            MonoObject* idList)
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    if (common.setBeginGUIArguments != nullptr)
    {
        // Follows the runtime's invoke convention: integers are passed by address, object
        // references as the pointers themselves.
        void* arguments[] = {event, &skinMode, &instanceID, &useGUILayout, idList};
        CallStaticMonoMethod(common.setBeginGUIArguments, arguments);
    }
    if (common.beginGUI != nullptr)
        CallStaticMonoMethod(common.beginGUI, nullptr);
}

void CallGuiLayoutUtilityRemoveLayoutCache(int instanceID)
{
    MonoMethod* remove = GetMonoManager().GetStaticMonoMethodDontRequireHack("GUILayoutUtility",
                                                                             "RemoveLayoutCache");
    if (remove == nullptr)
        return;
    void* arguments[] = {&instanceID};
    CallStaticMonoMethod(remove, arguments);
}
