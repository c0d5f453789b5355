// Script remote calls between a server and two clients on loopback, all in this process: each
// manager is the current one while it runs its frame, as it would be in a process of its own,
// and each holds a view of ID 1 on an object with the Receiver script of RPCFixtures.cs.
#include "Platform/NetKit/NetClock.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Managed/Runtime/Network/NetworkTestFixtures.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Three managers share one process, one slot for the current manager and one managed record of
// calls. A test makes a side current, calls through that side's view, reads what ran locally, then
// pumps frames and reads what ran on the others. The record does not say which side a call ran on,
// so the tests tell them apart by when they read it.
class RPCLoopbackTest : public testing::Test
{
public:
    void SetUp() override
    {
        Calls();
        server = CreateObjectFromCode<NetworkManager>();
        client = CreateObjectFromCode<NetworkManager>();
        other = CreateObjectFromCode<NetworkManager>();
        MakeNetworkManagerCurrent(server);
        // Port 0 asks for a free port, which the clients then get from GetPort.
        ASSERT_EQ(0, server->InitializeServer(8, 0, false));
        // Each client is connected before the next one starts, which fixes the player numbers: the
        // server is 0 and the first client is 1. The tests rely on these numbers.
        for (NetworkManager* joining : {client, other})
        {
            MakeNetworkManagerCurrent(joining);
            ASSERT_EQ(0, joining->Connect("127.0.0.1", server->GetPort(), 0, ""));
            ASSERT_TRUE(Pump([&] { return joining->IsClient(); }));
        }
        serverView = &MakeView(*server, "ServerSide");
        clientView = &MakeView(*client, "ClientSide");
        MakeView(*other, "OtherSide");
    }
    void TearDown() override
    {
        // Objects go first, while their scripts and the managers of their views still exist. These
        // are plain pointers, so a test must not destroy an object it has registered.
        for (Vektu::GameObject* object : m_Objects)
            DestroyObjectHighLevel(object, true);
        for (int id : m_Scripts)
            if (Object* script = Object::IDToPointer(id))
                DestroyObjectHighLevel(script, true);
        // Empties the slot before the managers die, so that it never points to a destroyed one.
        MakeNetworkManagerCurrent(nullptr);
        DestroySingleObject(other);
        DestroySingleObject(client);
        DestroySingleObject(server);
    }

    // The view, its script and the script's RPC names belong to the owner's side.
    NetworkView& MakeView(NetworkManager& owner, const char* name)
    {
        MakeNetworkManagerCurrent(&owner);
        Vektu::GameObject& object = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(&object);
        MonoScript* script = CreateMonoScriptFromScriptingType(NetworkFixtureClass("Receiver"));
        script->SetName("Receiver");
        m_Scripts.push_back(script->GetInstanceID());
        AddComponent(object, ClassID(MonoBehaviour), script, nullptr);
        NetworkView& view = *static_cast<NetworkView*>(
            AddComponent(object, ClassID(NetworkView), nullptr, nullptr));
        NetworkViewID viewID;
        // All sides use the same ID, so a call sent through one side's view finds its counterpart
        // on the others. They do not clash because each manager knows only its own view.
        viewID.SetAllocatedID(1);
        view.SetViewID(viewID);
        return view;
    }

    // Runs both sides' frames, each as the current manager, until done or the time is up; the
    // current manager is the caller's again afterwards.
    bool Pump(const std::function<bool()>& done, uint32_t timeoutMs = 3000)
    {
        // The loop below changes the current manager for each side, so the caller's is kept to be
        // put back.
        NetworkManager* current = GetNetworkManagerPtr();
        const uint64_t deadline = NetKit::GetTime() + timeoutMs;
        // The condition is tested after the frames, so at least one round runs even with a timeout
        // of 0.
        do
        {
            for (NetworkManager* side : {server, client, other})
            {
                MakeNetworkManagerCurrent(side);
                side->NetworkUpdate();
            }
            // Restored before the condition is asked, so that it runs under the caller's manager
            // and an early return leaves the slot right.
            MakeNetworkManagerCurrent(current);
            if (done())
                return true;
            NetKit::Sleep(1);
        } while (NetKit::GetTime() < deadline);
        return false;
    }

    // Collects the calls made until `expected` have arrived or the time is up.
    std::string CallsAfterPumping(size_t expected, uint32_t timeoutMs = 3000)
    {
        // Calls recorded before the pumping count towards the expected number. A test that wants
        // only the peers' calls must empty the record first.
        std::string calls = Calls();
        // The result is not needed, since a shortfall shows in the returned text. Asking for more
        // calls than should arrive is deliberate in some tests: the whole timeout then passes,
        // which gives an unwanted call time to show up.
        Pump(
            [&]
            {
                const std::string more = Calls();
                if (!more.empty())
                    calls += (calls.empty() ? "" : " ") + more;
                return Count(calls) >= expected;
            },
            timeoutMs);
        return calls;
    }

    // Counts calls by the marks "Receiver." and "WithInfo", so "Receiver.Pair 3 1.5 Receiver.Pair
    // 3 1.5" gives 2. Records such as "Nesting 3" carry neither mark and add nothing, so waiting
    // for them lasts until the timeout.
    static size_t Count(const std::string& calls)
    {
        size_t count = 0;
        for (size_t at = calls.find("Receiver."); at != std::string::npos;
             at = calls.find("Receiver.", at + 1))
            ++count;
        for (size_t at = calls.find("WithInfo"); at != std::string::npos;
             at = calls.find("WithInfo", at + 1))
            ++count;
        return count;
    }

    // Returns and empties the record that all three sides write to.
    static std::string Calls()
    {
        return ScriptingStringToCpp(reinterpret_cast<MonoString*>(
            CallStaticMonoMethod(NetworkFixtureClass("Calls"), "Take", nullptr)));
    }

    static MonoArray* Arguments(const char* name)
    {
        return reinterpret_cast<MonoArray*>(
            CallStaticMonoMethod(NetworkFixtureClass("Arguments"), name, nullptr));
    }

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    NetworkManager* other = nullptr;
    NetworkView* serverView = nullptr;
    NetworkView* clientView = nullptr;

    // For objects a test makes itself. Register only the root of a hierarchy: its children are
    // destroyed with it, and a registered child would be destroyed twice.
    void AddToCleanup(Vektu::GameObject& object) { m_Objects.push_back(&object); }
    // Kept by ID, so a script that is already gone at the end is simply skipped.
    void AddScriptToCleanup(MonoScript& script) { m_Scripts.push_back(script.GetInstanceID()); }

private:
    std::vector<Vektu::GameObject*> m_Objects;
    std::vector<int> m_Scripts;
};

TEST_F(RPCLoopbackTest, ACallForEveryoneRunsHereFirstThenOnThePeers)
{
    MakeNetworkManagerCurrent(server);
    serverView->RPCCall("Pair", kRPCAll, Arguments("IntFloat"));
    // No frame has run yet, so this can only be the local copy. Reading it also removes it, and
    // the two calls awaited next are those of the two clients.
    EXPECT_EQ(Calls(), "Receiver.Pair 3 1.5") << "the server's own copy runs at once";
    EXPECT_EQ(CallsAfterPumping(2), "Receiver.Pair 3 1.5 Receiver.Pair 3 1.5")
        << "then each client's";

    // Here and on the peers the sender is the server, player 0.
    serverView->RPCCall("WithInfo", kRPCAll, Arguments("IntFloat"));
    const std::string local = Calls();
    // rfind from position 0 tests how the text starts. The time that follows the sender differs
    // from run to run and is left out of the comparison.
    EXPECT_EQ(local.rfind("WithInfo 3 1.5 0 ", 0), 0U) << local;
    const std::string remote = CallsAfterPumping(2);
    const size_t first = remote.find("WithInfo 3 1.5 0 ");
    EXPECT_NE(first, std::string::npos) << remote;
    EXPECT_NE(remote.find("WithInfo 3 1.5 0 ", first + 1), std::string::npos) << remote;
}

// A call that the method makes while it runs here follows the call on every peer.
TEST_F(RPCLoopbackTest, ACallMadeWhileACallRunsHereReachesThePeersAfterIt)
{
    MakeNetworkManagerCurrent(server);
    // With this argument Nesting itself calls Single with 4. The outer call has to be sent before
    // its local copy runs. In the opposite order Single would be sent first, and the clients would
    // report "Single 4 Nesting 3".
    serverView->RPCCall("Nesting", kRPCAll, Arguments("ArmedThree"));
    EXPECT_EQ(Calls(), "Nesting 3 Single 4");
    EXPECT_EQ(CallsAfterPumping(4), "Nesting 3 Single 4 Nesting 3 Single 4")
        << "each client in the order the server made them";
}

TEST_F(RPCLoopbackTest, AClientCallReachesTheServerWithItsSender)
{
    MakeNetworkManagerCurrent(client);
    clientView->RPCCall("WithInfo", kRPCServer, Arguments("IntFloat"));
    // A call for the server alone does not run on the client that makes it.
    EXPECT_EQ(Calls(), "");
    const std::string calls = CallsAfterPumping(1);
    // The 1 after the arguments is the sender, the first client's player number.
    EXPECT_EQ(calls.rfind("WithInfo 3 1.5 1 ", 0), 0U) << calls;
}

TEST_F(RPCLoopbackTest, ACallForOnePlayerReachesThatPlayer)
{
    MakeNetworkManagerCurrent(server);
    serverView->RPCCallSpecificTarget("Pair", 1, Arguments("IntFloat"));
    // Waits for two calls although one is right, so the full 500 ms pass and a stray copy on the
    // other client would be seen.
    EXPECT_EQ(CallsAfterPumping(2, 500), "Receiver.Pair 3 1.5") << "the other client hears none";

    LogCapture log;
    // Only players 1 and 2 are connected, so 7 is refused on the server at once, without a frame.
    serverView->RPCCallSpecificTarget("Pair", 7, Arguments("IntFloat"));
    EXPECT_TRUE(
        log.Contains("Can't send RPC function because the target is not connected to the server."));
}

// A client names a player it does not know: the call goes to the server with the relay bit and
// the index, and the server passes it on to that player, or to nobody when it knows none.
TEST_F(RPCLoopbackTest, AClientCallForAnotherPlayerGoesThroughTheServer)
{
    MakeNetworkManagerCurrent(client);
    clientView->RPCCallSpecificTarget("Pair", other->GetPlayerID(), Arguments("IntFloat"));
    EXPECT_EQ(CallsAfterPumping(2, 500), "Receiver.Pair 3 1.5");

    LogCapture log;
    clientView->RPCCallSpecificTarget("Pair", 5, Arguments("IntFloat"));
    // The refusal comes from the server and not from the calling client, so frames must run before
    // it appears. The capture sees it because both sides log in this process.
    EXPECT_TRUE(Pump(
        [&] {
            return log.Contains(
                "Couldn't relay RPC call 'Pair' because the player 5 is not connected");
        }))
        << log.Console();
    EXPECT_EQ(Calls(), "");
}

TEST_F(RPCLoopbackTest, ACallThatCannotBePackedSendsNothing)
{
    MakeNetworkManagerCurrent(server);
    LogCapture log;
    // Neither call would run here even if it were packed, because this mode leaves out the caller.
    // The empty record after 300 ms therefore speaks for the clients.
    serverView->RPCCall("Unmarked", kRPCOthers, Arguments("One"));
    serverView->RPCCall("Single", kRPCOthers, Arguments("IntFloat"));
    EXPECT_TRUE(log.Contains("does not have the RPC attribute")) << log.Console();
    EXPECT_TRUE(log.Contains("Expected 1 but got 2 parameters.")) << log.Console();
    EXPECT_EQ(CallsAfterPumping(1, 300), "");
}

// The client's peer sends by hand what no script of it would: arguments that do not fit, and a
// call for a view the server does not have.
TEST_F(RPCLoopbackTest, AHostileCallIsDroppedWithItsError)
{
    const NetKit::SystemAddress serverAddress = server->GetPlayerAddress();
    NetworkViewID viewID;
    viewID.SetAllocatedID(1);
    NetKit::BitStream cut;
    // The parts follow the order the receiver reads: the view ID, the mode in 3 bits, then the
    // arguments. This stream ends after the int, so the float that Pair needs is absent.
    viewID.Write(cut);
    cut.WriteValue(kRPCServer, 3);
    cut.Write(int32_t(3));
    NetworkViewID unknown;
    // The arguments of this second call are complete, so the unknown view is the only thing wrong
    // with it.
    unknown.SetAllocatedID(77);
    NetKit::BitStream elsewhere;
    unknown.Write(elsewhere);
    elsewhere.WriteValue(kRPCServer, 3);
    elsewhere.Write(int32_t(3));
    elsewhere.Write(1.5F);
    const uint64_t timestamp = client->GetTimestamp();
    LogCapture log;
    // Sent straight through the peer, which skips the checks that RPCCall makes while packing.
    // Both calls are reliable and ordered on channel 0, so the cut one is handled first.
    for (const NetKit::BitStream* call : {&cut, &elsewhere})
        ASSERT_TRUE(client->GetPeer()->RPC("Pair", call, NetKit::kHighPriority,
                                           NetKit::kReliableOrdered, 0, serverAddress, false,
                                           &timestamp));
    // Waiting for the second call's error is enough: by then the first has been dealt with, and
    // its own error can be checked without more frames.
    EXPECT_TRUE(Pump([&] { return log.Contains("doesn't exist"); }));
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(log.Contains("parameters didn't match the function declaration. 'Pair' of "
                             "'Receiver'."))
        << log.Console();
}

TEST_F(RPCLoopbackTest, InstantiationCallsEveryScriptOfTheCopyAndNamesAMissingOne)
{
    MakeNetworkManagerCurrent(server);
    Vektu::GameObject& prefab = CreateGameObject("Spawn", "Transform", "NetworkView", nullptr);
    Vektu::GameObject& child = CreateGameObject("Part", "Transform", nullptr);
    Vektu::GameObject& broken = CreateGameObject("Broken", "Transform", nullptr);
    // The children go with it.
    AddToCleanup(prefab);
    child.GetComponentT<Transform>().SetParent(&prefab.GetComponentT<Transform>());
    broken.GetComponentT<Transform>().SetParent(&prefab.GetComponentT<Transform>());
    MonoScript* script = CreateMonoScriptFromScriptingType(NetworkFixtureClass("Spawned"));
    script->SetName("Spawned");
    AddScriptToCleanup(*script);
    // The root and one child share the script, to show that the notice reaches the whole hierarchy
    // and not just the root.
    for (Vektu::GameObject* object : {&prefab, &child})
        ASSERT_NE(AddComponent(*object, ClassID(MonoBehaviour), script, nullptr), nullptr);
    // A script that went missing: its component stays, without an instance.
    Vektu::Component* missing = AddComponent(broken, ClassID(MonoBehaviour), script, nullptr);
    ASSERT_NE(missing, nullptr);
    // The component is added with a valid script and loses it afterwards, which leaves it in place
    // with nothing to call.
    static_cast<MonoBehaviour*>(missing)->SetScript(nullptr);
    // The prefab is registered under a GUID before the server is asked to instantiate it.
    server->AddPrefab(VektuGUID(5, 6, 7, 8), PPtr<Vektu::GameObject>(&prefab));

    LogCapture log;
    Object* clone = server->Instantiate(prefab, Vector3f::zero, Quaternionf::identity, 0);
    ASSERT_NE(clone, nullptr);
    AddToCleanup(*GetGameObjectPtr(*clone));
    // The root is called before its child, and only the root's name gains "(Clone)". No frames are
    // pumped after the instantiation, so the record holds the server's copy alone. The broken
    // child adds no call and does not stop the others.
    EXPECT_EQ(Calls(),
              "Spawned.OnNetworkInstantiate Spawn(Clone) from 0 Spawned.OnNetworkInstantiate Part "
              "from 0")
        << "the server's own copy names the server as its sender";
    EXPECT_TRUE(log.Contains("Network instantiated object, Broken, has a missing script component "
                             "attached"))
        << log.Console();
}
} // namespace
