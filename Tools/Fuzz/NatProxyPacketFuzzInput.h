#pragma once

#include <cstdint>

// The first byte of an input says which reader of the NAT and relay services and plug-ins gets
// the rest.
enum NatProxyPacketReader : uint8_t
{
    kReadPunchRequest = 0,
    kReadPunchOrder = 1,
    kReadTargetAnswer = 2,
    kReadPunch = 3,
    kReadTestRequest = 4,
    kReadPunchPlugin = 5,
    kReadNatTypePlugin = 6,
    kReadProxyConnect = 7,
    kReadProxyEnvelope = 8,
    kNatProxyReaderCount = 9,
};
