#include "Runtime/Input/InputManager.h"

// No input manager is made before the input services land, so these members are never reached.

void InputManager::ProcessInput() {}

void InputManager::InputEndFrame() {}

void InputManager::ResetInputAxes() {}

bool InputManager::GetTextFieldInput() const
{
    return false;
}

Vector2f InputManager::GetMousePosition() const
{
    return Vector2f(0.0F, 0.0F);
}

bool InputManager::ShouldQuit() const
{
    return false;
}

void InputManager::SetShouldQuit(bool) {}

InputManager* GetInputManagerPtr()
{
    return nullptr;
}
