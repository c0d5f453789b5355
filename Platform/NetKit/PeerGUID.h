#pragma once

#include <cstdint>
#include <string>

namespace NetKit
{
// The 64-bit identity a peer keeps for its whole run, whatever address it is seen from.
struct PeerGUID
{
    uint64_t g;

    // The unassigned identity.
    constexpr PeerGUID()
        : g(0xFFFFFFFFFFFFFFFFULL)
    {
    }
    constexpr explicit PeerGUID(uint64_t value)
        : g(value)
    {
    }

    bool operator==(const PeerGUID& other) const { return g == other.g; }
    bool operator!=(const PeerGUID& other) const { return g != other.g; }

    // The decimal number.
    std::string ToString() const;
    // Takes a decimal number that fits in 64 bits; anything else changes nothing and answers
    // false.
    bool FromString(const char* text);
};

inline constexpr PeerGUID kUnassignedPeerGUID;
} // namespace NetKit
