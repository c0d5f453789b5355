// The script manager of the game front end's tests and the native sides of
// VektuTests.GameFront.FrontProbe: the game's scripts registered for components, the console,
// the screen, the GUI manager and its mouse events, keys, ngircd on loopback and the echo peer,
// over user data and configuration folders of its own.
#include "External/shadeform/Library/shadeform.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIControlRecord.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/ChatEchoPeer.h"
#include "Tests/Support/Core/ChatServerForTests.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/BuiltDataGUIForTests.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/GameWebService/GameWebService.h"

#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
testing::Environment* const kUserData =
    testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// The headless device and the built data's built-in resources (the built-in font among them),
// made when a test first asks and kept to the end of the program: dropped before the script
// manager, which was set up before them.
std::unique_ptr<HeadlessGfxDevice> gDevice;
std::unique_ptr<BuiltDataGUIForTests> gBuiltData;

class BuiltinResourcesEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        if (gDevice == nullptr)
            return;
        gBuiltData.reset();
        ShadeForm::CleanupShadeForm();
        gDevice.reset();
    }
};

testing::Environment* const kBuiltinResources =
    testing::AddGlobalTestEnvironment(new BuiltinResourcesEnvironment);

void RegisterRuntimeScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

// The device's screen at that size, made as the player makes it when there is none, and the
// render manager's window with it.
void UseScreen(int32_t width, int32_t height)
{
    if (GetScreenManagerPtr() == nullptr)
        ExchangeScreenManager(VEKTU_NEW(ScreenManagerIPhone, kMemDefault)());
    GetScreenManager().SetupScreenManagerEditor(width, height);
    // Screen rectangles of GUI elements are taken in the render manager's window.
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->SetWindowRect(
            Rectf(0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height)));
}

// A network manager and a master server interface, unconnected, for the rest of the program:
// the engine networking's bindings read them.
void UseNetworkManager()
{
    if (GetManagerPtrFromContext(ManagerContext::kNetworkManager) == nullptr)
        SetManagerPtrInContext(ManagerContext::kNetworkManager,
                               CreateObjectFromCode<NetworkManager>());
    if (GetManagerPtrFromContext(ManagerContext::kMasterServerInterface) == nullptr)
        SetManagerPtrInContext(ManagerContext::kMasterServerInterface,
                               CreateObjectFromCode<MasterServerInterface>());
}

// The screen keeps its size: the built data's set-up makes one only where there is none.
void UseBuiltinResources()
{
    if (gDevice != nullptr)
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    const int width = screen != nullptr ? screen->GetWidth() : 960;
    const int height = screen != nullptr ? screen->GetHeight() : 640;
    gDevice = std::make_unique<HeadlessGfxDevice>(width, height);
    ShadeForm::InitShadeForm();
    gBuiltData = std::make_unique<BuiltDataGUIForTests>(width, height);
}

// The tag manager's default tags and the given ones from the first user tag on, in order.
void UseTags(MonoArray* tags)
{
    RegisterDefaultTagsAndLayerMasks();
    MonoString** names = ScriptingArrayElements<MonoString*>(tags);
    for (size_t i = 0; i < mono_array_length_safe(tags); ++i)
        RegisterTag(kFirstUserTag + i, ScriptingStringToCpp(names[i]));
}

void UseGUI()
{
    if (GetGUIManagerPtr() == nullptr)
        InitGUIManager();
}

// A mouse event of the first button at a GUI position, sent at once.
void SendMouse(int32_t type, float x, float y)
{
    InputEvent event;
    event.type = type;
    event.button = 0;
    event.mousePosition = Vector2f(x, y);
    event.clickCount = 1;
    GetGUIManager().QueueEvent(event);
    GetGUIManager().SendQueuedEvents();
}

void Repaint()
{
    GetGUIManager().Repaint();
}

// Repaints with the control record on: the centre of the last control showing the text, or of
// the control drawn right after it; false when there is none.
bool FindRepaintedControl(MonoString* text, bool after, Vector2f* centre)
{
    SetGUIControlRecordEnabled(true);
    Repaint();
    const bool found = FindGUIControl(ScriptingStringToCpp(text), after, centre);
    SetGUIControlRecordEnabled(false);
    return found;
}

MonoBoolean ControlShown(MonoString* text)
{
    Vector2f centre;
    return FindRepaintedControl(text, false, &centre);
}

// A press and release at the centre of the control found as FindRepaintedControl finds it.
MonoBoolean TapControl(MonoString* text, MonoBoolean after)
{
    Vector2f centre;
    if (!FindRepaintedControl(text, after != 0, &centre))
        return false;
    SendMouse(InputEvent::kMouseDown, centre.x, centre.y);
    SendMouse(InputEvent::kMouseUp, centre.x, centre.y);
    return true;
}

// The player's input manager, made on first use: a script's frame reads its keys.
void UseInput()
{
    if (GetInputManagerPtr() == nullptr)
        SetManagerPtrInContext(
            ManagerContext::kInputManager,
            Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
}

// A key going down (or up) in the current frame.
void SetKey(int32_t key, MonoBoolean pressed)
{
    UseInput();
    GetInputManager().SetKeyState(key, pressed != 0);
}

// Every key up and the frame's presses forgotten, as between tests.
void ReleaseKeys()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ResetInputAxes();
}

std::unique_ptr<ChatServerForTests> gChatServer;
std::unique_ptr<ChatEchoPeer> gEchoPeer;

// The port of a new ngircd, or 0 when it did not start.
int32_t StartChatServer()
{
    gChatServer = std::make_unique<ChatServerForTests>();
    return gChatServer->Running() ? gChatServer->Port() : 0;
}

void StopChatServer()
{
    gEchoPeer.reset();
    gChatServer.reset();
}

MonoBoolean StartEchoPeer()
{
    if (gChatServer == nullptr)
        return false;
    gEchoPeer = std::make_unique<ChatEchoPeer>(gChatServer->Port());
    return gEchoPeer->WaitUntilJoined(5000);
}

void StopEchoPeer()
{
    gEchoPeer.reset();
}

std::unique_ptr<GameWebService> gGameWeb;

// The game's web service on its shipped fixtures with the extra map records after theirs, the
// map names ending in the running platform's name, serving "maps/<file>" from the folder when
// one is given: its base URL, or empty when it did not start (the test has failed).
MonoString* StartGameWebServiceWith(const std::vector<std::string>& extraMaps,
                                    const std::string& mapsFolder)
{
    GameWebServiceOptions options;
    options.mapsFolder = mapsFolder;
    std::string error;
    if (!LoadGameWebFixtures(GetSourceFolderForTests() + "/Tools/GameWebService/Fixtures",
                             &options.fixtures, &error))
    {
        ADD_FAILURE() << error;
        return MonoStringNew("");
    }
    options.fixtures.maps.insert(options.fixtures.maps.end(), extraMaps.begin(), extraMaps.end());
    options.values["platform"] = "PhonePlayer";
    options.values["server"] = "Loopback|127.0.0.1";
    gGameWeb = std::make_unique<GameWebService>(options);
    return MonoStringNew(gGameWeb->IsRunning() ? gGameWeb->GetBaseURL() : std::string());
}

MonoString* StartGameWebService()
{
    return StartGameWebServiceWith({}, "");
}

// The extra records are given one a line.
MonoString* StartGameWebServiceWithMaps(MonoString* records)
{
    std::vector<std::string> maps;
    std::istringstream lines(MonoStringToCpp(records));
    for (std::string line; std::getline(lines, line);)
        maps.push_back(line);
    return StartGameWebServiceWith(maps, "");
}

// The service on its shipped fixtures, serving "maps/<file>" from the folder.
MonoString* StartMapWebService(MonoString* folder)
{
    return StartGameWebServiceWith({}, ScriptingStringToCpp(folder));
}

void StopGameWebService()
{
    gGameWeb.reset();
}

// One more frame, whose Time.time is now and Time.deltaTime delta.
void NextFrame(double now, float delta)
{
    TimeManager& time = GetTimeManager();
    time.Update();
    time.SetTime(now - delta);
    time.SetTime(now);
}

// Serves the URL loader for that long.
void PumpWeb(int32_t milliseconds)
{
    PumpURLLoaderUntil([] { return false; }, milliseconds / 1000.0);
}

// Serves the URL loader for that long, with the steps the player's frame takes for cached
// downloads and bundle loads.
void PumpDownloads(int32_t milliseconds)
{
    PumpURLLoaderUntil(
        []
        {
            VektuWebStream::UpdateAllVektuWebStreams();
            GetPreloadManager().UpdatePreloading();
            return false;
        },
        milliseconds / 1000.0);
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GameFront, FrontProbe, member, member)

VEKTU_PROBE_REGISTRAR(UseScreen)
VEKTU_PROBE_REGISTRAR(UseGUI)
VEKTU_PROBE_REGISTRAR(UseTags)
VEKTU_PROBE_REGISTRAR(UseBuiltinResources)
VEKTU_PROBE_REGISTRAR(UseNetworkManager)
VEKTU_PROBE_REGISTRAR(SendMouse)
VEKTU_PROBE_REGISTRAR(Repaint)
VEKTU_PROBE_REGISTRAR(ControlShown)
VEKTU_PROBE_REGISTRAR(TapControl)
VEKTU_PROBE_REGISTRAR(UseInput)
VEKTU_PROBE_REGISTRAR(SetKey)
VEKTU_PROBE_REGISTRAR(ReleaseKeys)
VEKTU_PROBE_REGISTRAR(StartChatServer)
VEKTU_PROBE_REGISTRAR(StopChatServer)
VEKTU_PROBE_REGISTRAR(StartEchoPeer)
VEKTU_PROBE_REGISTRAR(StopEchoPeer)
VEKTU_PROBE_REGISTRAR(StartGameWebService)
VEKTU_PROBE_REGISTRAR(StartGameWebServiceWithMaps)
VEKTU_PROBE_REGISTRAR(StartMapWebService)
VEKTU_PROBE_REGISTRAR(StopGameWebService)
VEKTU_PROBE_REGISTRAR(PumpWeb)
VEKTU_PROBE_REGISTRAR(PumpDownloads)
VEKTU_PROBE_REGISTRAR(NextFrame)
VEKTU_TEST_PROBE_REGISTRAR(GameFront, FrontProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GameFront, FrontProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GameFront, FrontProbe, RegisterRuntimeScript, RegisterRuntimeScript)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GameFront_FrontProbe_BeginConsole,
    Register_VektuTests_GameFront_FrontProbe_EndConsole,
    Register_VektuTests_GameFront_FrontProbe_RegisterRuntimeScript,
    Register_VektuTests_GameFront_FrontProbe_UseScreen,
    Register_VektuTests_GameFront_FrontProbe_UseGUI,
    Register_VektuTests_GameFront_FrontProbe_UseTags,
    Register_VektuTests_GameFront_FrontProbe_UseBuiltinResources,
    Register_VektuTests_GameFront_FrontProbe_UseNetworkManager,
    Register_VektuTests_GameFront_FrontProbe_SendMouse,
    Register_VektuTests_GameFront_FrontProbe_Repaint,
    Register_VektuTests_GameFront_FrontProbe_ControlShown,
    Register_VektuTests_GameFront_FrontProbe_TapControl,
    Register_VektuTests_GameFront_FrontProbe_UseInput,
    Register_VektuTests_GameFront_FrontProbe_SetKey,
    Register_VektuTests_GameFront_FrontProbe_ReleaseKeys,
    Register_VektuTests_GameFront_FrontProbe_StartChatServer,
    Register_VektuTests_GameFront_FrontProbe_StopChatServer,
    Register_VektuTests_GameFront_FrontProbe_StartEchoPeer,
    Register_VektuTests_GameFront_FrontProbe_StopEchoPeer,
    Register_VektuTests_GameFront_FrontProbe_StartGameWebService,
    Register_VektuTests_GameFront_FrontProbe_StartGameWebServiceWithMaps,
    Register_VektuTests_GameFront_FrontProbe_StartMapWebService,
    Register_VektuTests_GameFront_FrontProbe_StopGameWebService,
    Register_VektuTests_GameFront_FrontProbe_PumpWeb,
    Register_VektuTests_GameFront_FrontProbe_PumpDownloads,
    Register_VektuTests_GameFront_FrontProbe_NextFrame,
};
const BindingUnit kUnit = {"FrontProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gProbes(kUnit);
} // namespace
