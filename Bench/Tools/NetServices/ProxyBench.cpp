// A remote call of 32 bytes and its answer between two kit peers in this process:
// - BM_ProxiedRoundTrip_Proxy: the client's call goes to our proxy in an envelope (133), which
//   delivers it to the registered server (135 with the client's address); the server's answer
//   goes back in the server's envelope (134), which the proxy takes off for the client.
// - BM_ProxiedRoundTrip_Direct: the same call and answer between the two peers connected
//   directly.
// Both sides send and receive the same calls on the benchmark's thread, which also runs the
// proxy; the proxied one adds the envelopes and the hop.

#include "Bench/Support/BenchmarkMain.h"
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Tools/NetServices/ProxyService.h"

#include <memory>
#include <vector>

namespace
{
constexpr uint8_t kCall = 140;
constexpr uint32_t kCallBytes = 32;

ProxyService* g_Proxy = nullptr;

// The next packet whose first byte is the number, dropping others, while the proxy, if any,
// forwards; null after a few seconds.
NetKit::Packet* Await(NetKit::Peer& peer, uint8_t number)
{
    const uint64_t end = NetKit::GetTime() + 5000;
    while (NetKit::GetTime() < end)
    {
        if (g_Proxy != nullptr)
            g_Proxy->Poll();
        NetKit::Packet* packet = peer.Receive();
        if (packet == nullptr)
            continue;
        if (packet->data[0] == number)
            return packet;
        peer.DeallocatePacket(packet);
    }
    return nullptr;
}

// Whether such a packet came; it is freed.
bool AwaitAndFree(NetKit::Peer& peer, uint8_t number)
{
    NetKit::Packet* packet = Await(peer, number);
    if (packet != nullptr)
        peer.DeallocatePacket(packet);
    return packet != nullptr;
}

bool Send(NetKit::Peer& peer, const std::vector<uint8_t>& bytes, NetKit::SystemAddress target)
{
    return peer.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), NetKit::kHighPriority,
                     NetKit::kReliableOrdered, 0, target, false);
}

// A server and a client peer, started, the client connected to the address given.
struct Peers
{
    Peers()
    {
        server.Startup(4, 1, 0, 0, "127.0.0.1");
        server.SetMaximumIncomingConnections(4);
        client.Startup(2, 1, 0, 0, "127.0.0.1");
    }
    bool Connect(NetKit::Peer& from, NetKit::SystemAddress to)
    {
        if (!from.Connect("127.0.0.1", to.port, nullptr, 0))
            return false;
        return AwaitAndFree(from, NetKit::kMessageConnectionAccepted);
    }

    NetKit::Peer server;
    NetKit::Peer client;
};

std::vector<uint8_t> Call()
{
    std::vector<uint8_t> call(kCallBytes, 0x5A);
    call[0] = kCall;
    return call;
}

void BM_ProxiedRoundTrip_Direct(benchmark::State& state)
{
    Peers peers;
    const NetKit::SystemAddress server = peers.server.GetInternalID();
    if (!peers.Connect(peers.client, server))
        return state.SkipWithError("the client did not connect");
    const std::vector<uint8_t> call = Call();
    for (auto _ : state)
    {
        Send(peers.client, call, server);
        NetKit::Packet* arrived = Await(peers.server, kCall);
        if (arrived == nullptr)
            return state.SkipWithError("the call did not arrive");
        const NetKit::SystemAddress caller = arrived->systemAddress;
        peers.server.DeallocatePacket(arrived);
        Send(peers.server, call, caller);
        if (!AwaitAndFree(peers.client, kCall))
            return state.SkipWithError("the answer did not arrive");
    }
}
BENCHMARK(BM_ProxiedRoundTrip_Direct)->UseRealTime();

void BM_ProxiedRoundTrip_Proxy(benchmark::State& state)
{
    ProxyService::Options options;
    options.ownThread = false;
    ProxyService proxyService(options);
    if (!proxyService.Start())
        return state.SkipWithError("the proxy did not start");
    g_Proxy = &proxyService;
    // Cleared however the benchmark leaves.
    struct ProxyCleared
    {
        ~ProxyCleared() { g_Proxy = nullptr; }
    } cleared;
    Peers peers;
    const NetKit::SystemAddress proxy(0x0100007FU, proxyService.Port());
    if (!peers.Connect(peers.server, proxy) || !peers.Connect(peers.client, proxy))
        return state.SkipWithError("a peer did not connect to the proxy");
    // The server registers; the client asks for it and the server hears of the client.
    Send(peers.server, {136, 0, 0, 0, 1}, proxy);
    if (!AwaitAndFree(peers.server, 136))
        return state.SkipWithError("the server was not registered");
    NetKit::BitStream request;
    request.Write(static_cast<uint8_t>(132));
    request.Write(static_cast<int32_t>(1));
    request.Write(peers.server.GetInternalID());
    request.Write(false);
    request.Write(false);
    request.Write(static_cast<int32_t>(1));
    peers.client.Send(&request, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, proxy, false);
    if (!AwaitAndFree(peers.server, 135))
        return state.SkipWithError("the client did not reach the server");

    std::vector<uint8_t> call = Call();
    std::vector<uint8_t> enveloped = {133};
    enveloped.insert(enveloped.end(), call.begin(), call.end());
    std::vector<uint8_t> answer;
    for (auto _ : state)
    {
        Send(peers.client, enveloped, proxy);
        NetKit::Packet* arrived = Await(peers.server, 135);
        if (arrived == nullptr || arrived->length != 1 + 6 + kCallBytes ||
            arrived->data[7] != kCall)
            return state.SkipWithError("the call did not arrive");
        // The answer names the client as the delivery did.
        answer.assign(arrived->data, arrived->data + 7);
        answer[0] = 134;
        answer.insert(answer.end(), call.begin(), call.end());
        peers.server.DeallocatePacket(arrived);
        Send(peers.server, answer, proxy);
        if (!AwaitAndFree(peers.client, kCall))
            return state.SkipWithError("the answer did not arrive");
    }
}
BENCHMARK(BM_ProxiedRoundTrip_Proxy)->UseRealTime();
} // namespace

VEKTU_BENCHMARK_MAIN()
