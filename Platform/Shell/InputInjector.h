#pragma once

#include "Platform/Shell/Orientation.h"

#include <functional>
#include <string>

namespace shell
{
class Application;

// Feeds the application what a user would do, from any thread, for tests and headless runs:
// fingers on the view (in view points), accelerometer readings, typing, turning the device and
// the phone's life-cycle events. Each event is queued on the run loop and delivered there, as a
// window's events are, with the loop clock's time as its timestamp. Touches are dispatched one
// event at a time; they are dropped while there is no window.
class InputInjector
{
public:
    explicit InputInjector(Application& application)
        : m_Application(application)
    {
    }

    void TouchDown(int finger, float x, float y);
    void TouchMove(int finger, float x, float y);
    void TouchUp(int finger, float x, float y);
    void TouchCancel(int finger);

    // The accelerometer's reading from now on, in units of gravity.
    void Accelerate(double x, double y, double z);

    // Reach the keyboard's delegate only while the keyboard is shown.
    void TypeText(const std::string& utf8);
    void PressBackspace();
    void PressReturn();
    // Reaches the application's delegate, shown keyboard or not.
    void PressEscape();

    void TurnDevice(DeviceOrientation orientation);

    void ResignActive();
    void BecomeActive();
    void EnterBackground();
    void EnterForeground();
    void MemoryWarning();

private:
    enum FingerAction
    {
        kFingerDown,
        kFingerMove,
        kFingerUp,
        kFingerCancel,
    };

    void Post(std::function<void(Application&)> event);
    void Finger(FingerAction action, int finger, float x, float y);

    Application& m_Application;
};
} // namespace shell
