/*
 * Composes packets in the form the network manager receives them and saves them in groups, one
 * file per scenario, behind a byte for the role the manager plays. Small builders make the single
 * messages, and main strings them together. Order within a scenario matters, because the fuzzer
 * dispatches the packets one after another to the same manager. The view IDs and the prefab's GUID
 * must agree with those the fuzzer's fixture sets up, or the messages find nothing to act on.
 */
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Tools/Fuzz/NetworkMessageFuzzInput.h"

#include <bit>
#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the network manager's fuzzer into the folder given as the argument:
// as server and as client, state updates, the handshake and buffer messages, the proxy's
// messages, and the four kit RPCs with records that instantiate the fuzzer's prefab.
namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes BytesOf(const NetKit::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Each packet's length is stored in 16 bits, so a packet must stay below 65536 bytes for the
// fuzzer to split the input at the right places.
void Write(const std::string& folder, const char* name, NetworkMessageFuzzRole role,
           const std::vector<Bytes>& packets)
{
    Bytes input = {role};
    for (const Bytes& packet : packets)
        AppendFuzzPacket(input, packet);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(input.data()),
              static_cast<std::streamsize>(input.size()));
}

NetworkViewID ViewID(uint32_t id, bool scene)
{
    NetworkViewID viewID;
    if (scene)
        viewID.SetSceneID(id);
    else
        viewID.SetAllocatedID(id);
    return viewID;
}

// The time stamp comes first, as its own message number and a 64-bit time; the number of the
// actual message follows it.
Bytes StateUpdate(uint8_t number, const NetworkViewID& viewID)
{
    NetKit::BitStream stream;
    stream.Write(uint8_t(NetKit::kMessageTimestamp));
    stream.Write(uint64_t(1000));
    stream.Write(number);
    viewID.Write(stream);
    stream.Write(1.5f);
    return BytesOf(stream);
}

// The parameters are passed as a stream, not as bytes, so WriteRPC can see their exact bit count.
Bytes RPC(const char* name, const NetKit::BitStream& parameters, bool timestamped)
{
    const uint64_t time = 1000;
    NetKit::BitStream stream;
    NetKit::WriteRPC(name, &parameters, timestamped ? &time : nullptr, stream);
    return BytesOf(stream);
}

Bytes Instantiate(uint32_t firstID)
{
    NetKit::BitStream record;
    record.Write(uint32_t(0));
    // These four words are the GUID under which the fixture registers its prefab; other values
    // would name no prefab.
    for (uint32_t word : {1U, 2U, 3U, 4U})
        record.Write(word);
    record.Write(uint8_t(255));
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        record.Write(value);
    // The count must match the IDs written after it and the prefab's two views, one on the root
    // and one on its child. Instantiate(52) thus uses up 52 and 53.
    record.Write(uint32_t(2));
    ViewID(firstID, false).Write(record);
    ViewID(firstID + 1, false).Write(record);
    return RPC("__RPCNetworkInstantiate", record, true);
}

Bytes Destroy(const NetworkViewID& viewID)
{
    NetKit::BitStream parameters;
    viewID.Write(parameters);
    return RPC("__RPCNetworkDestroy", parameters, false);
}

Bytes Batch(uint32_t batch)
{
    NetKit::BitStream parameters;
    parameters.Write(batch);
    return RPC("__RPCReceiveViewIDBatch", parameters, false);
}

// The header is 8 bits of message number and 48 of address, exactly 7 bytes, so the inner message
// can be appended bytewise without shifting. The address differs from the fuzzer's own sender.
Bytes Relayed(const Bytes& inner)
{
    NetKit::BitStream stream;
    stream.Write(uint8_t(kProxyDelivered));
    stream.Write(NetKit::SystemAddress(0x0A0B0C0DU, 4001));
    Bytes bytes = BytesOf(stream);
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    const NetKit::BitStream none;
    // The fixture has views for allocated ID 50 and scene ID 1, but gives none the allocated ID 9,
    // so the last update names an unknown view.
    Write(folder, "server-state-updates", kFuzzAsServer,
          {StateUpdate(kStateUpdate, ViewID(50, false)),
           StateUpdate(kStateUpdateInitial, ViewID(1, true)),
           StateUpdate(kStateUpdate, ViewID(9, false))});
    // The first destroy names a view that the packet before it creates, so the two can't change
    // places.
    Write(folder, "server-instantiate-destroy", kFuzzAsServer,
          {Instantiate(52), Destroy(ViewID(52, false)), Destroy(ViewID(1, true))});
    // The fuzzer has already sent the same connect request for this sender, so the last packet
    // asks a second time.
    Write(folder, "server-batches", kFuzzAsServer,
          {RPC("__RPCRequestViewIDBatch", none, false), Batch(3), {kRequestConnect, 0, 0, 0, 1}});
    Write(folder, "server-remove-rpcs", kFuzzAsServer,
          {{kRemoveRPCs, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}});
    Write(folder, "server-proxy", kFuzzAsServer,
          {Relayed({kRequestConnect, 0, 0, 0, 1}),
           Relayed({NetKit::kMessageDisconnectionNotice}),
           {kProxyRegistration, 0, 0, 0, 1, 0x30, 0x39}});
    Write(folder, "server-kit-messages", kFuzzAsServer,
          {{NetKit::kMessageNewIncomingConnection},
           {69, 0, 0, 0, 0, 0, 0, 4, 0xD2},
           {74, 1},
           {NetKit::kMessageConnectionLost}});
    // The disconnection notice stays last, so that the packets before it arrive while the server
    // still counts as connected.
    Write(folder, "client-from-server", kFuzzAsClient,
          {StateUpdate(kStateUpdate, ViewID(1, true)),
           Instantiate(3),
           Batch(4),
           Destroy(ViewID(3, false)),
           {NetKit::kMessageDisconnectionNotice}});
    // The fuzzer's setup has already dispatched one kClientInit, so this is a second one, with
    // other values.
    Write(folder, "client-init-again", kFuzzAsClient,
          {{kClientInit, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 50, 0xFF, 0xFF, 0xFF, 0xFF}});
    return 0;
}
