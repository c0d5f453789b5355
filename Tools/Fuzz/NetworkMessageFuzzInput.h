#pragma once

#include <cstdint>
#include <vector>

// An input of the network manager's fuzzer: the role byte (even: server, odd: client), then
// packets, each a 16-bit big-endian length and its bytes, dispatched from one fake sender. The
// fuzzer first makes the sender a player of the server, or the server of the client.
enum NetworkMessageFuzzRole : uint8_t
{
    kFuzzAsServer = 0,
    kFuzzAsClient = 1,
};

// The fake sender, 127.0.0.1:4000.
inline constexpr uint32_t kFuzzSenderAddress = 0x0100007FU;
inline constexpr uint16_t kFuzzSenderPort = 4000;

inline void AppendFuzzPacket(std::vector<uint8_t>& input, const std::vector<uint8_t>& packet)
{
    input.push_back(static_cast<uint8_t>(packet.size() >> 8));
    input.push_back(static_cast<uint8_t>(packet.size()));
    input.insert(input.end(), packet.begin(), packet.end());
}
