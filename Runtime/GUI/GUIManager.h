#pragma once

#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <deque>
#include <vector>

class MonoBehaviour;

// The one dispatcher of the immediate-mode GUI: the registry of enabled behaviours whose script
// has OnGUI, the queue of input events, and the per-event state scripts read back (depth, mouse
// use, the keyboard behaviour, the cursor flash time). SendQueuedEvents runs every queued event
// through the behaviours front to back and stops at the first that uses it; Repaint runs one
// repaint event back to front. Behaviours with automatic layout get a layout pass first and are
// sorted by GUI.depth (stable, lower is nearer); the in-game windows take their slot at depth 0.
// A behaviour without automatic layout is called at once, in registry order, for every event.
// Behaviours may leave the registry or be destroyed from inside OnGUI, and events queued while
// the queue is dispatched are dispatched in the same call. Main thread only.
class GUIManager
{
public:
    // The behaviour is found again by its instance ID before every call: OnGUI code may destroy
    // any behaviour.
    struct SortedScript
    {
        int depth;
        MonoBehaviour* behaviour;
        bool hasKeyboardControl;
        int instanceID;
    };

    GUIManager() = default;
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Joins the registry; the node leaves it when it is unlinked.
    void AddGUIScript(ListNode<MonoBehaviour>& node);

    void QueueEvent(const InputEvent& event) { QueueEventImmediate(event); }
    // Mouse moves only become the repaint template, Ignore events are dropped; mouse downs and
    // ups follow the buttons, and downs, ups and key downs restart the cursor flash.
    void QueueEventImmediate(const InputEvent& event);
    void SendQueuedEvents();
    // Clears the text-field-input flag, then runs a repaint made from the last queued event.
    void Repaint();
    const std::deque<InputEvent>& GetQueuedEvents() const { return m_Events; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }

    // --- state the bindings read and write ---------------------------------------------------
    int GetCurrentDepth() const { return m_CurrentDepth; }
    void SetCurrentDepth(int depth) { m_CurrentDepth = depth; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    // Stored only while a repaint walks the behaviours.
    void SetMouseUsed(bool used);
    bool GetDidGUIWindowsEatLastEvent() const { return m_WindowsAteLastEvent; }
    void SetDidGUIWindowsEatLastEvent(bool ate) { m_WindowsAteLastEvent = ate; }
    int GetKeyboardScriptInstanceID() const { return m_KeyboardBehaviour; }
    void SetKeyboardScriptInstanceID(int instanceID) { m_KeyboardBehaviour = instanceID; }
    bool CurrentScriptHasKeyboardFocus() const;
    int GetKeyboardDirection() const { return m_KeyboardDirection; }
    void SetKeyboardDirection(int direction) { m_KeyboardDirection = direction; }
    // Marks the behaviour being laid out; the mark becomes true whatever the argument.
    void SetHasKeyboardControl(bool) { m_HasKeyboardControl = true; }
    bool AnyMouseButtonsDown() const { return m_MouseButtonsDown != 0; }
    float GetCursorFlashTime() const { return m_CursorFlashTime; }
    // The time manager's real time becomes the cursor flash time.
    void ResetCursorFlash();
    const std::vector<SortedScript>& GetSortedScripts() const { return m_SortedScripts; }

private:
    typedef List<ListNode<MonoBehaviour>> BehaviourList;

    void DoGUIEvent(InputEvent& event, bool frontToBack);
    // Calls the behaviours without automatic layout at once and answers the instance IDs of the
    // others, in registry order.
    std::vector<int> CollectLayoutBehaviours(InputEvent& event);
    void LayoutPass(InputEvent& event, const std::vector<int>& collected);
    bool DispatchFrontToBack(InputEvent& event);
    void RepaintBackToFront(InputEvent& event);
    bool BeginWindows(InputEvent& event, int skinMode, int windowListKey);
    bool CallGUI(const SortedScript& entry, InputEvent& event, bool windows);

    BehaviourList m_Behaviours;
    std::deque<InputEvent> m_Events;
    std::vector<SortedScript> m_SortedScripts;
    InputEvent m_LastEvent;
    MonoBehaviour* m_CurrentBehaviour = nullptr;
    int m_CurrentDepth = 1;
    int m_KeyboardDirection = 0;
    int m_KeyboardBehaviour = 0;
    uint32_t m_MouseButtonsDown = 0;
    float m_CursorFlashTime = 0.0F;
    bool m_MouseUsed = false;
    bool m_WindowsAteLastEvent = false;
    bool m_Repainting = false;
    bool m_HasKeyboardControl = false;
};

// Made at engine start-up and deleted at shut-down.
void InitGUIManager();
void CleanupGUIManager();
GUIManager& GetGUIManager();
// Null before InitGUIManager and after CleanupGUIManager.
GUIManager* GetGUIManagerPtr();
