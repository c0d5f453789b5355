#include "Runtime/GUI/MouseSimulation.h"

#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"
#include "Runtime/Input/InputManager.h"

namespace
{
const int kSimulatedMouseButtons = 3;

Vector2f gPreviousMeanPosition;
unsigned gPreviousTouchPointCount = 0;

void SimulateMouseButtons(InputManager& input)
{
    for (int button = 0; button < kSimulatedMouseButtons; ++button)
    {
        const unsigned count = static_cast<unsigned>(button);
        if (GetActiveTouchCount() > count)
            input.SetKeyState(kMouseButton0 + button, true);
        else if (gPreviousTouchPointCount > count)
            input.SetKeyState(kMouseButton0 + button, false);
    }
}

// The mean counts every touch of the frame, also one that cannot be read.
void SimulateMousePosition(InputManager& input)
{
    const unsigned count = GetTouchCount();
    if (count == 0)
        return;
    Vector2f sum;
    for (unsigned index = 0; index < count; ++index)
    {
        Touch touch;
        if (GetTouch(index, touch))
            sum += touch.position;
    }
    const Vector2f mean = sum * (1.0F / static_cast<float>(count));
    input.SetMousePosition(mean);
    input.SetMouseDelta(
        Vector3f(mean.x - gPreviousMeanPosition.x, mean.y - gPreviousMeanPosition.y, 0.0F));
    gPreviousMeanPosition = mean;
}
} // namespace

void SimulateMouseInput()
{
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        SimulateMouseButtons(*input);
    gPreviousTouchPointCount = GetActiveTouchCount();
    if (input != nullptr)
        SimulateMousePosition(*input);
    SimulateInputEvents();
}

void SimulateInputEvents() {}
