#pragma once

#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>
#include <utility>

// A peer's address as a map key: its IPv4 address and port, without the kit's index into the
// peer's connection slots.
inline std::pair<uint32_t, uint16_t> AddressKey(NetKit::SystemAddress address)
{
    return {address.binaryAddress, address.port};
}
