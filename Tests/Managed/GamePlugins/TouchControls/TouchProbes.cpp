// Native sides of VektuTests.TouchControls.TouchProbe: a headless 320 x 480 shell whose injected
// touches and accelerometer samples reach the input layer, a time manager on a clock the tests
// advance, the physics manager, and frames run in the player loop's order of the steps the
// touch controls meet: input, fixed steps, updates, late updates and the delayed calls.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ManualRealtimeClock.h"
#include "Tests/Support/Runtime/PhysicsForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

std::unique_ptr<ShellInputForTests> gShell;
ManualRealtimeClock gClock(100.0);

class ShellEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        GetTimeManager().SetRealtimeClock(nullptr);
        gShell.reset();
    }
};

testing::Environment* const kShell = testing::AddGlobalTestEnvironment(new ShellEnvironment);

// A fresh 320 x 480 shell and window with no finger down and the device lying flat, time at 0 with
// fixed steps of 0.02 s, and the physics manager.
void Restart()
{
    gShell.reset();
    gShell = std::make_unique<ShellInputForTests>();
    // GUI hit tests without a camera measure against the window.
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 320.0F, 480.0F));
    UsePhysicsManagerForTests();
    GetDelayedCallManager().ClearAll();
    TimeManager& time = GetTimeManager();
    time.SetRealtimeClock(&gClock);
    time.SetFixedDeltaTime(0.02F);
    time.ResetTime();
}

void RunFixedSteps()
{
    TimeManager& time = GetTimeManager();
    while (time.StepFixedTime())
    {
        GetFixedBehaviourManager().Update();
        GetPhysicsManager().PhysicsFixedUpdate();
        GetDelayedCallManager().Update(DelayedCallManager::kCallOnFixedStep);
    }
}

// One player frame of the given seconds: what was injected reaches the input layer, then time
// moves on and the scripts run.
void Frame(float seconds)
{
    DelayedCallManager& delayed = GetDelayedCallManager();
    gShell->Frame(seconds);
    gClock.now += seconds;
    GetTimeManager().Update();
    delayed.Update(DelayedCallManager::kCallAtFrameStart);
    RunFixedSteps();
    GetPhysicsManager().PhysicsDynamicUpdate();
    GetBehaviourManager().Update();
    delayed.Update(DelayedCallManager::kCallAfterUpdate);
    GetPhysicsManager().PhysicsUpdateCharacterControllers();
    GetLateBehaviourManager().Update();
    delayed.Update(DelayedCallManager::kCallAfterUpdate);
    delayed.Update(DelayedCallManager::kCallAtFrameEnd);
}

// Fingers in view points from the top left, as the shell's view takes them.
void TouchDown(int finger, float x, float y)
{
    gShell->Inject().TouchDown(finger, x, y);
}

void TouchMove(int finger, float x, float y)
{
    gShell->Inject().TouchMove(finger, x, y);
}

void TouchUp(int finger, float x, float y)
{
    gShell->Inject().TouchUp(finger, x, y);
}

void TouchCancel(int finger)
{
    gShell->Inject().TouchCancel(finger);
}

// The accelerometer's latest reading, in g.
void Accelerate(float x, float y, float z)
{
    iphone::OnDidAccelerate(Vector3f(x, y, z), gShell->GetClock().Now());
}

void RegisterScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(TouchControls, TouchProbe, member, member)

VEKTU_PROBE_REGISTRAR(Restart)
VEKTU_PROBE_REGISTRAR(Frame)
VEKTU_PROBE_REGISTRAR(TouchDown)
VEKTU_PROBE_REGISTRAR(TouchMove)
VEKTU_PROBE_REGISTRAR(TouchUp)
VEKTU_PROBE_REGISTRAR(TouchCancel)
VEKTU_PROBE_REGISTRAR(Accelerate)
VEKTU_PROBE_REGISTRAR(RegisterScript)
VEKTU_TEST_PROBE_REGISTRAR(TouchControls, TouchProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(TouchControls, TouchProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_TouchControls_TouchProbe_Restart,
    Register_VektuTests_TouchControls_TouchProbe_Frame,
    Register_VektuTests_TouchControls_TouchProbe_TouchDown,
    Register_VektuTests_TouchControls_TouchProbe_TouchMove,
    Register_VektuTests_TouchControls_TouchProbe_TouchUp,
    Register_VektuTests_TouchControls_TouchProbe_TouchCancel,
    Register_VektuTests_TouchControls_TouchProbe_Accelerate,
    Register_VektuTests_TouchControls_TouchProbe_RegisterScript,
    Register_VektuTests_TouchControls_TouchProbe_BeginConsole,
    Register_VektuTests_TouchControls_TouchProbe_EndConsole,
};
const BindingUnit kTouchProbeUnit = {"TouchProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gTouchProbes(kTouchProbeUnit);
} // namespace
