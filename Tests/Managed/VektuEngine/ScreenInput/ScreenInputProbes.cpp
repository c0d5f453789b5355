// Native sides of VektuTests.ScreenInput.ScreenInputProbe: the device's screen and the render
// manager's window, the GUI manager's queue and repaint, the simulated mouse as the input manager
// holds it, a GUI layer's draw (which applies its pending elements), the level switch's
// destruction, scripts by class and the console. The script manager and physics come up first.
#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/PhysicsForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <iterator>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// Reaches the size the platform layer sets when its surface changes.
struct ScreenSizer : ScreenManager
{
    static void Set(ScreenManager& screen, int width, int height)
    {
        (screen.*&ScreenSizer::SetSize)(width, height);
    }
};

// The GUI manager, an input manager, physics and the device's screen, portrait and 320 by 480
// when first made, as the player has it.
void Init()
{
    InitGUIManager();
    UsePhysicsManagerForTests();
    if (GetInputManagerPtr() == nullptr)
        SetManagerPtrInContext(
            ManagerContext::kInputManager,
            Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
    if (GetScreenManagerPtr() == nullptr)
    {
        ScreenManagerIPhone* screen = VEKTU_NEW(ScreenManagerIPhone, kMemDefault)();
        screen->SetupScreenManagerEditor(320, 480);
        ExchangeScreenManager(screen);
    }
}

// The screen the scripts see and the window the cameras' viewports cover.
void SetScreen(int width, int height)
{
    ScreenSizer::Set(GetScreenManager(), width, height);
    GetRenderManager().SetWindowRect(
        Rectf(0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height)));
}

// A GUI event at a point of the GUI's space (y down), as the touch layer queues it.
void QueueMouse(int type, float x, float y)
{
    InputEvent event;
    event.type = type;
    event.button = 0;
    event.mousePosition = Vector2f(x, y);
    event.clickCount = 1;
    GetGUIManager().QueueEvent(event);
}

void SendQueuedEvents()
{
    GetGUIManager().SendQueuedEvents();
}

void Repaint()
{
    GetGUIManager().Repaint();
}

// The simulated mouse at a screen point (y up) with button 0 held or not; a change of the
// button counts as this frame's press or release.
void SetMouse(float x, float y, MonoBoolean held)
{
    InputManager& input = GetInputManager();
    input.SetMousePosition(Vector2f(x, y));
    if (input.GetKey(kMouseButton0) != (held != 0))
        input.SetKeyState(kMouseButton0, held != 0);
}

void SetMouseButton(int button, MonoBoolean held)
{
    GetInputManager().SetKeyState(kMouseButton0 + button, held != 0);
}

// What the player loop does between frames: this frame's presses and releases are over.
void EndFrame()
{
    GetInputManager().InputEndFrame();
}

void Draw(Reference<GUILayer> layer)
{
    layer.GetReference().RenderGUILayer();
}

// The scene's destruction by a level switch.
void DestroyLevel()
{
    DestroyWorld(true);
}

// Once per class, as the main data file lists a project's scripts.
void RegisterScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

void BeginConsole()
{
    BeginManagedConsoleCapture();
}

MonoString* EndConsole()
{
    return EndManagedConsoleCapture();
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(ScreenInput, ScreenInputProbe, member, member)

VEKTU_PROBE_REGISTRAR(Init)
VEKTU_PROBE_REGISTRAR(SetScreen)
VEKTU_PROBE_REGISTRAR(QueueMouse)
VEKTU_PROBE_REGISTRAR(SendQueuedEvents)
VEKTU_PROBE_REGISTRAR(Repaint)
VEKTU_PROBE_REGISTRAR(SetMouse)
VEKTU_PROBE_REGISTRAR(SetMouseButton)
VEKTU_PROBE_REGISTRAR(EndFrame)
VEKTU_PROBE_REGISTRAR(Draw)
VEKTU_PROBE_REGISTRAR(DestroyLevel)
VEKTU_PROBE_REGISTRAR(RegisterScript)
VEKTU_PROBE_REGISTRAR(BeginConsole)
VEKTU_PROBE_REGISTRAR(EndConsole)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_ScreenInput_ScreenInputProbe_Init,
    Register_VektuTests_ScreenInput_ScreenInputProbe_SetScreen,
    Register_VektuTests_ScreenInput_ScreenInputProbe_QueueMouse,
    Register_VektuTests_ScreenInput_ScreenInputProbe_SendQueuedEvents,
    Register_VektuTests_ScreenInput_ScreenInputProbe_Repaint,
    Register_VektuTests_ScreenInput_ScreenInputProbe_SetMouse,
    Register_VektuTests_ScreenInput_ScreenInputProbe_SetMouseButton,
    Register_VektuTests_ScreenInput_ScreenInputProbe_EndFrame,
    Register_VektuTests_ScreenInput_ScreenInputProbe_Draw,
    Register_VektuTests_ScreenInput_ScreenInputProbe_DestroyLevel,
    Register_VektuTests_ScreenInput_ScreenInputProbe_RegisterScript,
    Register_VektuTests_ScreenInput_ScreenInputProbe_BeginConsole,
    Register_VektuTests_ScreenInput_ScreenInputProbe_EndConsole,
};
const BindingUnit kProbeUnit = {"ScreenInputProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gScreenInputProbes(kProbeUnit);
} // namespace
