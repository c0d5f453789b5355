// The GUI side of the script component: its OnGUI frame and its control IDs.
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptGUICalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

// Runs one OnGUI pass of a script component and manages the list of GUI control IDs that the pass
// needs. DoGUI starts the script, wraps the event for Mono, begins the GUI frame, invokes the
// method and hands any exception to EndGUI, which decides whether the frame ended normally.
// GetGuiIDList supplies the managed list through a handle kept in m_GUIState, which is made on
// first use and dropped by DeleteGUIState. The result is true only when the script left the event
// marked as used.
bool MonoBehaviour::DoGUI(InputEvent& event, bool layout, bool layoutAtEnd, bool windows,
                          int skinMode)
{
    if (GetInstance() == nullptr || GetMethod(MonoScript::kGUI) == nullptr)
        return false;
    const int instanceID = GetInstanceID();
    DestructionWatch::Guard guard(m_DestructionWatch);
    Start();
    // Start may run script code that destroys this component, so the guard is asked before members
    // are touched again, and the method and instance are fetched only afterwards.
    if (guard.IsDestroyed() || !IsInstanceValid())
        return false;
    MonoMethod* onGUI = GetMethod(MonoScript::kGUI);
    MonoObject* instance = GetInstance();
    MonoObject* idList = GetGuiIDList();
    MonoObject* scriptEvent = CreateMonoInputEvent(event);
    if (onGUI == nullptr || scriptEvent == nullptr)
        return false;

    CallGuiUtilityBeginGUI(scriptEvent, skinMode, instanceID, layout ? 1 : 0, idList);
    MonoObject* exception = nullptr;
    mono_runtime_invoke(onGUI, instance, nullptr, &exception);
    if (!EndGUI(exception, layoutAtEnd, windows, idList))
    {
        LogCallException(exception, instanceID);
        return false;
    }
    return GetMonoInputEventRecord(scriptEvent).type == InputEvent::kUsed;
}

bool MonoBehaviour::EndGUI(MonoObject* exception, bool layoutAtEnd, bool windows,
                           MonoObject* idList)
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    if (exception == nullptr)
    {
        if (common.endGUI != nullptr)
        {
            int layoutType = layoutAtEnd ? 1 : 0;
            int doWindows = windows ? 1 : 0;
            void* arguments[] = {&layoutType, &doWindows, idList};
            CallStaticMonoMethod(common.endGUI, arguments);
        }
        return true;
    }
    // The managed side decides whether this exception is an accepted way to end the frame: a boxed
    // true counts as a normal end. A missing method, a null result or false makes DoGUI log the
    // exception.
    MonoMethod* fromException =
        GetMonoManager().GetStaticMonoMethodDontRequireHack("GUIUtility", "EndGUIFromException");
    if (fromException == nullptr)
        return false;
    void* arguments[] = {exception};
    MonoObject* handled = CallStaticMonoMethod(fromException, arguments);
    return handled != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(handled)) != 0;
}

GUIState& MonoBehaviour::GetGUIState()
{
    if (m_GUIState == nullptr)
        m_GUIState = new GUIState;
    return *m_GUIState;
}

MonoObject* MonoBehaviour::GetGuiIDList()
{
    GUIState& state = GetGUIState();
    // A nonzero handle whose object is gone is freed first, so that the zero test below sees an
    // empty handle and makes a new list.
    if (state.GetIDListHandle() != 0 && GetGuiIDListObject(state) == nullptr)
    {
        FreeMonoGuiIDList(&state);
        char message[1024];
        std::snprintf(message, sizeof(message),
                      "GUI ID List is invalid. Recreating GUI ID List: %s class: %s", GetName(),
                      GetScriptClassName().c_str());
        ErrorStringObjectID(message, GetInstanceID());
    }
    if (state.GetIDListHandle() == 0)
        state.SetIDListHandle(CreateGuiIDList(&state, GetMonoManager().GetCommonClasses().idList));
    return GetGuiIDListObject(state);
}

void MonoBehaviour::DeleteGUIState()
{
    delete m_GUIState;
    m_GUIState = nullptr;
}
