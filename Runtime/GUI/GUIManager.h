#pragma once

// The GUI manager: the queued input events of the GUI and the repaint pass of every behaviour
// with a GUI method, drawn over the cameras. It lands with the immediate-mode GUI; until then
// InitGUIManager makes none, GetGUIManagerPtr answers null and the members do nothing.
class GUIManager
{
public:
    // Dispatches the queued input events to the GUI.
    void SendQueuedEvents();
    void Repaint();
};

void InitGUIManager();
void CleanupGUIManager();
// Null while no GUI manager exists.
GUIManager* GetGUIManagerPtr();
