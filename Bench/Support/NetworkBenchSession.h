/*
 * Runs an engine server and its kit peers in one process and on one thread. The constructor sets
 * up the object model and the managers, opens the server and joins the peers one after another, so
 * nothing may be used before it returns. Because no other thread runs the manager, each wait in
 * Join calls NetworkUpdate itself.
 */
#pragma once

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Network/NetworkManager.h"

#include <array>
#include <memory>

// A server network manager with kBenchPlayers kit peers of the process that joined it with the
// engine's connection request, made once for a benchmark program.
constexpr int kBenchPlayers = 8;

struct NetworkBenchSession
{
    NetworkBenchSession()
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
        manager->InitializeServer(kBenchPlayers, 0, false);
        // Peers dial the port the manager reports, so this read must follow InitializeServer.
        const uint16_t port = static_cast<uint16_t>(manager->GetPort());
        for (std::unique_ptr<NetKit::Peer>& player : players)
            Join(player, port);
        // Player indices count from 1: player 1 fills addresses[0] and player 8 fills
        // addresses[7].
        for (const PlayerTable& player : manager->GetPlayerAddresses())
            addresses[static_cast<size_t>(player.playerIndex - 1)] = player.playerAddress;
    }

    // Receives from each peer until it returns null, and gives each packet back to the peer it
    // came from.
    void Drain()
    {
        for (std::unique_ptr<NetKit::Peer>& player : players)
            while (NetKit::Packet* packet = player->ReceiveIgnoreRPC())
                player->DeallocatePacket(packet);
    }

    NetworkManager* manager = nullptr;
    std::array<std::unique_ptr<NetKit::Peer>, kBenchPlayers> players;
    std::array<NetKit::SystemAddress, kBenchPlayers> addresses;

private:
    void Join(std::unique_ptr<NetKit::Peer>& player, uint16_t port)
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
                // The server's address has been copied out by now, so the packet can go.
                player->DeallocatePacket(packet);
            }
        }
        const uint8_t request[] = {kRequestConnect, 0, 0, 0, 1};
        player->Send(request, sizeof(request), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                     server, false);
        // Taken before the manager updates again: with three connections counted, the loop waits
        // for the fourth, and only then does the next peer start.
        const int expected = manager->GetConnectionCount() + 1;
        while (manager->GetConnectionCount() < expected)
        {
            manager->NetworkUpdate();
            NetKit::Sleep(1);
        }
    }
};
