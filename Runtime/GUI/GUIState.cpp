#include "Runtime/GUI/GUIState.h"

#include "Runtime/Scripting/ScriptingLog.h"

namespace
{
// The IDList's first field, right after the object header: the GUIState it wraps.
GUIState*& NativeStateField(MonoObject* idList)
{
    return *reinterpret_cast<GUIState**>(reinterpret_cast<char*>(idList) + sizeof(MonoObject));
}
} // namespace

GUIState::~GUIState()
{
    FreeMonoGuiIDList(this);
}

// A new control's entry goes in at the position, not at the end: the controls after it in this
// pass then still find their own entries further on, and a second new control of the same hint
// in the same pass cannot find the first one's entry ahead of it.
int GUIState::CalculateNextFromHintList(int hint)
{
    for (size_t index = m_Position; index < m_HintList.size(); ++index)
    {
        if (m_HintList[index].hint != hint)
            continue;
        m_Position = static_cast<uint32_t>(index + 1);
        if (m_HintList[index].id != 0)
            return m_HintList[index].id;
        break;
    }
    const int id = GetGlobalGUIState().nextControlID++;
    m_HintList.insert(m_HintList.begin() + m_Position, Contents{hint, id});
    ++m_Position;
    return id;
}

void GUIState::SkipToControlID(int id)
{
    for (size_t index = m_Position; index < m_HintList.size(); ++index)
    {
        if (m_HintList[index].id == id)
        {
            m_Position = static_cast<uint32_t>(index);
            return;
        }
    }
}

// Never destroyed: its windows' list handle would be released after the runtime is gone.
GlobalGUIState& GetGlobalGUIState()
{
    static GlobalGUIState* const state = new GlobalGUIState;
    return *state;
}

uint32_t CreateGuiIDList(GUIState* state, MonoClass* idListClass)
{
    if (idListClass == nullptr)
        return 0;
    MonoObject* list = mono_object_new(mono_domain_get(), idListClass);
    MonoObject* exception = nullptr;
    if (MonoMethod* constructor = mono_class_get_method_from_name(idListClass, ".ctor", 0))
        mono_runtime_invoke(constructor, list, nullptr, &exception);
    if (exception != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(exception), 0, "");
        return 0;
    }
    NativeStateField(list) = state;
    return mono_gchandle_new(list, 1);
}

void FreeMonoGuiIDList(GUIState* state)
{
    const uint32_t handle = state->GetIDListHandle();
    if (handle == 0)
        return;
    if (MonoObject* list = mono_gchandle_get_target(handle))
        NativeStateField(list) = nullptr;
    mono_gchandle_free(handle);
    state->SetIDListHandle(0);
}

MonoObject* GetGuiIDListObject(const GUIState& state)
{
    return state.GetIDListHandle() != 0 ? mono_gchandle_get_target(state.GetIDListHandle())
                                        : nullptr;
}

GUIState* GetGUIStateOfIDList(MonoObject* idList)
{
    return NativeStateField(idList);
}

void CreateInGameWindowsIDList(MonoClass* idListClass)
{
    GUIState& windows = GetGlobalGUIState().inGameWindows;
    FreeMonoGuiIDList(&windows);
    windows.SetIDListHandle(CreateGuiIDList(&windows, idListClass));
}
