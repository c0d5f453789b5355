#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"

// Seam of the master server interface (slot 16), through which a host announces its game and
// players fetch host lists. It lands with the master server; until then there is none,
// GetMasterServerInterfacePtr answers null and nothing here is reached.
class MasterServerInterface
{
public:
    NetKit::SystemAddress GetMasterServerID() const { return NetKit::kUnassignedSystemAddress; }
    void ProcessPacket(NetKit::Packet&) {}
    void UnregisterHost() {}
    void Disconnect() {}
};

MasterServerInterface* GetMasterServerInterfacePtr();
