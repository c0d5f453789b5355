// The script manager of the game base's tests and the native sides of
// VektuTests.GameBase.BaseProbe: the game's scripts registered as the main data file lists them,
// the console, the GUI manager and its mouse events, whether an object survives level loads, the
// device's screen, the physics manager, an engine network manager for one test, the realtime
// server in the test's process on a free 127.0.0.1 port, and the engine's script streams.
#include "Platform/NetKit/NetClock.h"
#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/PhysicsForTests.h"
#include "Tests/Support/Runtime/ResourceTableForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptStreamsForTests.h"
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

NetworkManager* gNetwork = nullptr;
std::unique_ptr<LoopbackHttp> gHttp;
// The body of the last request of each reporting page the server took, by its path.
std::map<std::string, std::string> gBodies;
// The body of the last screenshot the server took, bytes outside printable ASCII as '?'.
std::string gScreenshotBody;
std::unique_ptr<LoopbackParleyServer> gParleyServer;

void RegisterRuntimeScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

// The device's screen at that size, made as the player makes it when there is none.
void UseScreen(int32_t width, int32_t height)
{
    if (GetScreenManagerPtr() == nullptr)
        ExchangeScreenManager(VEKTU_NEW(ScreenManagerIPhone, kMemDefault)());
    GetScreenManager().SetupScreenManagerEditor(width, height);
}

// Time.time reads now and Time.deltaTime delta from here on.
void SetClock(double now, float delta)
{
    TimeManager& time = GetTimeManager();
    time.SetTime(now - delta);
    time.SetTime(now);
}

// An input manager in its slot, as the player has one, for scripts that read keys.
void UseInputManager()
{
    if (GetInputManagerPtr() != nullptr)
        return;
    SetManagerPtrInContext(
        ManagerContext::kInputManager,
        Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
}

// One more frame of the time manager: the frame count goes up by one.
void NextFrame()
{
    GetTimeManager().Update();
}

// The GUI manager, for the tool components' layout buttons.
void UseGUI()
{
    if (GetGUIManagerPtr() == nullptr)
        InitGUIManager();
}

// Queues a mouse event of the first button and has the GUI manager send it.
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

MonoBoolean SurvivesLevelLoads(MonoObject* target)
{
    return gLoadLevel.GetDontDestroyOnLoadSet().count(GetScriptingObjectInstanceID(target)) != 0;
}

void BeginNetwork()
{
    gNetwork = CreateObjectFromCode<NetworkManager>();
    SetManagerPtrInContext(ManagerContext::kNetworkManager, gNetwork);
}

void EndNetwork()
{
    SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
    if (gNetwork != nullptr)
        DestroySingleObject(gNetwork);
    gNetwork = nullptr;
}

// Frames of the network manager for the milliseconds.
void PumpNetwork(int32_t milliseconds)
{
    const uint64_t end = NetKit::GetTime() + static_cast<uint64_t>(milliseconds);
    do
    {
        if (gNetwork != nullptr)
            gNetwork->NetworkUpdate();
        NetKit::Sleep(1);
    } while (NetKit::GetTime() < end);
}

// The object as a prefab of the network manager, which instantiates only its prefabs.
void AddPrefab(Reference<Vektu::GameObject> prefab)
{
    Vektu::GameObject* gameObject = prefab.GetPtr();
    if (gNetwork != nullptr && gameObject != nullptr)
        gNetwork->AddPrefab(VektuGUID(1, 2, 3, 4), PPtr<Vektu::GameObject>(gameObject));
}

// The program's loopback HTTP server, made on first use, with "/fail" answering 500 and
// "/mapplayed", "/stats", "/scores" and "/account/screenshot" keeping the bodies they took; its
// base URL.
MonoString* HttpBase()
{
    if (!gHttp)
    {
        gHttp = std::make_unique<LoopbackHttp>();
        gHttp->server.Handle("/fail", [](const HttpRequest&, HttpReply& reply)
                             { reply.Send(500, "failed on purpose"); });
        for (const char* page : {"/mapplayed", "/stats", "/scores"})
            gHttp->server.Handle(
                page,
                [path = std::string(page)](const HttpRequest& request, HttpReply& reply)
                {
                    gBodies[path] = request.body;
                    reply.Send(200, "ok");
                });
        gHttp->server.Handle("/account/screenshot",
                             [](const HttpRequest& request, HttpReply& reply)
                             {
                                 gScreenshotBody = request.body;
                                 for (char& c : gScreenshotBody)
                                     if (c != '\r' && c != '\n' && (c < ' ' || c > '~'))
                                         c = '?';
                                 reply.Send(200, "");
                             });
    }
    return CreateScriptingString(gHttp->server.GetBaseURL());
}

MonoString* LastBody(MonoString* path)
{
    const auto body = gBodies.find(ScriptingStringToCpp(path));
    return CreateScriptingString(body != gBodies.end() ? body->second : std::string());
}

MonoString* LastScreenshotBody()
{
    return CreateScriptingString(gScreenshotBody);
}

// A file the server gives under "/files/NAME".
void AddHttpFile(MonoString* name, MonoArray* contents)
{
    HttpBase();
    const char* bytes = ScriptingArrayElements<char>(contents);
    gHttp->AddFixture(ScriptingStringToCpp(name),
                      bytes == nullptr ? std::string()
                                       : std::string(bytes, mono_array_length_safe(contents)));
}

int32_t HttpRequestCount(MonoString* path)
{
    return gHttp ? gHttp->server.GetRequestCount(ScriptingStringToCpp(path)) : 0;
}

// The URL loader's sockets for the milliseconds.
void PumpWeb(int32_t milliseconds)
{
    PumpURLLoaderUntil([] { return false; }, milliseconds / 1000.0);
}

// A new realtime server in place of the last one; its master role's port, or 0.
int32_t StartParleyServer()
{
    gParleyServer.reset();
    gParleyServer = std::make_unique<LoopbackParleyServer>();
    return gParleyServer->IsRunning() ? gParleyServer->GetPort(ParleyRole::Master) : 0;
}

void StopParleyServer()
{
    gParleyServer.reset();
}

// The game's tags (from the first user tag, in order) and layers, as its data names them.
void UseTagsAndLayers(MonoArray* tags, MonoArray* layerNumbers, MonoArray* layerNames)
{
    RegisterDefaultTagsAndLayerMasks();
    MonoString** tagNames = ScriptingArrayElements<MonoString*>(tags);
    for (size_t i = 0; i < mono_array_length_safe(tags); ++i)
        RegisterTag(kFirstUserTag + i, ScriptingStringToCpp(tagNames[i]));
    const int32_t* numbers = ScriptingArrayElements<int32_t>(layerNumbers);
    MonoString** names = ScriptingArrayElements<MonoString*>(layerNames);
    const size_t count =
        std::min(mono_array_length_safe(layerNumbers), mono_array_length_safe(layerNames));
    for (size_t i = 0; i < count; ++i)
        RegisterLayer(numbers[i], ScriptingStringToCpp(names[i]));
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, member, member)

VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(RegisterRuntimeScript)
VEKTU_PROBE_REGISTRAR(UseScreen)
VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, UsePhysicsManager, UsePhysicsManagerForTests)
VEKTU_PROBE_REGISTRAR(SurvivesLevelLoads)
VEKTU_PROBE_REGISTRAR(BeginNetwork)
VEKTU_PROBE_REGISTRAR(EndNetwork)
VEKTU_PROBE_REGISTRAR(PumpNetwork)
VEKTU_PROBE_REGISTRAR(AddPrefab)
VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, UseResources, UseResourceTableForTests)
VEKTU_PROBE_REGISTRAR(HttpBase)
VEKTU_PROBE_REGISTRAR(HttpRequestCount)
VEKTU_PROBE_REGISTRAR(LastBody)
VEKTU_PROBE_REGISTRAR(LastScreenshotBody)
VEKTU_PROBE_REGISTRAR(AddHttpFile)
VEKTU_PROBE_REGISTRAR(PumpWeb)
VEKTU_PROBE_REGISTRAR(StartParleyServer)
VEKTU_PROBE_REGISTRAR(StopParleyServer)
VEKTU_PROBE_REGISTRAR(UseTagsAndLayers)
VEKTU_PROBE_REGISTRAR(UseGUI)
VEKTU_PROBE_REGISTRAR(SendMouse)
VEKTU_PROBE_REGISTRAR(SetClock)
VEKTU_PROBE_REGISTRAR(NextFrame)
VEKTU_PROBE_REGISTRAR(UseInputManager)
VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, StreamWriter, OpenScriptStreamWriterForTests)
VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, StreamReader, OpenScriptStreamReaderForTests)
VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, StreamClose, CloseScriptStreamForTests)
VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, StreamBits, ScriptStreamBitsForTests)
VEKTU_TEST_PROBE_REGISTRAR(GameBase, BaseProbe, StreamByte, ScriptStreamByteForTests)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GameBase_BaseProbe_BeginConsole,
    Register_VektuTests_GameBase_BaseProbe_EndConsole,
    Register_VektuTests_GameBase_BaseProbe_RegisterRuntimeScript,
    Register_VektuTests_GameBase_BaseProbe_UseScreen,
    Register_VektuTests_GameBase_BaseProbe_UsePhysicsManager,
    Register_VektuTests_GameBase_BaseProbe_SurvivesLevelLoads,
    Register_VektuTests_GameBase_BaseProbe_BeginNetwork,
    Register_VektuTests_GameBase_BaseProbe_EndNetwork,
    Register_VektuTests_GameBase_BaseProbe_PumpNetwork,
    Register_VektuTests_GameBase_BaseProbe_AddPrefab,
    Register_VektuTests_GameBase_BaseProbe_UseResources,
    Register_VektuTests_GameBase_BaseProbe_HttpBase,
    Register_VektuTests_GameBase_BaseProbe_HttpRequestCount,
    Register_VektuTests_GameBase_BaseProbe_LastBody,
    Register_VektuTests_GameBase_BaseProbe_LastScreenshotBody,
    Register_VektuTests_GameBase_BaseProbe_AddHttpFile,
    Register_VektuTests_GameBase_BaseProbe_PumpWeb,
    Register_VektuTests_GameBase_BaseProbe_StartParleyServer,
    Register_VektuTests_GameBase_BaseProbe_StopParleyServer,
    Register_VektuTests_GameBase_BaseProbe_UseTagsAndLayers,
    Register_VektuTests_GameBase_BaseProbe_UseGUI,
    Register_VektuTests_GameBase_BaseProbe_SendMouse,
    Register_VektuTests_GameBase_BaseProbe_SetClock,
    Register_VektuTests_GameBase_BaseProbe_NextFrame,
    Register_VektuTests_GameBase_BaseProbe_UseInputManager,
    Register_VektuTests_GameBase_BaseProbe_StreamWriter,
    Register_VektuTests_GameBase_BaseProbe_StreamReader,
    Register_VektuTests_GameBase_BaseProbe_StreamClose,
    Register_VektuTests_GameBase_BaseProbe_StreamBits,
    Register_VektuTests_GameBase_BaseProbe_StreamByte,
};
const BindingUnit kUnit = {"BaseProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gProbes(kUnit);
} // namespace
