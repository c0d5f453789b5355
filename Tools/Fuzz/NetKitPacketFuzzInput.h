#pragma once

#include <cstdint>

// The first byte of an input says which of the networking kit's packet readers gets the rest.
enum NetKitPacketReader : uint8_t
{
    kReadRPC = 0,
    kReadHello = 1,
    kReadAnswer = 2,
    kReadUnconnectedPing = 3,
    kReadChallenge = 4,
    kReadTimePing = 5,
    kReaderCount = 6,
};
