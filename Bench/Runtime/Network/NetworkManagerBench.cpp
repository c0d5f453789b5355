// The network manager's broadcast of a remote call beside the kit's own calls doing the same:
// - BM_BroadcastRPC_Manager: a server's BroadcastRPC of a time-stamped call with 64 bytes of
//   parameters to its 8 players, kit peers of the process that joined with the engine's
//   connection request.
// - BM_BroadcastRPC_Kit: the same 8 calls made one by one with the kit's RPC on the server's
//   peer.
// The players take their packets every 32 broadcasts on both sides. Items are calls sent.

#include "Bench/Support/BenchmarkMain.h"
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Network/NetworkManager.h"

#include <array>
#include <memory>

namespace
{
constexpr int kPlayers = 8;
constexpr uint32_t kParameterBytes = 64;
constexpr int kDrainEvery = 32;

// A server manager with its players, set up once.
struct Session
{
    Session()
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        // The frame's state sends read the real time.
        SetManagerPtrInContext(
            ManagerContext::kTimeManager,
            Object::Produce(ClassID(TimeManager), 0, kMemBaseObject, kCreateOnMainThread));
        manager = static_cast<NetworkManager*>(
            Object::Produce(ClassID(NetworkManager), 0, kMemBaseObject, kCreateOnMainThread));
        manager->Reset();
        manager->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
        manager->InitializeServer(kPlayers, 0, false);
        const uint16_t port = static_cast<uint16_t>(manager->GetPort());
        for (std::unique_ptr<NetKit::Peer>& player : players)
        {
            player = std::make_unique<NetKit::Peer>();
            player->Startup(1, 1, 0, 0);
            player->Connect("127.0.0.1", port, nullptr, 0);
            NetKit::SystemAddress server;
            while (server == NetKit::kUnassignedSystemAddress)
            {
                manager->NetworkUpdate();
                if (NetKit::Packet* packet = player->ReceiveIgnoreRPC())
                {
                    if (packet->data[0] == NetKit::kMessageConnectionAccepted)
                        server = packet->systemAddress;
                    player->DeallocatePacket(packet);
                }
            }
            const uint8_t request[] = {kRequestConnect, 0, 0, 0, 1};
            player->Send(request, sizeof(request), NetKit::kHighPriority, NetKit::kReliableOrdered,
                         0, server, false);
            const int expected = manager->GetConnectionCount() + 1;
            while (manager->GetConnectionCount() < expected)
            {
                manager->NetworkUpdate();
                NetKit::Sleep(1);
            }
        }
        for (uint32_t i = 0; i < kParameterBytes; ++i)
            parameters.Write(static_cast<uint8_t>(i * 13));
        for (const PlayerTable& player : manager->GetPlayerAddresses())
            addresses[static_cast<size_t>(player.playerIndex - 1)] = player.playerAddress;
    }

    void Drain()
    {
        for (std::unique_ptr<NetKit::Peer>& player : players)
            while (NetKit::Packet* packet = player->ReceiveIgnoreRPC())
                player->DeallocatePacket(packet);
    }

    NetworkManager* manager = nullptr;
    std::array<std::unique_ptr<NetKit::Peer>, kPlayers> players;
    std::array<NetKit::SystemAddress, kPlayers> addresses;
    NetKit::BitStream parameters;
};

Session& GetSession()
{
    static Session session;
    return session;
}

void BM_BroadcastRPC_Manager(benchmark::State& state)
{
    Session& session = GetSession();
    NetworkManager& manager = *session.manager;
    int sent = 0;
    for (auto _ : state)
    {
        const uint64_t now = manager.GetTimestamp();
        benchmark::DoNotOptimize(manager.BroadcastRPC("Bench", &session.parameters,
                                                      NetKit::kHighPriority,
                                                      NetKit::kUnassignedSystemAddress, &now, 0));
        if (++sent % kDrainEvery == 0)
            session.Drain();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
    state.counters["players"] = manager.GetConnectionCount();
}
BENCHMARK(BM_BroadcastRPC_Manager);

void BM_BroadcastRPC_Kit(benchmark::State& state)
{
    Session& session = GetSession();
    NetKit::Peer& peer = *session.manager->GetPeer();
    int sent = 0;
    for (auto _ : state)
    {
        const uint64_t now = peer.GetTime();
        for (const NetKit::SystemAddress& address : session.addresses)
            benchmark::DoNotOptimize(peer.RPC("Bench", &session.parameters, NetKit::kHighPriority,
                                              NetKit::kReliableOrdered, 0, address, false, &now));
        if (++sent % kDrainEvery == 0)
            session.Drain();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
    state.counters["players"] = kPlayers;
}
BENCHMARK(BM_BroadcastRPC_Kit);
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
