// Native side of VektuTests.GUI.ScrollWheelProbe: scroll-wheel events through the GUI manager.
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

namespace
{
// The wheel's event type, which has no name of its own.
const int kScrollWheel = 6;

// Queues a wheel event at the GUI position with the wheel's delta and sends the queue.
void Wheel(float x, float y, float deltaX, float deltaY)
{
    InputEvent event;
    event.type = kScrollWheel;
    event.mousePosition = Vector2f(x, y);
    event.delta = Vector2f(deltaX, deltaY);
    GetGUIManager().QueueEvent(event);
    GetGUIManager().SendQueuedEvents();
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GUI, ScrollWheelProbe, member, member)

VEKTU_PROBE_REGISTRAR(Wheel)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kScrollWheelProbesRegistrars[] = {
    Register_VektuTests_GUI_ScrollWheelProbe_Wheel,
};
const BindingUnit kScrollWheelProbeUnit = {"ScrollWheelProbes", kScrollWheelProbesRegistrars,
                                           std::size(kScrollWheelProbesRegistrars)};
const ManagedTestBindingUnit gScrollWheelProbes(kScrollWheelProbeUnit);
} // namespace
