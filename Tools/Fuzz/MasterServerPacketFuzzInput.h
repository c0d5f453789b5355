#pragma once

#include <cstdint>

// An input of the master server packet fuzzer: a kind byte, then the bytes of one message.
enum MasterServerFuzzKind : uint8_t
{
    // A table as a host list reply carries it, after its number.
    kFuzzTable = 0,
    // A request the master server program reads.
    kFuzzRequest = 1,
    // A packet of the master server to the interface, its number first.
    kFuzzPacket = 2,
};
