#include "Runtime/GUI/GUIManager.h"

// No GUI manager is made before the GUI lands, so Repaint is never reached.

void GUIManager::Repaint() {}

GUIManager* GetGUIManagerPtr()
{
    return nullptr;
}
