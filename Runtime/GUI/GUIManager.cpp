#include "Runtime/GUI/GUIManager.h"

// No GUI manager is made before the GUI lands, so its members are never reached.

void GUIManager::SendQueuedEvents() {}

void GUIManager::Repaint() {}

void InitGUIManager() {}

void CleanupGUIManager() {}

void GUIManager::AddGUIScript(ListNode<MonoBehaviour>&) {}

GUIManager* GetGUIManagerPtr()
{
    return nullptr;
}
