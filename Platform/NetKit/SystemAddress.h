#pragma once

#include <cstdint>
#include <string>

namespace NetKit
{
// An IPv4 address and port of a peer. The address is kept in network byte order, as the socket
// calls give it; the port in host order.
struct SystemAddress
{
    uint32_t binaryAddress;
    uint16_t port;

    // The unassigned address.
    constexpr SystemAddress()
        : binaryAddress(0xFFFFFFFFU)
        , port(0xFFFF)
    {
    }
    constexpr SystemAddress(uint32_t networkOrderAddress, uint16_t hostOrderPort)
        : binaryAddress(networkOrderAddress)
        , port(hostOrderPort)
    {
    }

    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }

    // "a.b.c.d", or "a.b.c.d:port".
    std::string ToString(bool withPort = true) const;
    // Takes a dotted address or a host name, either optionally followed by ":port", which then
    // replaces the port. Changes nothing and answers false when the text does not resolve or its
    // port is not a number up to 65535.
    bool SetBinaryAddress(const char* text);
};

// No peer. An address of 0 is another thing: one the caller has not resolved yet.
inline constexpr SystemAddress kUnassignedSystemAddress;
} // namespace NetKit
