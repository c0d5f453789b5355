/*
 * Makes one small file per seed: a byte that picks the reader, then the raw packet. Packets come
 * from the kit's bit stream writers or are spelled out byte by byte, and several damaged ones are
 * good packets with bytes changed or dropped. Nothing is sent; the streams only collect bytes.
 */
#include "Platform/NetKit/NatTypeDetector.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Platform/NetKit/PunchThroughClient.h"
#include "Tools/Fuzz/NatProxyPacketFuzzInput.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the NAT and relay packet fuzzer into the folder given as the
// argument: a punch request, order, answers and datagram, the tester's request and NAT type
// result, the proxy's connect request and server envelope, and the faults the readers refuse:
// cut orders and answers, a flag out of range, a password longer than the packet.
namespace
{
// The fuzzer takes the first byte modulo the reader count and hands on the rest. The reader
// numbers lie below that count, so they come through unchanged: 5 % 9 is 5.
std::vector<uint8_t> Seed(NatProxyPacketReader reader, const NetKit::BitStream& stream)
{
    std::vector<uint8_t> bytes = {reader};
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return bytes;
}

void Write(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps a packet byte of 0x0A from being turned into two bytes where text files
    // translate line ends.
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    NetKit::BitStream request;
    request.Write(NetKit::kPunchRequest);
    request.Write(uint64_t(0x1122334455667788ULL));
    Write(folder, "punch-request", Seed(kReadPunchRequest, request));

    NetKit::BitStream order;
    NetKit::PunchThroughClient::WritePunchOrder(
        {NetKit::SystemAddress(0x0100007F, 25000), NetKit::PeerGUID(99), true}, order);
    Write(folder, "punch-order", Seed(kReadPunchOrder, order));
    std::vector<uint8_t> orderToPlugin = Seed(kReadPunchPlugin, order);
    Write(folder, "plugin-punch-order", orderToPlugin);
    // This relies on the flag being the last byte WritePunchOrder writes; with another layout the
    // seed would damage a different field.
    orderToPlugin.back() = 2;
    Write(folder, "plugin-punch-order-bad-flag", orderToPlugin);
    // The cut also takes away the flag changed above, so this seed is wrong only in its length.
    orderToPlugin.resize(orderToPlugin.size() - 3);
    Write(folder, "plugin-punch-order-cut", orderToPlugin);

    NetKit::BitStream answer;
    answer.Write(NetKit::kPunchTargetNotConnected);
    answer.Write(uint64_t(99));
    Write(folder, "target-answer", Seed(kReadTargetAnswer, answer));
    Write(folder, "plugin-target-answer", Seed(kReadPunchPlugin, answer));
    Write(folder, "plugin-punch-arrived", {kReadPunchPlugin, NetKit::kMessagePunchArrived});

    NetKit::BitStream punch;
    NetKit::WritePunch(NetKit::PeerGUID(99), punch);
    Write(folder, "punch-datagram", Seed(kReadPunch, punch));

    // The last two bytes, high byte first, are 0x61A8 = 25000, the number the punch order is built
    // with. The cut seed below leaves out just these two.
    Write(folder, "test-request", {kReadTestRequest, 253, 0, 0, 0x61, 0xA8});
    Write(folder, "test-request-cut", {kReadTestRequest, 253, 0, 0});
    Write(folder, "proxy-connect",
          {kReadProxyConnect,
           132,
           0,
           0,
           0,
           1,
           0x80,
           0xFF,
           0xFF,
           0xFE,
           0x61,
           0xA8,
           0x80,
           0,
           0,
           0,
           0x02,
           'p',
           'w',
           0,
           0,
           0,
           0,
           0x40});
    // Five 0xFF bytes stand where the seed above has 0x80, 0, 0, 0, 2 before the password's two
    // letters, and the packet ends right there.
    Write(folder, "proxy-connect-long-password",
          {kReadProxyConnect, 132, 0, 0, 0, 1, 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 0xFF, 0xFF, 0xFF,
           0xFF, 0xFF});
    Write(folder, "proxy-envelope",
          {kReadProxyEnvelope, 134, 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 129});
    // The same envelope without its last byte, so no inner message is left to forward.
    Write(folder, "proxy-envelope-empty",
          {kReadProxyEnvelope, 134, 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8});
    Write(folder, "nat-type-result", {kReadNatTypePlugin, NetKit::kNatTypeResult, 3});
    Write(folder, "nat-type-result-cut", {kReadNatTypePlugin, NetKit::kNatTypeResult});
    return 0;
}
