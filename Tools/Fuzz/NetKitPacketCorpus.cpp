/*
 * Builds each message with the kit's own writer, puts the number of the reader it is meant for in
 * front, and saves the result as one file per seed. Broken seeds are mostly made by damaging a
 * good one, so that they differ from it in a single respect. Everything runs once, in order, from
 * main.
 */
#include "Platform/NetKit/PeerProtocol.h"
#include "Tools/Fuzz/NetKitPacketFuzzInput.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the kit's packet fuzzer into the folder given as the argument: remote
// calls with and without a time stamp, each handshake, ping and clock message, and the faults
// the readers refuse: a bit count past the bytes, a name past them, a cut hello.
namespace
{
std::vector<uint8_t> Seed(NetKitPacketReader reader, const NetKit::BitStream& stream)
{
    std::vector<uint8_t> bytes = {reader};
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return bytes;
}

// The stream creates the file but not its folder, so the folder must already exist.
void Write(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The parameters are 32 + 1 = 33 bits, so they end inside a byte and the handler in the fuzzer has
// to round up to (33 + 7) / 8 = 5 bytes. A null timestamp makes a call without one.
std::vector<uint8_t> RemoteCall(const char* name, const uint64_t* timestamp)
{
    NetKit::BitStream parameters;
    parameters.Write(uint32_t(0xC0FFEE));
    parameters.Write(true);
    NetKit::BitStream stream;
    NetKit::WriteRPC(name, &parameters, timestamp, stream);
    return Seed(kReadRPC, stream);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    const uint64_t time = 1234567;
    const std::vector<uint8_t> call = RemoteCall("Echo", &time);
    Write(folder, "rpc-timestamped", call);
    Write(folder, "rpc-plain", RemoteCall("Echo", nullptr));
    // The fuzzer's peer registers only "Echo", so this name finds no handler there.
    Write(folder, "rpc-unregistered", RemoteCall("Missing", nullptr));
    std::vector<uint8_t> tooManyBits = call;
    // The 33 parameter bits fill the last five bytes, so the sixth from the end is the one just
    // before them. Changing what RemoteCall writes as parameters changes this offset too.
    tooManyBits[call.size() - 6] = 0x7F;
    Write(folder, "rpc-bits-past-the-bytes", tooManyBits);
    Write(folder, "rpc-name-past-the-bytes", {kReadRPC, NetKit::kMessageRPC, 0x01, 0x00, 'E'});

    NetKit::HelloMessage hello;
    hello.guid = NetKit::PeerGUID(42);
    hello.target = NetKit::SystemAddress(0x0100007F, 9000);
    NetKit::BitStream helloStream;
    NetKit::WriteHello(hello, helloStream);
    const std::vector<uint8_t> helloSeed = Seed(kReadHello, helloStream);
    Write(folder, "hello", helloSeed);
    // Drops the last three bytes, so the message starts as a good hello and ends early.
    Write(folder, "hello-cut", std::vector<uint8_t>(helloSeed.begin(), helloSeed.end() - 3));

    NetKit::AnswerMessage answer;
    answer.seenAs = NetKit::SystemAddress(0x0100007F, 9001);
    NetKit::BitStream answerStream;
    NetKit::WriteAnswer(answer, answerStream);
    Write(folder, "answer", Seed(kReadAnswer, answerStream));

    NetKit::UnconnectedPing ping;
    ping.token = 77;
    ping.time = time;
    NetKit::BitStream pingStream;
    NetKit::WriteUnconnectedPing(ping, pingStream);
    Write(folder, "ping", Seed(kReadUnconnectedPing, pingStream));
    // The pong keeps the ping's token and time and differs only in this flag. It goes into a
    // stream of its own, as the first one still holds the ping.
    ping.isPong = true;
    NetKit::BitStream pongStream;
    NetKit::WriteUnconnectedPing(ping, pongStream);
    Write(folder, "pong", Seed(kReadUnconnectedPing, pongStream));

    NetKit::BitStream challengeStream;
    NetKit::WriteChallenge(NetKit::ConnectionChallenge{}, challengeStream);
    Write(folder, "challenge", Seed(kReadChallenge, challengeStream));
    NetKit::BitStream clockStream;
    NetKit::WriteTimePing(true, NetKit::TimePing{time, time + 5}, clockStream);
    std::vector<uint8_t> clockPong = Seed(kReadTimePing, clockStream);
    clockPong[0] |= 0x80;
    Write(folder, "clock-pong", clockPong);
    return 0;
}
