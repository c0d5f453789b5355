/*
 * Turns simulated user input into calls on the application's own input objects. Except for the
 * accelerometer reading, which is set directly, events are wrapped in a closure and handed to
 * Post, which queues them on the run loop. Touches share one more step, Finger, which feeds the
 * window's touch tracker. Nothing here waits for an event to be handled.
 */
#include "Platform/Shell/InputInjector.h"

#include "Platform/Shell/Application.h"

namespace shell
{
void InputInjector::TouchDown(int finger, float x, float y)
{
    Finger(kFingerDown, finger, x, y);
}

void InputInjector::TouchMove(int finger, float x, float y)
{
    Finger(kFingerMove, finger, x, y);
}

void InputInjector::TouchUp(int finger, float x, float y)
{
    Finger(kFingerUp, finger, x, y);
}

void InputInjector::TouchCancel(int finger)
{
    // A cancelled touch has no position; the cancel case ignores these zeros.
    Finger(kFingerCancel, finger, 0.0f, 0.0f);
}

void InputInjector::Accelerate(double x, double y, double z)
{
    m_Application.GetAccelerometer().SetReading(x, y, z);
}

void InputInjector::TypeText(const std::string& utf8)
{
    // The closure holds its own copy of the text, so the caller's string may go away before
    // delivery.
    Post([utf8](Application& application) { application.GetKeyboard().Type(utf8); });
}

void InputInjector::PressBackspace()
{
    Post([](Application& application) { application.GetKeyboard().Backspace(); });
}

void InputInjector::PressReturn()
{
    Post([](Application& application) { application.GetKeyboard().Return(); });
}

void InputInjector::PressEscape()
{
    Post([](Application& application) { application.PressEscape(); });
}

void InputInjector::TurnDevice(DeviceOrientation orientation)
{
    Post([orientation](Application& application)
         { application.GetDevice().SetOrientation(orientation); });
}

void InputInjector::ResignActive()
{
    Post([](Application& application) { application.SetActive(false); });
}

void InputInjector::BecomeActive()
{
    Post([](Application& application) { application.SetActive(true); });
}

void InputInjector::EnterBackground()
{
    Post([](Application& application) { application.SetInBackground(true); });
}

void InputInjector::EnterForeground()
{
    Post([](Application& application) { application.SetInBackground(false); });
}

void InputInjector::MemoryWarning()
{
    Post([](Application& application) { application.ReceiveMemoryWarning(); });
}

void InputInjector::Post(std::function<void(Application&)> event)
{
    // Capturing the application rather than this lets a queued event outlive the injector, but not
    // the application.
    Application& application = m_Application;
    // Without waiting, the loop queues the event even when called on its own thread, so events
    // keep the order in which they were injected.
    application.GetRunLoop().PerformOnLoopThread([&application, event] { event(application); },
                                                 false);
}

void InputInjector::Finger(FingerAction action, int finger, float x, float y)
{
    Post(
        [action, finger, x, y](Application& application)
        {
            // Looked up at delivery, so a window that appears after the injection still gets the
            // touch.
            Window* window = application.GetWindow();
            if (window == nullptr)
                return;
            TouchTracker& touches = window->GetView().GetTouchTracker();
            // The time of delivery, not of injection: it can be later if the loop was busy.
            const double now = application.GetClock().Now();
            switch (action)
            {
            case kFingerDown:
                touches.FingerDown(finger, x, y, now);
                break;
            case kFingerMove:
                touches.FingerMove(finger, x, y, now);
                break;
            case kFingerUp:
                touches.FingerUp(finger, x, y, now);
                break;
            case kFingerCancel:
                touches.FingerCancel(finger, now);
                break;
            }
            touches.Dispatch();
        });
}
} // namespace shell
