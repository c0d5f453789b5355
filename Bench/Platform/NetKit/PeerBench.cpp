// A remote call and its answer between two peers of the process on loopback, beside raw ENet
// doing the same exchange:
// - BM_RPCRoundTrip_Kit: a time-stamped call with 32 bytes of parameters to the second peer,
//   whose function answers with a call of the same size; both peers' packets are taken with
//   Receive, which runs the functions.
// - BM_RPCRoundTrip_ENet: two ENet hosts, a reliable 32-byte packet and its echo, each host
//   serviced until its packet arrives.
// Items are round trips.

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <cstdint>
#include <cstring>

namespace
{
const uint32_t kPayloadBytes = 32;

bool g_Called = false;
bool g_Answered = false;

NetKit::BitStream& Payload()
{
    static NetKit::BitStream payload;
    if (payload.GetNumberOfBitsUsed() == 0)
        for (uint32_t i = 0; i < kPayloadBytes; ++i)
            payload.Write(static_cast<uint8_t>(i * 7));
    return payload;
}

void Answer(NetKit::RPCParameters* call)
{
    g_Called = true;
    const uint64_t now = call->recipient->GetTime();
    call->recipient->RPC("Answer", &Payload(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                         call->sender, false, &now);
}

void Answered(NetKit::RPCParameters* call)
{
    g_Answered = call->numberOfBitsOfData == kPayloadBytes * 8;
}

// Takes a peer's packets, as the raw side services one host, until its function has run; any
// other packet is dropped.
void AwaitCall(NetKit::Peer& peer, const bool& called)
{
    while (!called)
        if (NetKit::Packet* packet = peer.Receive())
            peer.DeallocatePacket(packet);
}

// Waits for one packet of a number on a peer, taking the others.
bool AwaitNumber(NetKit::Peer& peer, uint8_t number)
{
    for (int i = 0; i < 5000; ++i)
    {
        while (NetKit::Packet* packet = peer.Receive())
        {
            const bool found = packet->data[0] == number;
            peer.DeallocatePacket(packet);
            if (found)
                return true;
        }
        NetKit::Sleep(1);
    }
    return false;
}

void BM_RPCRoundTrip_Kit(benchmark::State& state)
{
    NetKit::Peer callee;
    NetKit::Peer caller;
    callee.Startup(2, 1, 0, 0);
    callee.SetMaximumIncomingConnections(1);
    callee.RegisterAsRemoteProcedureCall("Call", &Answer);
    caller.Startup(1, 1, 0, 0);
    caller.RegisterAsRemoteProcedureCall("Answer", &Answered);
    const NetKit::SystemAddress calleeAddress = callee.GetInternalID();
    caller.Connect("127.0.0.1", calleeAddress.port, nullptr, 0);
    if (!AwaitNumber(caller, 14) || !AwaitNumber(callee, 17))
    {
        state.SkipWithError("the peers did not connect");
        return;
    }
    for (auto _ : state)
    {
        g_Called = false;
        g_Answered = false;
        const uint64_t now = caller.GetTime();
        caller.RPC("Call", &Payload(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                   calleeAddress, false, &now);
        AwaitCall(callee, g_Called);
        AwaitCall(caller, g_Answered);
    }
    state.SetItemsProcessed(state.iterations());
}

ENetPacket* RawPayload()
{
    uint8_t bytes[kPayloadBytes];
    for (uint32_t i = 0; i < kPayloadBytes; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    return enet_packet_create(bytes, kPayloadBytes, ENET_PACKET_FLAG_RELIABLE);
}

// Services the host until an event of the type arrives; received packets are handed back.
ENetEvent AwaitEvent(ENetHost* host, ENetEventType type)
{
    ENetEvent event;
    for (;;)
    {
        if (enet_host_service(host, &event, 0) > 0 && event.type == type)
            return event;
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
}

// Services both hosts until each has seen the connection; the server's side of it.
ENetPeer* AwaitConnection(ENetHost* client, ENetHost* server)
{
    ENetPeer* toClient = nullptr;
    bool clientConnected = false;
    ENetEvent event;
    while (toClient == nullptr || !clientConnected)
    {
        if (enet_host_service(server, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            toClient = event.peer;
        if (enet_host_service(client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            clientConnected = true;
    }
    return toClient;
}

void BM_RPCRoundTrip_ENet(benchmark::State& state)
{
    enet_initialize();
    ENetAddress any{ENET_HOST_ANY, 0};
    ENetHost* server = enet_host_create(&any, 2, 1, 0, 0);
    ENetHost* client = enet_host_create(&any, 1, 1, 0, 0);
    ENetAddress serverAddress;
    enet_socket_get_address(server->socket, &serverAddress);
    enet_address_set_host(&serverAddress, "127.0.0.1");
    ENetPeer* toServer = enet_host_connect(client, &serverAddress, 1, 0);
    ENetPeer* toClient = AwaitConnection(client, server);
    for (auto _ : state)
    {
        enet_peer_send(toServer, 0, RawPayload());
        enet_host_flush(client);
        ENetEvent call = AwaitEvent(server, ENET_EVENT_TYPE_RECEIVE);
        enet_packet_destroy(call.packet);
        enet_peer_send(toClient, 0, RawPayload());
        enet_host_flush(server);
        ENetEvent answer = AwaitEvent(client, ENET_EVENT_TYPE_RECEIVE);
        benchmark::DoNotOptimize(answer.packet->dataLength);
        enet_packet_destroy(answer.packet);
    }
    state.SetItemsProcessed(state.iterations());
    enet_host_destroy(client);
    enet_host_destroy(server);
}

BENCHMARK(BM_RPCRoundTrip_Kit)->UseRealTime();
BENCHMARK(BM_RPCRoundTrip_ENet)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
