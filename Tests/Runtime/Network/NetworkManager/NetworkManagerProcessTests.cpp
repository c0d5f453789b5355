// Two processes: the test program starts itself again as a client peer, whose role and server
// come in its environment, and which reports what it hears on its standard output, one "PEER"
// line each, until its server leaves or its lifetime ends.
#include "Platform/NetKit/NetClock.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
const char kNetworkManagerProcessPortVariable[] = "VEKTU_NETWORK_PEER_PORT";
const char kPasswordVariable[] = "VEKTU_NETWORK_PEER_PASSWORD";
const char kNetworkManagerProcessSecondsVariable[] = "VEKTU_NETWORK_PEER_SECONDS";
const char* const kReportedRPCs[] = {"Buffered", "Group0", "Group1"};

// Names a view by its number alone, so a test can address one without holding the object. Number 1
// is the first ID a server allocates for itself.
NetworkViewID Allocated(uint32_t id)
{
    NetworkViewID viewID;
    viewID.SetAllocatedID(id);
    return viewID;
}

void ReportRPC(NetKit::RPCParameters* call)
{
    // Rounds the bits up to whole bytes: 32 bits give 4 bytes, 33 would give 5.
    NetKit::BitStream input(call->input, (call->numberOfBitsOfData + 7) / 8, false);
    uint32_t value = 0;
    input.Read(value);
    // Among the script messages, in the order heard.
    RecordedNetworkMessages().push_back(std::string("rpc ") + call->functionName + " " +
                                        std::to_string(value));
}

// The other process: a client of the server on the port, with its output read by the test.
class ClientPeer : public ChildPeer
{
public:
    // The variables set here are what PeerRole reads back. The seconds bound the child's life, so
    // it ends by itself if the test never closes it.
    ClientPeer(uint16_t port, const std::string& password, int seconds = 20)
        : ChildPeer(
              "NetworkManagerProcessTest.PeerRole",
              {std::string(kNetworkManagerProcessPortVariable) + "=" + std::to_string(port),
               std::string(kPasswordVariable) + "=" + password,
               std::string(kNetworkManagerProcessSecondsVariable) + "=" + std::to_string(seconds)})
    {
    }
};

class NetworkManagerProcessTest : public NetworkManagerFixture
{
protected:
    // A prefab of one view, known by the GUID 1, 2, 3, 4 in both processes.
    Vektu::GameObject& MakePrefab()
    {
        Vektu::GameObject& prefab = MakeObject("Prefab");
        AddComponent(prefab, ClassID(NetworkView), nullptr, nullptr);
        manager->AddPrefab(VektuGUID(1, 2, 3, 4), PPtr<Vektu::GameObject>(&prefab));
        return prefab;
    }

    void PerformRPC(const char* name, int mode, uint32_t value, uint32_t group)
    {
        NetKit::BitStream parameters;
        parameters.Write(value);
        manager->PerformRPC(name, mode, parameters, NetworkViewID(), group);
    }

    // Keeps the server running while it waits for the line. On a timeout it records everything the
    // child said as failures, so a false result has failed the test even where the caller does not
    // check it, provided the child said anything.
    bool Await(ChildPeer& child, const std::string& line)
    {
        const bool said = PumpUntil(
            {manager}, [&] { return child.Said(line); }, 15000);
        if (!said)
            for (const std::string& heard : child.Lines())
                ADD_FAILURE() << "the peer said: " << heard;
        return said;
    }

    // The child's side: reports script messages and the calls it hears in order, and the views it
    // gains and loses.
    void RunChild(uint16_t port, const std::string& password, int seconds)
    {
        // The prefab and the handlers must exist before the connection does, because the buffered
        // instantiation and calls arrive as part of joining.
        MakePrefab();
        for (const char* name : kReportedRPCs)
            manager->RegisterRPC(name, &ReportRPC);
        ASSERT_EQ(manager->Connect("127.0.0.1", port, 0, password), 0);
        std::map<int, bool> views;
        // Index of the first message not yet printed. It outlives the frames, so each message goes
        // to the parent once and in order.
        size_t reported = 0;
        const uint64_t end = NetKit::GetTime() + static_cast<uint64_t>(seconds) * 1000;
        while (NetKit::GetTime() < end)
        {
            manager->NetworkUpdate();
            const std::vector<std::string>& messages = RecordedNetworkMessages();
            for (; reported < messages.size(); ++reported)
                ReportToParent(messages[reported]);
            ReportViews(views);
            // After the loop above, reported equals the list's size, so the test against 0 keeps
            // back() off an empty list. rfind with position 0 asks whether the text starts with
            // the name, whatever code follows it.
            if (reported > 0 && (messages.back().rfind("OnDisconnectedFromServer", 0) == 0 ||
                                 messages.back().rfind("OnFailedToConnect", 0) == 0))
                return;
            NetKit::Sleep(1);
        }
        ReportToParent("lifetime over");
    }

    // Prints a view when it is first seen and again when its state flips. A view that is no longer
    // found prints nothing, so an "off" line means it still existed but was disabled or out of the
    // manager.
    static void ReportViews(std::map<int, bool>& known)
    {
        std::vector<Object*> views;
        Object::FindObjectsOfType(ClassID(NetworkView), &views, true);
        for (Object* object : views)
        {
            NetworkView& view = *static_cast<NetworkView*>(object);
            if (view.GetViewID() == NetworkViewID())
                continue;
            const bool enabled = view.GetEnabled() && view.IsAddedToManager();
            // emplace leaves an existing entry as it was, so entry->second is still the state of
            // the last frame here. It must be compared before the line below overwrites it.
            auto [entry, added] = known.emplace(view.GetInstanceID(), enabled);
            if (added || entry->second != enabled)
                ReportToParent("view " + view.GetViewID().ToString() + (enabled ? " on" : " off"));
            entry->second = enabled;
        }
    }
};

TEST_F(NetworkManagerProcessTest, PeerRole)
{
    // The port is what tells a started child from a plain run of the suite, where this role skips.
    const char* port = std::getenv(kNetworkManagerProcessPortVariable);
    if (port == nullptr)
        GTEST_SKIP() << "the other process's role, started by the tests of this suite";
    const char* password = std::getenv(kPasswordVariable);
    const char* seconds = std::getenv(kNetworkManagerProcessSecondsVariable);
    RunChild(static_cast<uint16_t>(std::atoi(port)), password != nullptr ? password : "",
             seconds != nullptr ? std::atoi(seconds) : 20);
}

TEST_F(NetworkManagerProcessTest, ALateJoinerGetsTheBufferAndFollowsGroupsDestroysAndTheClose)
{
    manager->SetIncomingPassword("pw");
    const uint16_t port = StartServer();
    Vektu::GameObject& prefab = MakePrefab();
    // Sent while nobody is connected, so the joiner can hear it only from the server's buffer.
    PerformRPC("Buffered", kRPCAll | kRPCBuffered, 7, 0);
    Object* clone = manager->Instantiate(prefab, Vector3f(1, 2, 3), Quaternionf::identity, 0);
    ASSERT_NE(clone, nullptr);
    objects.push_back(GetGameObjectPtr(*clone));

    // The refused peer tries first. That the joiner still becomes player 1 shows that a refusal
    // uses up no player index.
    ClientPeer refused(port, "wrong");
    EXPECT_TRUE(Await(refused, "OnFailedToConnect 23"));

    ClientPeer joiner(port, "pw");
    ASSERT_TRUE(Await(joiner, "view AllocatedID: 1 on"));
    ASSERT_TRUE(Await(joiner, "rpc Buffered 7"));
    EXPECT_LT(joiner.IndexOf("OnConnectedToServer"), joiner.IndexOf("rpc Buffered 7"));
    EXPECT_TRUE(Recorded("OnPlayerConnected 1"));

    // Group 1 is switched off for player 1, then the blocked call is made before the open one.
    // Once "Group0" has been heard, an unblocked "Group1" would have come earlier, so its absence
    // can be checked without a further wait.
    manager->SetSendingGroupEnabled(1, 1, false);
    PerformRPC("Group1", kRPCAll, 1, 1);
    PerformRPC("Group0", kRPCAll, 0, 0);
    ASSERT_TRUE(Await(joiner, "rpc Group0 0"));
    EXPECT_FALSE(joiner.Said("rpc Group1 1"));

    manager->DestroyDelayed(Allocated(1));
    EXPECT_TRUE(Await(joiner, "view AllocatedID: 1 off"));

    manager->CloseConnection(1, true);
    EXPECT_TRUE(Await(joiner, "OnDisconnectedFromServer 19"));
}

TEST_F(NetworkManagerProcessTest, AKilledPeerIsLostAfterTheTimeOut)
{
    const uint16_t port = StartServer();
    ClientPeer child(port, "");
    ASSERT_TRUE(Await(child, "OnConnectedToServer"));
    ASSERT_TRUE(PumpUntil({manager}, [&] { return Recorded("OnPlayerConnected 1"); }));
    // Shortened after the join, to one second, so the loss shows well inside the 15 seconds of the
    // wait below.
    manager->GetPeer()->SetTimeoutTime(1000, NetKit::kUnassignedSystemAddress);
    // A killed process says no goodbye, so the server can notice the loss only by the silence.
    child.Kill();
    EXPECT_TRUE(PumpUntil(
        {manager}, [&] { return Recorded("OnPlayerDisconnected 1"); }, 15000));
    EXPECT_EQ(manager->GetConnectionCount(), 0);
}
} // namespace
