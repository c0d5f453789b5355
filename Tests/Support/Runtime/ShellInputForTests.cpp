/*
 * Connects a headless shell to the engine's touch and accelerometer intake. The constructor sets
 * up the object model, input manager, screen manager, window and intake in turn, and the
 * destructor takes them down. In between, Frame drives everything: injected events come out of the
 * run loop, reach this object as a delegate and go on to the intake, and InputProcess then closes
 * the frame that Touches reads.
 */
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

namespace
{
shell::ShellOptions HeadlessScreen(float width, float height)
{
    shell::ShellOptions options;
    options.headless = true;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}
} // namespace

ShellInputForTests::ShellInputForTests(double startTime, float width, float height)
    : m_Clock(startTime)
    , m_Application(m_Clock, HeadlessScreen(width, height))
    , m_Width(width)
    , m_Height(height)
{
    // Comes before Object::Produce, which needs the object model running.
    InitializeObjectModelForTests();
    m_Input = static_cast<InputManager*>(
        Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
    SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
    InitScreenManager();
    // Needs the screen manager made just above, since it also sets the screen's size.
    SetScale(1.0f);
    m_Window = m_Application.CreateWindow();
    m_Window->GetView().SetTouchDelegate(this);
    InputInit();
}

ShellInputForTests::~ShellInputForTests()
{
    // Both delegates are detached before the intake shuts down, so no event can reach it through
    // this object afterwards.
    m_Application.GetAccelerometer().SetDelegate(nullptr);
    m_Window->GetView().SetTouchDelegate(nullptr);
    InputShutdown();
    // The scale factor is global to the process, so it goes back to 1 for whatever runs next.
    VektuSetInputScaleFactor(1.0f);
    ReleaseScreenManager();
    DestroySingleObject(m_Input);
}

void ShellInputForTests::SetScale(float scale)
{
    VektuSetInputScaleFactor(scale);
    // With the default 320 by 480 points, a scale of 2 gives 640 by 960 pixels; fractions are cut
    // off, not rounded.
    GetScreenManager().SetupScreenManagerEditor(static_cast<int>(m_Width * scale),
                                                static_cast<int>(m_Height * scale));
}

void ShellInputForTests::StartAccelerometer(double interval)
{
    shell::Accelerometer& accelerometer = m_Application.GetAccelerometer();
    accelerometer.SetUpdateInterval(interval);
    accelerometer.SetDelegate(this);
}

void ShellInputForTests::Deliver()
{
    // The zero timeout keeps the loop from waiting, and it ends at the first pass that handles no
    // source. The clock stands still meanwhile, so events due later stay queued.
    while (m_Application.GetRunLoop().RunOnce(0.0) == shell::kRunLoopHandledSource)
    {
    }
}

void ShellInputForTests::Frame(double seconds)
{
    // The order matters: the old frame ends before new events arrive, and InputProcess runs after
    // delivery so that they belong to this frame. Time moves last, so whatever falls due in that
    // step is delivered by the next call.
    m_Input->InputEndFrame();
    Deliver();
    InputProcess();
    m_Clock.Advance(seconds);
}

std::vector<Touch> ShellInputForTests::Touches() const
{
    std::vector<Touch> touches(GetTouchCount());
    for (unsigned index = 0; index < touches.size(); ++index)
        GetTouch(index, touches[index]);
    return touches;
}

void ShellInputForTests::TouchesBegan(const shell::TouchSet& touches,
                                      const shell::TouchSet& allTouches)
{
    // All four touch callbacks pass on the same two sets through this one function, without saying
    // which callback it was.
    iphone::OnProcessTouchEvents(touches, allTouches);
}

void ShellInputForTests::TouchesMoved(const shell::TouchSet& touches,
                                      const shell::TouchSet& allTouches)
{
    iphone::OnProcessTouchEvents(touches, allTouches);
}

void ShellInputForTests::TouchesEnded(const shell::TouchSet& touches,
                                      const shell::TouchSet& allTouches)
{
    iphone::OnProcessTouchEvents(touches, allTouches);
}

void ShellInputForTests::TouchesCancelled(const shell::TouchSet& touches,
                                          const shell::TouchSet& allTouches)
{
    iphone::OnProcessTouchEvents(touches, allTouches);
}

void ShellInputForTests::DidAccelerate(const shell::Acceleration& acceleration)
{
    iphone::OnDidAccelerate(Vector3f(static_cast<float>(acceleration.x),
                                     static_cast<float>(acceleration.y),
                                     static_cast<float>(acceleration.z)),
                            acceleration.timestamp);
}
