// A server relayed by the loopback proxy in this process and a client that joins it through the
// proxy, as two network managers.
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tools/NetServices/ProxyService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class ProxyServiceTest : public NetworkManagerFixture
{
protected:
    // Can be called again in one test: the new service is built first, then the assignment
    // destroys the old one before Start runs. A failed ASSERT_TRUE here returns from this helper
    // only, so the test body goes on.
    void StartProxy(bool noRelayPort)
    {
        ProxyService::Options options;
        options.noRelayPort = noRelayPort;
        proxy = std::make_unique<ProxyService>(options);
        ASSERT_TRUE(proxy->Start());
    }
    void UseProxy(NetworkManager& user)
    {
        user.SetUseProxy(true);
        user.SetProxyAddress(NetKit::SystemAddress(0x0100007FU, proxy->Port()));
    }

    std::unique_ptr<ProxyService> proxy;
};

TEST_F(ProxyServiceTest, ARelayedServerIsInitializedWithMinus2OrWithoutARelayPortMinus1)
{
    for (const bool noRelayPort : {false, true})
    {
        // The recorded messages outlive a pass of this loop, so they are emptied to keep the
        // second pass from seeing what the first one left.
        RecordedNetworkMessages().clear();
        StartProxy(noRelayPort);
        NetworkManager& host = MakeManager();
        UseProxy(host);
        ASSERT_EQ(0, host.InitializeServer(8, 0, false));
        // The number in the message tells the two modes apart: -2 when the proxy gives the server
        // a relay port, -1 when it gives none.
        const std::string expected =
            noRelayPort ? "OnServerInitialized -1" : "OnServerInitialized -2";
        EXPECT_TRUE(PumpUntil({&host}, [&] { return Recorded(expected); })) << expected;
        // The same -2 passed to GetPort asks for the relay port, which is the proxy's own port, or
        // 0 when there is none.
        EXPECT_EQ(host.GetPort(-2), noRelayPort ? 0 : proxy->Port());
        // The next StartProxy destroys the proxy this host is using, so the host leaves it first.
        host.Disconnect(0, true);
    }
}

TEST_F(ProxyServiceTest, AProxiedClientJoinsAndItsLeavingRemovesItFromTheHost)
{
    StartProxy(false);
    NetworkManager& host = MakeManager();
    UseProxy(host);
    ASSERT_EQ(0, host.InitializeServer(8, 0, false));
    // The client may only be started once the host is registered, since the proxy drops a join
    // that names a server it does not know.
    ASSERT_TRUE(PumpUntil({&host}, [&] { return Recorded("OnServerInitialized -2"); }));
    UseProxy(*manager);
    // The address is the host's own port, not the proxy's. It is the earlier UseProxy that sends
    // the join through the proxy.
    ASSERT_EQ(0, manager->Connect("127.0.0.1", host.GetPort(), 0, std::string()));
    ASSERT_TRUE(PumpUntil({manager, &host}, [&] { return Recorded("OnConnectedToServer"); }));
    // Checked without further pumping: by the time the client knows it is connected, the host must
    // already have counted it as player 1.
    EXPECT_TRUE(Recorded("OnPlayerConnected 1"));
    EXPECT_EQ(1, host.GetConnectionCount());
    EXPECT_EQ(1, manager->GetPlayerID());
    manager->Disconnect(200, true);
    // Only the host is pumped from here on, so the client's leaving has to reach it without any
    // more work by the client's manager.
    EXPECT_TRUE(PumpUntil({&host}, [&] { return Recorded("OnPlayerDisconnected 1"); }));
    EXPECT_EQ(0, host.GetConnectionCount());
}

TEST_F(ProxyServiceTest, APasswordedHostTakesOnlyAProxiedClientWithItsPassword)
{
    StartProxy(false);
    NetworkManager& host = MakeManager();
    UseProxy(host);
    host.SetIncomingPassword("it's me");
    ASSERT_EQ(0, host.InitializeServer(8, 0, false));
    ASSERT_TRUE(PumpUntil({&host}, [&] { return Recorded("OnServerInitialized -2"); }));
    UseProxy(*manager);
    // A missing password and a different one must both be refused.
    for (const char* wrong : {"", "it's you"})
    {
        // A fresh capture for each pass makes the second wait depend on its own refusal and not on
        // the line logged by the first.
        LogCapture log;
        ASSERT_EQ(0, manager->Connect("127.0.0.1", host.GetPort(), 0, wrong));
        EXPECT_TRUE(PumpUntil({manager, &host},
                              [&] { return log.Contains("did not give this server's password"); }))
            << '"' << wrong << '"';
        EXPECT_EQ(0, host.GetConnectionCount());
        EXPECT_FALSE(Recorded("OnConnectedToServer"));
    }
    // The same manager tries again, which also shows that two refusals leave it able to connect.
    ASSERT_EQ(0, manager->Connect("127.0.0.1", host.GetPort(), 0, "it's me"));
    EXPECT_TRUE(PumpUntil({manager, &host}, [&] { return Recorded("OnConnectedToServer"); }));
    EXPECT_EQ(1, host.GetConnectionCount());
}

TEST_F(ProxyServiceTest, TheHostsStateReachesAProxiedClientWithoutTheEnvelope)
{
    StartProxy(false);
    // The roles are turned round here: the fixture's manager is the relayed server and a raw peer
    // is the client, so that the bytes of each packet can be looked at.
    UseProxy(*manager);
    ASSERT_EQ(0, manager->InitializeServer(8, 0, false));
    ASSERT_TRUE(PumpUntil({manager}, [&] { return Recorded("OnServerInitialized -2"); }));
    Vektu::GameObject& object = MakeObject("Moving");
    auto& view =
        *static_cast<NetworkView*>(AddComponent(object, ClassID(NetworkView), nullptr, nullptr));
    view.SetViewID(Allocated(1));
    // A bare client asks the proxy for the host, as a proxied client's manager does.
    RawPeer client;
    ASSERT_TRUE(client.Connect(proxy->Port()));
    ASSERT_NE(client.Next({manager}, NetKit::kMessageConnectionAccepted), nullptr);
    // The join request is the byte 132, a 32-bit 1, the address of the wanted server and then a
    // run of bits.
    Bytes request = {132};
    Append32(request, 1);
    AppendAddress(request, NetKit::SystemAddress(0x0100007FU, manager->GetPort()));
    // Two zero flag bits and a 32-bit 1 make 34 bits. The only set bit is the last of them, the
    // second highest of the fifth byte, hence 0x40; the six bits after it are padding.
    request.insert(request.end(), {0, 0, 0, 0, 0x40});
    ASSERT_TRUE(client.Send(request, NetKit::SystemAddress(0x0100007FU, proxy->Port())));
    EXPECT_NE(client.Next({manager}, kClientInit), nullptr);
    // The full state went with the join; the next one after a move is a delta update.
    object.GetComponentT<Transform>().SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::identity,
                                                  Vector3f(1, 1, 1));
    // The clock is stepped by hand, so a tenth of a second passes for the server between the join
    // and the next update.
    clock.now += 0.1;
    PacketPtr state = client.Next({manager}, kStateUpdate);
    ASSERT_NE(state, nullptr);
    // An envelope starts with 134 and an address. The client must see the packet that was inside
    // it, which starts with its timestamp.
    EXPECT_EQ(state->data[0], NetKit::kMessageTimestamp);
}

TEST_F(ProxyServiceTest, TheProxyForwardsOnlyBetweenARegisteredServerAndItsClients)
{
    StartProxy(false);
    RawPeer stranger;
    ASSERT_TRUE(stranger.Connect(proxy->Port()));
    ASSERT_NE(stranger.Next({manager}, NetKit::kMessageConnectionAccepted), nullptr);
    const NetKit::SystemAddress proxyAddress(0x0100007FU, proxy->Port());
    LogCapture log;
    // This request is complete and well formed, but names port 9, where no server has registered.
    // It is refused for its target and not for its shape.
    Bytes toNobody = {132};
    Append32(toNobody, 1);
    AppendAddress(toNobody, NetKit::SystemAddress(0x0100007FU, 9));
    // No password, no NAT and the closing int32 1, in the bits that follow.
    toNobody.insert(toNobody.end(), {0, 0, 0, 0, 0x40});
    Bytes forward = {133, 11};
    Bytes envelope = {134};
    // The envelope is addressed to its own sender. A proxy that forwarded it would hand the 129
    // back, and the first message read below would not be the disconnection notice.
    AppendAddress(envelope, stranger.Address());
    envelope.push_back(129);
    // Two more join these: a 132 cut off after one byte and a lone 136. Each of the five must
    // count as exactly one refusal.
    for (const Bytes& bytes : {forward, envelope, Bytes{132, 0}, Bytes{136}, toNobody})
        ASSERT_TRUE(stranger.Send(bytes, proxyAddress));
    EXPECT_TRUE(PumpUntil({manager}, [&] { return proxy->RefusedRequests() == 5; }));
    // Nothing was forwarded, and a client of no server is let go.
    PacketPtr letGo = stranger.Next({manager});
    ASSERT_NE(letGo, nullptr);
    EXPECT_EQ(NetKit::kMessageDisconnectionNotice, letGo->data[0]);
    EXPECT_TRUE(log.Contains("proxy: dropped a message naming a server that did not register"));
    EXPECT_TRUE(log.Contains("proxy: dropped a message from a peer that is no client"));
    EXPECT_TRUE(log.Contains("proxy: dropped a message for a client that is not the server's"));
}
} // namespace
