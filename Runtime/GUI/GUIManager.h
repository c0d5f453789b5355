#pragma once

#include "Runtime/Utilities/LinkedList.h"

class MonoBehaviour;

// The GUI manager: the queued input events of the GUI and the repaint pass of every behaviour
// with a GUI method, drawn over the cameras. It lands with the immediate-mode GUI; until then
// InitGUIManager makes none, GetGUIManagerPtr answers null and the members do nothing.
class GUIManager
{
public:
    // Dispatches the queued input events to the GUI.
    void SendQueuedEvents();
    void Repaint();
    // Adds a script with an OnGUI method to the pass; the node leaves it when it is unlinked.
    void AddGUIScript(ListNode<MonoBehaviour>& node);
};

void InitGUIManager();
void CleanupGUIManager();
// Null while no GUI manager exists.
GUIManager* GetGUIManagerPtr();
