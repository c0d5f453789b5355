#pragma once

// The GUI manager: the repaint pass of every behaviour with a GUI method, drawn over the cameras.
// It lands with the immediate-mode GUI; until then there is none, GetGUIManagerPtr answers null
// and Repaint does nothing.
class GUIManager
{
public:
    void Repaint();
};

// Null while no GUI manager exists.
GUIManager* GetGUIManagerPtr();
