#pragma once

#include "Platform/Shell/Application.h"
#include "Platform/Shell/ManualShellClock.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"

#include <vector>

class InputManager;

// A headless shell whose view's touches and accelerometer samples reach the touch intake as the
// app shell hands them on, on a screen manager of the view's size in pixels, with an input
// manager in its slot. A test injects what a user does through the shell's injector and runs it
// frame by frame: the shell's run loop delivers the events, then the per-frame input step closes
// the event frame as before a player-loop frame. The clock is the shell's and moves only when
// told. The touch intake is set up afresh for each instance and shut down after it.
class ShellInputForTests : public shell::TouchDelegate, public shell::AccelerometerDelegate
{
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // A portrait screen of the given points, start time in seconds of system uptime.
    explicit ShellInputForTests(double startTime = 1000.0, float width = 320.0f,
                                float height = 480.0f);
    ~ShellInputForTests() override;
    ShellInputForTests(const ShellInputForTests&) = delete;
    ShellInputForTests& operator=(const ShellInputForTests&) = delete;

    shell::Application& GetApplication() { return m_Application; }
    shell::InputInjector& Inject() { return m_Application.GetInjector(); }
    shell::ManualShellClock& GetClock() { return m_Clock; }
    InputManager& GetInput() { return *m_Input; }
    // Views points to pixels for the touches, and the screen's pixel size to match.
    void SetScale(float scale);
    // The accelerometer delivers its reading to the touch intake at this interval from now on.
    void StartAccelerometer(double interval);

    // Runs the shell's run loop until nothing more is due at the current time.
    void Deliver();
    // Ends the previous player frame (the input manager's end of frame), delivers, closes the
    // event frame, then lets a frame's time pass.
    void Frame(double seconds = kFrameSeconds);
    // The touches of the closed frame.
    std::vector<Touch> Touches() const;

    void TouchesBegan(const shell::TouchSet& touches, const shell::TouchSet& allTouches) override;
    void TouchesMoved(const shell::TouchSet& touches, const shell::TouchSet& allTouches) override;
    void TouchesEnded(const shell::TouchSet& touches, const shell::TouchSet& allTouches) override;
    void TouchesCancelled(const shell::TouchSet& touches,
                          const shell::TouchSet& allTouches) override;
    void DidAccelerate(const shell::Acceleration& acceleration) override;

private:
    shell::ManualShellClock m_Clock;
    shell::Application m_Application;
    shell::Window* m_Window = nullptr;
    InputManager* m_Input = nullptr;
    float m_Width;
    float m_Height;
};
