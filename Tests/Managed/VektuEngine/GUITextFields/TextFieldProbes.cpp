// Native sides of VektuTests.GUITextFields.TextFieldProbe: the GUI manager's queue and passes
// beside a headless shell whose injected typing reaches the on-screen keyboard.
#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

std::unique_ptr<ShellInputForTests> gShell;

class ShellEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        iphone::SetMainWindow(nullptr);
        gShell.reset();
    }
};

testing::Environment* const kShell = testing::AddGlobalTestEnvironment(new ShellEnvironment);

// The GUI manager with an input manager, and a fresh shell with the keyboard put away.
void Restart()
{
    InitGUIManager();
    if (GetInputManagerPtr() == nullptr)
        SetManagerPtrInContext(
            ManagerContext::kInputManager,
            Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
    KeyboardOnScreen::Hide();
    KeyboardOnScreen::setInputHidden(false);
    iphone::SetMainWindow(nullptr);
    gShell.reset();
    gShell = std::make_unique<ShellInputForTests>();
    iphone::SetMainWindow(gShell->GetApplication().GetWindow());
}

// A mouse event through the GUI manager's queue, sent at once.
void Mouse(int type, float x, float y)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.clickCount = 1;
    GetGUIManager().QueueEvent(event);
    GetGUIManager().SendQueuedEvents();
}

void Repaint()
{
    GetGUIManager().Repaint();
}

// Runs the shell's run loop: what was typed reaches the keyboard.
void Deliver()
{
    gShell->Deliver();
}

void TypeText(MonoString* text)
{
    gShell->Inject().TypeText(ScriptingStringToCpp(text));
}

void PressReturn()
{
    gShell->Inject().PressReturn();
}

// Lets scripts make instances of a script class of the engine (the test's skin).
void RegisterScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GUITextFields, TextFieldProbe, member, member)

VEKTU_PROBE_REGISTRAR(Restart)
VEKTU_PROBE_REGISTRAR(Mouse)
VEKTU_PROBE_REGISTRAR(Repaint)
VEKTU_PROBE_REGISTRAR(Deliver)
VEKTU_PROBE_REGISTRAR(TypeText)
VEKTU_PROBE_REGISTRAR(PressReturn)
VEKTU_PROBE_REGISTRAR(RegisterScript)
VEKTU_TEST_PROBE_REGISTRAR(GUITextFields, TextFieldProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GUITextFields, TextFieldProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GUITextFields_TextFieldProbe_Restart,
    Register_VektuTests_GUITextFields_TextFieldProbe_Mouse,
    Register_VektuTests_GUITextFields_TextFieldProbe_Repaint,
    Register_VektuTests_GUITextFields_TextFieldProbe_Deliver,
    Register_VektuTests_GUITextFields_TextFieldProbe_TypeText,
    Register_VektuTests_GUITextFields_TextFieldProbe_PressReturn,
    Register_VektuTests_GUITextFields_TextFieldProbe_RegisterScript,
    Register_VektuTests_GUITextFields_TextFieldProbe_BeginConsole,
    Register_VektuTests_GUITextFields_TextFieldProbe_EndConsole,
};
const BindingUnit kTextFieldProbeUnit = {"TextFieldProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gTextFieldProbes(kTextFieldProbeUnit);
} // namespace
