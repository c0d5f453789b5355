/*
 * Turns touches into mouse state, and mouse state into GUI events. SimulateMouseInput writes the
 * buttons, then the position and delta, to the input manager; SimulateInputEvents reads them back
 * and queues a move or drag ahead of the button changes. The touch count, mean position and button
 * states of earlier calls are kept between frames, and changes are measured against them.
 */
#include "Runtime/GUI/MouseSimulation.h"

#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"

namespace
{
const int kSimulatedMouseButtons = 3;

// A movement whose squared length is at most this makes no move or drag event.
const double kMovementThreshold = 1e-6;

Vector2f gPreviousMeanPosition;
unsigned gPreviousTouchPointCount = 0;
bool gLastMouseB0 = false;
bool gLastMouseB1 = false;

void QueueGUIEvent(const InputEvent& event)
{
    // Without a GUI manager the event is dropped, yet a button change still counts as sent and is
    // not repeated later.
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->QueueEvent(event);
}

void SendDownUpIfChanged(const InputManager& input, InputEvent::MouseButton button, bool* last)
{
    // Compared with the state last sent, so a button held over many frames gives a single down
    // event.
    const bool held = input.GetKey(kMouseButton0 + button);
    if (held == *last)
        return;
    GenerateAndSendInputDownUpEvent(button, held);
    *last = held;
}

void SimulateMouseButtons(InputManager& input)
{
    for (int button = 0; button < kSimulatedMouseButtons; ++button)
    {
        const unsigned count = static_cast<unsigned>(button);
        // When two touches become one, button 0 stays held (1 > 0), button 1 is released (2 > 1
        // before, not now), and button 2 is left as it is.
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
    // Kept while no touch is reported: after a last mean of (100, 200), a new touch at (300, 200)
    // gives a delta of (200, 0).
    gPreviousMeanPosition = mean;
}
} // namespace

void SimulateMouseInput()
{
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        SimulateMouseButtons(*input);
    // Updated only after the buttons, which need the previous frame's count to detect a release.
    gPreviousTouchPointCount = GetActiveTouchCount();
    if (input != nullptr)
        SimulateMousePosition(*input);
    SimulateInputEvents();
}

void SimulateInputEvents()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const Vector3f& delta = input->GetMouseDelta();
    const float squaredLength = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    if (static_cast<double>(squaredLength) > kMovementThreshold)
    {
        InputEvent event;
        // Resets the whole record, so the type and button have to be set after it.
        CaptureEventMousePosition(event);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (input->GetKey(kMouseButton0))
            event.type = InputEvent::kMouseDrag;
        if (input->GetKey(kMouseButton0 + 1))
        {
            event.type = InputEvent::kMouseDrag;
            event.button |= 1;
        }
        QueueGUIEvent(event);
    }
    // Sent after the move, so the GUI gets the pointer's new position before the press or release
    // there.
    SendDownUpIfChanged(*input, InputEvent::kLeftButton, &gLastMouseB0);
    SendDownUpIfChanged(*input, InputEvent::kRightButton, &gLastMouseB1);
}

void CaptureEventMousePosition(InputEvent& event)
{
    event.Init();
    if (InputManager* input = GetInputManagerPtr())
        event.mousePosition = input->GetMousePosition();
    // Flips the origin from bottom to top: on a screen 960 high, y = 900 becomes 60.
    if (ScreenManager* screen = GetScreenManagerPtr())
        event.mousePosition.y = static_cast<float>(screen->GetHeight()) - event.mousePosition.y;
    event.pressure = 1.0F;
    event.clickCount = 1;
    for (unsigned index = 0; index < GetActiveTouchCount(); ++index)
    {
        Touch touch;
        if (GetTouch(index, touch) &&
            static_cast<unsigned>(touch.tapCount) > static_cast<unsigned>(event.clickCount))
            event.clickCount = touch.tapCount;
    }
}

// Leaves the remembered button states alone; SendDownUpIfChanged updates them itself after this
// call.
void GenerateAndSendInputDownUpEvent(InputEvent::MouseButton button, bool down)
{
    InputEvent event;
    CaptureEventMousePosition(event);
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    event.button = button;
    QueueGUIEvent(event);
}
