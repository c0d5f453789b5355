#include "Platform/NetKit/NatTypeDetector.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Platform/NetKit/PunchThroughClient.h"
#include "Tools/Fuzz/NatProxyPacketFuzzInput.h"
#include "Tools/NetServices/ConnectionTesterService.h"
#include "Tools/NetServices/FacilitatorService.h"
#include "Tools/NetServices/ProxyService.h"

#include <new>
#include <string>
#include <vector>

// Feeds the readers of the NAT facilitator, the connection tester, the proxy and the kit's
// punch-through and NAT type plug-ins without sockets: the plug-ins see the bytes as a packet of a
// peer that was never started, whose packets they keep or pass on.
namespace
{
NetKit::Peer& IdlePeer()
{
    static NetKit::Peer* peer = new NetKit::Peer();
    return *peer;
}

// A packet as the peer hands it out, freed by the peer.
NetKit::Packet* MakePacket(const std::vector<uint8_t>& bytes)
{
    void* memory = ::operator new(sizeof(NetKit::Packet) + bytes.size());
    auto* data = static_cast<uint8_t*>(memory) + sizeof(NetKit::Packet);
    std::copy(bytes.begin(), bytes.end(), data);
    return new (memory) NetKit::Packet{NetKit::SystemAddress(0x0100007F, 1), NetKit::PeerGUID(7),
                                       static_cast<uint32_t>(bytes.size()), data};
}

void Offer(NetKit::Plugin& plugin, const std::vector<uint8_t>& bytes)
{
    NetKit::Peer& peer = IdlePeer();
    NetKit::Packet* packet = MakePacket(bytes);
    if (!plugin.OnReceive(peer, *packet))
        peer.DeallocatePacket(packet);
    // What a plug-in made for the owner is taken and freed.
    while (NetKit::Packet* made = peer.ReceiveIgnoreRPC())
        peer.DeallocatePacket(made);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 2 || size > 0xFFFF)
        return 0;
    // The readers get a copy of exactly the packet's length, so that a read past it is seen.
    const std::vector<uint8_t> packet(bytes + 1, bytes + size);
    const auto length = static_cast<uint32_t>(packet.size());
    switch (bytes[0] % kNatProxyReaderCount)
    {
    case kReadPunchRequest:
    {
        NetKit::PeerGUID target;
        FacilitatorService::ReadPunchRequest(packet.data(), length, &target);
        break;
    }
    case kReadPunchOrder:
    {
        NetKit::PunchOrder order;
        NetKit::PunchThroughClient::ReadPunchOrder(packet.data(), length, &order);
        break;
    }
    case kReadTargetAnswer:
    {
        NetKit::PeerGUID target;
        NetKit::PunchThroughClient::ReadTargetAnswer(packet.data(), length, &target);
        break;
    }
    case kReadPunch:
    {
        NetKit::PeerGUID sender;
        NetKit::ReadPunch(packet.data(), length, &sender);
        break;
    }
    case kReadTestRequest:
    {
        uint16_t port = 0;
        ConnectionTesterService::ReadTestRequest(packet.data(), length, &port);
        break;
    }
    case kReadPunchPlugin:
    {
        static NetKit::PunchThroughClient client;
        Offer(client, packet);
        client.Update(IdlePeer());
        break;
    }
    case kReadNatTypePlugin:
    {
        static NetKit::NatTypeDetector detector;
        Offer(detector, packet);
        break;
    }
    case kReadProxyConnect:
    {
        NetKit::SystemAddress server;
        std::string password;
        ProxyService::ReadConnectRequest(packet.data(), length, &server, &password);
        break;
    }
    case kReadProxyEnvelope:
    {
        NetKit::SystemAddress client;
        uint32_t offset = 0;
        if (ProxyService::ReadServerEnvelope(packet.data(), length, &client, &offset))
        {
            // The inner message is what the proxy forwards: it must lie within the packet.
            volatile uint8_t first = packet[offset];
            (void)first;
        }
        break;
    }
    }
    return 0;
}
