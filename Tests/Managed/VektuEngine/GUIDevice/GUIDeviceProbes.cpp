// Native sides of VektuTests.GUIDevice.DeviceProbe: a headless device, the built data's built-in
// resources (the default skin, the built-in font and the GUI shaders) and the GUI manager's queue
// and repaint drawing on that device.
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/BuiltDataGUIForTests.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

namespace
{
const int kWidth = 128;
const int kHeight = 64;

HeadlessGfxDevice* gDevice = nullptr;
BuiltDataGUIForTests* gGUI = nullptr;

// After the script manager: the skin's script resolves through it once loaded.
class GUIDeviceEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        gDevice = new HeadlessGfxDevice(kWidth, kHeight);
        ShadeForm::InitShadeForm();
        gGUI = new BuiltDataGUIForTests(kWidth, kHeight);
        // The text editor's drawing tells the input method where its cursor is.
        if (GetInputManagerPtr() == nullptr)
            SetManagerPtrInContext(
                ManagerContext::kInputManager,
                Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
    }
    void TearDown() override
    {
        delete gGUI;
        ShadeForm::CleanupShadeForm();
        delete gDevice;
    }
};

testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);
testing::Environment* const kDevice = testing::AddGlobalTestEnvironment(new GUIDeviceEnvironment);

void Mouse(int type, float x, float y)
{
    InputEvent event;
    event.type = type;
    event.button = 0;
    event.mousePosition = Vector2f(x, y);
    event.clickCount = 1;
    GetGUIManager().QueueEvent(event);
    GetGUIManager().SendQueuedEvents();
}

// A fresh black frame, then the GUI's repaint on it.
void Repaint()
{
    gDevice->SetUpPixelSpace();
    GetGUIManager().Repaint();
}

// The pixel in GUI pixels from the top left, as 0xRRGGBB.
int Pixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return -1;
    const ColorRGBA32 pixel = gDevice->ReadPixel(x, kHeight - 1 - y);
    return (pixel.r << 16) | (pixel.g << 8) | pixel.b;
}

// Lets scriptable objects of the engine's script class (a skin) be made in the tests.
void RegisterScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GUIDevice, DeviceProbe, member, member)
VEKTU_PROBE_REGISTRAR(Mouse)
VEKTU_PROBE_REGISTRAR(Repaint)
VEKTU_PROBE_REGISTRAR(Pixel)
VEKTU_PROBE_REGISTRAR(RegisterScript)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GUIDevice_DeviceProbe_Mouse,
    Register_VektuTests_GUIDevice_DeviceProbe_Repaint,
    Register_VektuTests_GUIDevice_DeviceProbe_Pixel,
    Register_VektuTests_GUIDevice_DeviceProbe_RegisterScript,
};
const BindingUnit kDeviceProbeUnit = {"GUIDeviceProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gDeviceProbes(kDeviceProbeUnit);
} // namespace
