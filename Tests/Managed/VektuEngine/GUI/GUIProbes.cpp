// Native sides of VektuTests.GUI.GUIProbe: the GUI manager's queue and passes, the event record
// of script events, the windows' slot, a screen whose cursor is locked and the device's screen.
#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptGUICalls.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedRecordLayout.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <cstdio>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// The GUI manager, and an input manager for the text-field-input flag.
void Init()
{
    InitGUIManager();
    if (GetInputManagerPtr() == nullptr)
        SetManagerPtrInContext(
            ManagerContext::kInputManager,
            Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
}

void QueueEvent(int type, int button, float x, float y, int character, int modifiers)
{
    InputEvent event;
    event.type = type;
    event.button = button;
    event.mousePosition = Vector2f(x, y);
    event.character = static_cast<uint16_t>(character);
    event.modifiers = static_cast<uint32_t>(modifiers);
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

// What GUI.depth sets: the depth of the behaviour being laid out.
void SetDepth(int depth)
{
    GetGUIManager().SetCurrentDepth(depth);
}

int KeyboardBehaviour()
{
    return GetGUIManager().GetKeyboardScriptInstanceID();
}

MonoBoolean MouseUsed()
{
    return GetGUIManager().GetMouseUsed();
}

// The windows' slot takes the static BeginWindows(int, IDList, int) of the given class, or none.
void UseWindows(MonoReflectionType* type)
{
    MonoMethod*& slot = GetMonoManager().GetCommonClasses().beginWindows;
    slot = type == nullptr ? nullptr
                           : mono_class_get_method_from_name(
                                 mono_class_from_mono_type(mono_reflection_type_get_type(type)),
                                 "BeginWindows", 3);
}

// A screen whose cursor is locked stands in the screen manager's slot while a test needs one.
class LockedCursorScreen : public ScreenManager
{
public:
    bool GetLockCursor() const override { return true; }
};

ScreenManager* gUnlockedScreen = nullptr;
bool gCursorLocked = false;

void LockCursor(MonoBoolean locked)
{
    if ((locked != 0) == gCursorLocked)
        return;
    gCursorLocked = locked != 0;
    if (gCursorLocked)
        gUnlockedScreen = ExchangeScreenManager(VEKTU_NEW(LockedCursorScreen, kMemDefault)());
    else
        VEKTU_DELETE(ExchangeScreenManager(gUnlockedScreen), kMemDefault);
}

// Reaches the size the platform layer sets when its surface changes.
struct ScreenSizer : ScreenManager
{
    static void Set(ScreenManager& screen, int width, int height)
    {
        (screen.*&ScreenSizer::SetSize)(width, height);
    }
};

// The device's screen, portrait and 320 by 480 when first made, as the player has it.
ScreenManager& DeviceScreen()
{
    if (GetScreenManagerPtr() == nullptr)
    {
        ScreenManagerIPhone* screen = VEKTU_NEW(ScreenManagerIPhone, kMemDefault)();
        screen->SetupScreenManagerEditor(320, 480);
        ExchangeScreenManager(screen);
    }
    return GetScreenManager();
}

// The layout limits a behaviour's root to the screen manager's size.
void SetScreenSize(int width, int height)
{
    ScreenSizer::Set(DeviceScreen(), width, height);
}

// What the player loop does after the frame.
void ApplyScreenRequests()
{
    DeviceScreen().SetRequestedResolution();
}

// A script event made by the script host from a record with these fields and a command name.
MonoObject* NewScriptEvent(int type, float x, float y, int keyCode, MonoString* commandName)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.keyCode = static_cast<uint16_t>(keyCode);
    event.modifiers = InputEvent::kAlt;
    event.clickCount = 2;
    if (commandName != nullptr)
        event.SetCommandName(ScriptingStringToCpp(commandName).c_str());
    return CreateMonoInputEvent(event);
}

// The record of a script event as the engine reads it: type, key code, clicks and command name.
MonoString* ReadRecord(MonoObject* scriptEvent)
{
    const InputEvent& record = GetMonoInputEventRecord(scriptEvent);
    char text[256];
    std::snprintf(text, sizeof(text), "%d %d %d %s", record.type, record.keyCode, record.clickCount,
                  record.commandName != nullptr ? record.commandName : "(none)");
    return CreateScriptingString(text);
}

void BeginConsole()
{
    BeginManagedConsoleCapture();
}

MonoString* EndConsole()
{
    return EndManagedConsoleCapture();
}

#define VEKTU_PROBE_REGISTRAR(member) VEKTU_TEST_PROBE_REGISTRAR(GUI, GUIProbe, member, member)

VEKTU_PROBE_REGISTRAR(Init)
VEKTU_PROBE_REGISTRAR(QueueEvent)
VEKTU_PROBE_REGISTRAR(SendQueuedEvents)
VEKTU_PROBE_REGISTRAR(Repaint)
VEKTU_PROBE_REGISTRAR(SetDepth)
VEKTU_PROBE_REGISTRAR(KeyboardBehaviour)
VEKTU_PROBE_REGISTRAR(MouseUsed)
VEKTU_PROBE_REGISTRAR(UseWindows)
VEKTU_PROBE_REGISTRAR(LockCursor)
VEKTU_PROBE_REGISTRAR(SetScreenSize)
VEKTU_PROBE_REGISTRAR(ApplyScreenRequests)
VEKTU_PROBE_REGISTRAR(NewScriptEvent)
VEKTU_PROBE_REGISTRAR(ReadRecord)
VEKTU_PROBE_REGISTRAR(BeginConsole)
VEKTU_PROBE_REGISTRAR(EndConsole)
VEKTU_PROBE_REGISTRAR(ManagedRecordFigures)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kGUIProbesRegistrars[] = {
    Register_VektuTests_GUI_GUIProbe_Init,
    Register_VektuTests_GUI_GUIProbe_QueueEvent,
    Register_VektuTests_GUI_GUIProbe_SendQueuedEvents,
    Register_VektuTests_GUI_GUIProbe_Repaint,
    Register_VektuTests_GUI_GUIProbe_SetDepth,
    Register_VektuTests_GUI_GUIProbe_KeyboardBehaviour,
    Register_VektuTests_GUI_GUIProbe_MouseUsed,
    Register_VektuTests_GUI_GUIProbe_UseWindows,
    Register_VektuTests_GUI_GUIProbe_LockCursor,
    Register_VektuTests_GUI_GUIProbe_SetScreenSize,
    Register_VektuTests_GUI_GUIProbe_ApplyScreenRequests,
    Register_VektuTests_GUI_GUIProbe_NewScriptEvent,
    Register_VektuTests_GUI_GUIProbe_ReadRecord,
    Register_VektuTests_GUI_GUIProbe_BeginConsole,
    Register_VektuTests_GUI_GUIProbe_EndConsole,
    Register_VektuTests_GUI_GUIProbe_ManagedRecordFigures,
};
const BindingUnit kGUIProbeUnit = {"GUIProbes", kGUIProbesRegistrars,
                                   std::size(kGUIProbesRegistrars)};
const ManagedTestBindingUnit gGUIProbes(kGUIProbeUnit);
} // namespace
