#pragma once

#include <cstdint>
#include <string>

namespace platform
{
// Reachability of the internet (the address 0.0.0.0) in the phone system's flag bits, judged from
// the kernel's routing tables: the internet is reachable when a default route (IPv4 or IPv6, not a
// reject route) leaves through an interface that is up and not the loopback. Among several, the
// one with the lowest metric is the route taken; it is the carrier's data network when its
// interface is a wireless WAN modem (the kernel's device type "wwan"). Linux dials nothing on
// demand, so a connection is never "required".
enum ReachabilityFlags
{
    kReachabilityReachable = 1 << 1,
    kReachabilityConnectionRequired = 1 << 2,
    kReachabilityIsWWAN = 1 << 18,
};

// Where the tables and interfaces are read: the kernel's own folders, or a test's copy of them.
struct NetworkSources
{
    std::string procNet = "/proc/net";
    std::string sysClassNet = "/sys/class/net";
};

// False when neither routing table can be read; else the flags (0 when nothing is reachable).
bool GetInternetReachabilityFlags(uint32_t* flags);
bool GetInternetReachabilityFlags(const NetworkSources& sources, uint32_t* flags);
} // namespace platform
