/*
 * Feeds input events and repaints to the GUI scripts. QueueEventImmediate stores input;
 * SendQueuedEvents and Repaint hand events to DoGUIEvent, which runs a layout pass, sorts the
 * scripts by the depth they reported there, and then goes front to back for input, stopping at the
 * first taker, or back to front for drawing. Scripts may destroy each other while they run, so the
 * passes carry instance ids and look each behaviour up again before calling it. The windows take
 * their turn at one slot in the depth order.
 */
#include "Runtime/GUI/GUIManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GUI/GUIControlRecord.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptGUICalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/SafeListIterator.h"

#include <algorithm>

namespace
{
GUIManager* gGUIManager = nullptr;

const float kLockedCursorPosition = -10000.0F;
const uint16_t kTabCharacter = 9;
const uint16_t kBackTabCharacter = 25;

const CommonScriptingClasses* GetCommonClassesIfLoaded()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// The GUIUtility method of that slot, when the engine assembly has it; the GUI skips a missing
// one.
void CallGUIUtility(MonoMethod* CommonScriptingClasses::*slot, int* argument)
{
    const CommonScriptingClasses* common = GetCommonClassesIfLoaded();
    if (common == nullptr || common->*slot == nullptr)
        return;
    void* arguments[] = {argument};
    CallStaticMonoMethod(common->*slot, argument != nullptr ? arguments : nullptr);
}

// An id whose object is gone or is no MonoBehaviour gives null, which the passes treat as a script
// to skip.
MonoBehaviour* ResolveBehaviour(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(ClassID(MonoBehaviour))
               ? static_cast<MonoBehaviour*>(object)
               : nullptr;
}

bool AnyLiveBehaviourAfter(const std::vector<int>& collected, size_t index)
{
    for (size_t next = index + 1; next < collected.size(); ++next)
        if (ResolveBehaviour(collected[next]) != nullptr)
            return true;
    return false;
}
} // namespace

void GUIManager::AddGUIScript(ListNode<MonoBehaviour>& node)
{
    m_Behaviours.push_back(node);
}

void GUIManager::QueueEventImmediate(const InputEvent& event)
{
    switch (event.type)
    {
    // A move is not queued; it just updates the event that the next Repaint starts from.
    case InputEvent::kMouseMove:
        m_LastEvent = event;
        return;
    case InputEvent::kIgnore:
        return;
    case InputEvent::kMouseDown:
        // One bit per button: button 1 sets the value 2. Shifting a 32-bit value by a negative
        // count or by 32 and more is undefined, so other buttons leave the mask alone.
        if (event.button >= 0 && event.button < 32)
            m_MouseButtonsDown |= 1U << event.button;
        break;
    case InputEvent::kMouseUp:
        if (event.button >= 0 && event.button < 32)
            m_MouseButtonsDown &= ~(1U << event.button);
        break;
    default:
        break;
    }
    if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp ||
        event.type == InputEvent::kKeyDown)
        ResetCursorFlash();
    m_LastEvent = event;
    m_Events.push_back(event);
}

// Each event leaves the queue before it runs: OnGUI may queue more, and a push could move the
// front of the queue under a record dispatched in place.
void GUIManager::SendQueuedEvents()
{
    while (!m_Events.empty())
    {
        InputEvent event = m_Events.front();
        m_Events.pop_front();
        DoGUIEvent(event, true);
    }
}

void GUIManager::Repaint()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    // The last event supplies the mouse position, so the GUI is drawn for where the mouse last
    // was.
    InputEvent repaint = m_LastEvent;
    repaint.type = InputEvent::kRepaint;
    BeginGUIControlRecord();
    DoGUIEvent(repaint, false);
    EndGUIControlRecord();
}

// Outside a repaint the call has no effect; DoGUIEvent adds the results of mouse-down and mouse-up
// itself.
void GUIManager::SetMouseUsed(bool used)
{
    if (m_Repainting)
        m_MouseUsed = used;
}

// False during the layout pass, since CallGUI is what sets the current behaviour.
bool GUIManager::CurrentScriptHasKeyboardFocus() const
{
    return m_CurrentBehaviour != nullptr &&
           m_CurrentBehaviour->GetInstanceID() == m_KeyboardBehaviour;
}

void GUIManager::ResetCursorFlash()
{
    if (TimeManager* time = GetTimeManagerPtr())
        m_CursorFlashTime = static_cast<float>(time->GetRealtime());
}

void GUIManager::DoGUIEvent(InputEvent& event, bool frontToBack)
{
    Vektu::Component* dialog = GetUserAuthorizationManager().GetAuthorizationDialog();
    if (m_Behaviours.empty() && dialog == nullptr)
    {
        m_MouseUsed = false;
        return;
    }
    if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->GetLockCursor())
        event.mousePosition = Vector2f(kLockedCursorPosition, kLockedCursorPosition);

    // Saved because LayoutPass overwrites the event's type with kLayout.
    const int type = event.type;
    int tabDirection = 0;
    if (type == InputEvent::kKeyDown &&
        (event.character == kTabCharacter || event.character == kBackTabCharacter))
    {
        // The direction follows the shift key, not the character: character 25 without shift still
        // counts as forward.
        tabDirection = (event.modifiers & InputEvent::kShift) != 0 ? -1 : 1;
        CallGUIUtility(&CommonScriptingClasses::beginTabControlSearch, nullptr);
    }

    // The permission dialog is modal: while it shows, it alone gets the GUI's events.
    std::vector<int> collected;
    if (dialog != nullptr)
        collected.push_back(dialog->GetInstanceID());
    else
        collected = CollectLayoutBehaviours(event);
    if (collected.empty())
        return;

    LayoutPass(event, collected);
    // A lower depth is nearer the front. The sort is stable, so scripts of equal depth keep the
    // order of collection: the earlier one gets input first and is drawn last, on top.
    std::stable_sort(m_SortedScripts.begin(), m_SortedScripts.end(),
                     [](const SortedScript& a, const SortedScript& b)
                     { return a.depth < b.depth; });
    const bool keyboardBehaviourSorted =
        std::any_of(m_SortedScripts.begin(), m_SortedScripts.end(),
                    [this](const SortedScript& s) { return s.instanceID == m_KeyboardBehaviour; });
    // The keyboard passes to the front-most script when its holder is gone or was not laid out; 0
    // means none.
    if (!keyboardBehaviourSorted)
        m_KeyboardBehaviour = m_SortedScripts.empty() ? 0 : m_SortedScripts.front().instanceID;
    event.type = type;

    bool used = false;
    if (frontToBack)
    {
        used = DispatchFrontToBack(event);
        // A press that nothing used sets the keyboard control to 0.
        if (type == InputEvent::kMouseDown && !used)
        {
            int none = 0;
            CallGUIUtility(&CommonScriptingClasses::internal_SetKeyboardControl, &none);
        }
        if (type == InputEvent::kMouseDown || type == InputEvent::kMouseUp)
            m_MouseUsed = m_MouseUsed || used;
    }
    else
        RepaintBackToFront(event);

    if (tabDirection != 0 && !used)
        CallGUIUtility(&CommonScriptingClasses::endTabControlSearch, &tabDirection);
}

// Does more than collect: a behaviour without layout gets the real event here, outside the depth
// order and the windows' handling, and its result does not stop the others.
std::vector<int> GUIManager::CollectLayoutBehaviours(InputEvent& event)
{
    std::vector<int> collected;
    for (SafeListIterator<MonoBehaviour> node(m_Behaviours); node.Next();)
    {
        MonoBehaviour* behaviour = node->GetData();
        if (behaviour->GetUseGUILayout())
        {
            collected.push_back(behaviour->GetInstanceID());
            continue;
        }
        m_CurrentDepth = 1;
        m_HasKeyboardControl = false;
        behaviour->DoGUI(event, false, false, false, 0);
    }
    return collected;
}

// The behaviour whose layout pass ends with the windows' layout is the last one still alive: a
// collected behaviour destroyed before its turn must not take the windows' layout with it.
void GUIManager::LayoutPass(InputEvent& event, const std::vector<int>& collected)
{
    event.type = InputEvent::kLayout;
    BeginWindows(event, 0, 0);
    m_SortedScripts.clear();
    for (size_t index = 0; index < collected.size(); ++index)
    {
        MonoBehaviour* behaviour = ResolveBehaviour(collected[index]);
        if (behaviour == nullptr)
            continue;
        m_CurrentDepth = 1;
        m_HasKeyboardControl = false;
        // With ids 4, 7 and 9 collected and 9 already destroyed, 7 counts as last.
        const bool last = !AnyLiveBehaviourAfter(collected, index);
        // Taken before the call, as the behaviour may be destroyed in its own OnGUI and must not
        // be touched afterwards.
        const int instanceID = behaviour->GetInstanceID();
        behaviour->DoGUI(event, true, true, last, 0);
        if (ResolveBehaviour(instanceID) == nullptr)
            continue;
        // Depth and keyboard flag are read after DoGUI, as the script may change them from the
        // defaults set above.
        m_SortedScripts.push_back(
            SortedScript{m_CurrentDepth, behaviour, m_HasKeyboardControl, instanceID});
    }
}

// The windows take the event just before the first behaviour deeper than 0 (or the last one),
// and the first behaviour visited after them ends their pass; a behaviour destroyed since the
// layout pass hands that on to the next one visited.
bool GUIManager::DispatchFrontToBack(InputEvent& event)
{
    // A copy, since script code runs inside the loop and a nested event would rebuild the member.
    const std::vector<SortedScript> sorted = m_SortedScripts;
    // For depths -1, 0, 1 and 2 the slot is index 2; for -2 and 0 it stays at the last, index 1.
    // With no scripts the subtraction wraps, but neither loop runs and the result is false.
    size_t windowsBefore = sorted.size() - 1;
    for (size_t index = 0; index < sorted.size(); ++index)
    {
        if (sorted[index].depth > 0)
        {
            windowsBefore = index;
            break;
        }
    }
    bool windowsDue = false;
    for (size_t index = 0; index < sorted.size(); ++index)
    {
        if (index == windowsBefore)
        {
            // A window that uses the event hides it from this script and those behind it.
            if (BeginWindows(event, 0, 0))
                return true;
            windowsDue = true;
        }
        if (ResolveBehaviour(sorted[index].instanceID) == nullptr)
            continue;
        const bool windows = windowsDue;
        windowsDue = false;
        if (CallGUI(sorted[index], event, windows))
            return true;
    }
    return false;
}

// The windows are drawn by the first behaviour visited at or after their slot: the front-most
// one, or the one whose front neighbour has depth 0 or below. A destroyed behaviour passes the
// slot on to the next one visited.
void GUIManager::RepaintBackToFront(InputEvent& event)
{
    const std::vector<SortedScript> sorted = m_SortedScripts;
    m_Repainting = true;
    m_MouseUsed = false;
    BeginWindows(event, 0, 0);
    bool windowsDue = false;
    bool windowsDrawn = false;
    for (size_t index = sorted.size(); index-- > 0;)
    {
        // Finds the same slot as DispatchFrontToBack, from the other end. For depths -1, 0, 1 and
        // 2, index 3 has a front neighbour of depth 1 and is passed over, while index 2 has one of
        // depth 0 and draws the windows.
        windowsDue = !windowsDrawn && (windowsDue || index == 0 || sorted[index - 1].depth <= 0);
        if (ResolveBehaviour(sorted[index].instanceID) == nullptr)
            continue;
        CallGUI(sorted[index], event, windowsDue);
        windowsDrawn = windowsDrawn || windowsDue;
        windowsDue = false;
    }
    m_Repainting = false;
}

bool GUIManager::BeginWindows(InputEvent& event, int skinMode, int windowListKey)
{
    const CommonScriptingClasses* common = GetCommonClassesIfLoaded();
    if (common == nullptr || common->beginWindows == nullptr)
        return false;
    MonoObject* scriptEvent = CreateMonoInputEvent(event);
    if (scriptEvent == nullptr)
        return false;
    m_WindowsAteLastEvent = false;
    MonoObject* idList = GetGuiIDListObject(GetGlobalGUIState().inGameWindows);
    CallGuiUtilityBeginGUI(scriptEvent, skinMode, 0, 1, idList);
    void* arguments[] = {&skinMode, idList, &windowListKey};
    CallStaticMonoMethod(common->beginWindows, arguments);
    // The scripts work on their event object, so the result is read back from it.
    return GetMonoInputEventRecord(scriptEvent).type == InputEvent::kUsed;
}

// A behaviour destroyed since the layout pass is skipped.
bool GUIManager::CallGUI(const SortedScript& entry, InputEvent& event, bool windows)
{
    MonoBehaviour* behaviour = ResolveBehaviour(entry.instanceID);
    if (behaviour == nullptr)
        return false;
    m_CurrentBehaviour = behaviour;
    const bool used = behaviour->DoGUI(event, true, true, windows, 0);
    // Cleared so that CurrentScriptHasKeyboardFocus is false between scripts.
    m_CurrentBehaviour = nullptr;
    return used;
}

void InitGUIManager()
{
    if (gGUIManager == nullptr)
        gGUIManager = new GUIManager;
}

void CleanupGUIManager()
{
    delete gGUIManager;
    gGUIManager = nullptr;
}

// Valid between InitGUIManager and CleanupGUIManager; elsewhere the pointer is null, and
// GetGUIManagerPtr is the one to ask.
GUIManager& GetGUIManager()
{
    return *gGUIManager;
}

GUIManager* GetGUIManagerPtr()
{
    return gGUIManager;
}
