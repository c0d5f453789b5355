#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Tools/Fuzz/NetKitPacketFuzzInput.h"

#include <vector>

// Feeds the networking kit's packet readers without sockets: remote calls through a peer's
// HandleRPCPacket to a handler that reads every bit it is given, and the handshake, ping and
// clock messages through their readers.
namespace
{
void ReadAllParameters(NetKit::RPCParameters* parameters)
{
    const uint32_t bytes = (parameters->numberOfBitsOfData + 7) / 8;
    NetKit::BitStream input(parameters->input, bytes, false);
    std::vector<uint8_t> copy(bytes);
    input.ReadBits(copy.data(), parameters->numberOfBitsOfData, false);
    volatile uint8_t sink = 0;
    for (uint8_t byte : copy)
        sink = sink ^ byte;
}

NetKit::Peer& FuzzedPeer()
{
    static NetKit::Peer* peer = []
    {
        auto* created = new NetKit::Peer();
        created->RegisterAsRemoteProcedureCall("Echo", &ReadAllParameters);
        return created;
    }();
    return *peer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0 || size > 0xFFFFFF)
        return 0;
    // The readers get a copy of exactly the packet's length, so that a read past it is seen.
    const std::vector<uint8_t> packet(bytes + 1, bytes + size);
    const uint8_t* data = packet.empty() ? nullptr : packet.data();
    const auto length = static_cast<uint32_t>(packet.size());
    switch (bytes[0] % kReaderCount)
    {
    case kReadRPC:
        FuzzedPeer().HandleRPCPacket(data, length, NetKit::SystemAddress(0x0100007F, 1));
        break;
    case kReadHello:
    {
        NetKit::HelloMessage hello;
        NetKit::ReadHello(data, length, &hello);
        break;
    }
    case kReadAnswer:
    {
        NetKit::AnswerMessage answer;
        NetKit::ReadAnswer(data, length, &answer);
        break;
    }
    case kReadUnconnectedPing:
    {
        NetKit::UnconnectedPing ping;
        NetKit::ReadUnconnectedPing(data, length, &ping);
        break;
    }
    case kReadChallenge:
    {
        NetKit::ConnectionChallenge challenge;
        NetKit::ReadChallenge(data, length, &challenge);
        break;
    }
    default:
    {
        NetKit::TimePing ping;
        NetKit::ReadTimePing(data, length, (bytes[0] & 0x80) != 0, &ping);
        break;
    }
    }
    return 0;
}
