/*
 * Finds the default route with the lowest metric in the kernel's IPv4 and IPv6 tables and turns
 * its interface into flag bits. Both scans pass their lines through ForEachRouteLine and offer
 * usable default routes to Consider, which updates one shared DefaultRoute, so an IPv6 route must
 * beat the best IPv4 one. An interface name still empty after both scans means that nothing is
 * reachable.
 */
#include "Platform/System/Reachability.h"

#include "Runtime/File/File.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace platform
{
namespace
{
const unsigned long kRouteUp = 0x0001;
const unsigned long kRouteReject = 0x0200;
const unsigned long kInterfaceUp = 0x1;
const unsigned long kInterfaceLoopback = 0x8;

struct DefaultRoute
{
    std::string interfaceName;
    // Starts at the largest value, so the first usable route with a smaller metric is taken.
    unsigned long metric = ULONG_MAX;
};

// Succeeds only when strtoul used up the whole text, so "12z" is refused. Base 16 also accepts a
// "0x" prefix: "0x1003" and "1003" give the same value.
bool ParseHex(const std::string& text, unsigned long* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    *value = std::strtoul(text.c_str(), &end, 16);
    return *end == '\0';
}

bool IsUsableRoute(unsigned long flags)
{
    return (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0;
}

std::string FirstLine(const std::string& path)
{
    std::string text;
    ReadStringFromFile(&text, path);
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// Up, not the loopback, and operationally up (or of a kind that does not say, as tunnels).
bool IsInterfaceCarryingTraffic(const NetworkSources& sources, const std::string& name)
{
    const std::string folder = sources.sysClassNet + "/" + name;
    unsigned long flags = 0;
    // The name becomes part of a path, so an empty one or one with a slash is refused before any
    // file is read.
    if (name.empty() || name.find('/') != std::string::npos ||
        !ParseHex(FirstLine(folder + "/flags"), &flags))
        return false;
    if ((flags & kInterfaceUp) == 0 || (flags & kInterfaceLoopback) != 0)
        return false;
    const std::string state = FirstLine(folder + "/operstate");
    return state == "up" || state == "unknown";
}

bool IsWirelessWAN(const NetworkSources& sources, const std::string& name)
{
    // Compares only the first four characters, so "wwan0" is accepted without reading a file.
    // Other names depend on the DEVTYPE line of their uevent file.
    if (name.compare(0, 4, "wwan") == 0)
        return true;
    std::string uevent;
    ReadStringFromFile(&uevent, sources.sysClassNet + "/" + name + "/uevent");
    std::istringstream lines(uevent);
    std::string line;
    while (std::getline(lines, line))
        if (line == "DEVTYPE=wwan")
            return true;
    return false;
}

void Consider(const NetworkSources& sources, const std::string& name, unsigned long metric,
              DefaultRoute* best)
{
    // The metric is compared first, which spares the file reads for a route that cannot win. On
    // equal metrics the earlier route stays, so IPv4 wins a tie with IPv6.
    if (metric < best->metric && IsInterfaceCarryingTraffic(sources, name))
    {
        best->interfaceName = name;
        best->metric = metric;
    }
}

// Calls consider with the fields of every line of a routing table after its header lines;
// false when the table cannot be read.
bool ForEachRouteLine(const std::string& path, int headerLines,
                      const std::function<void(std::istringstream&)>& consider)
{
    std::string table;
    if (!ReadStringFromFile(&table, path))
        return false;
    std::istringstream lines(table);
    std::string line;
    for (int skipped = 0; skipped < headerLines; ++skipped)
        std::getline(lines, line);
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        consider(fields);
    }
    return true;
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...; addresses and flags in hex.
bool ScanIPv4Routes(const NetworkSources& sources, DefaultRoute* best)
{
    return ForEachRouteLine(
        sources.procNet + "/route", 1,
        [&](std::istringstream& fields)
        {
            std::string name, destination, gateway, flags, references, use, metric, mask;
            unsigned long destinationValue, flagsValue, maskValue;
            // Reading up to the mask makes a short line fail before its fields are parsed.
            // Destination and mask must both be zero: a zero destination with a nonzero mask is a
            // narrower route. The metric is decimal in this table, so "100" means one hundred.
            if ((fields >> name >> destination >> gateway >> flags >> references >> use >> metric >>
                 mask) &&
                ParseHex(destination, &destinationValue) && ParseHex(flags, &flagsValue) &&
                ParseHex(mask, &maskValue) && destinationValue == 0 && maskValue == 0 &&
                IsUsableRoute(flagsValue))
                Consider(sources, name, std::strtoul(metric.c_str(), nullptr, 10), best);
        });
}

// Destination PrefixLength Source SourcePrefixLength NextHop Metric RefCnt Use Flags Iface; hex.
bool ScanIPv6Routes(const NetworkSources& sources, DefaultRoute* best)
{
    return ForEachRouteLine(
        sources.procNet + "/ipv6_route", 0,
        [&](std::istringstream& fields)
        {
            std::string destination, prefix, source, sourcePrefix, nextHop, metric, references, use,
                flags, name;
            unsigned long prefixValue, metricValue, flagsValue;
            // Here the metric is hexadecimal: "00000400" is 1024. The destination is compared as
            // text because its 32 digits do not fit an unsigned long.
            if ((fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >>
                 references >> use >> flags >> name) &&
                ParseHex(prefix, &prefixValue) && ParseHex(metric, &metricValue) &&
                ParseHex(flags, &flagsValue) && destination == std::string(32, '0') &&
                prefixValue == 0 && IsUsableRoute(flagsValue))
                Consider(sources, name, metricValue, best);
        });
}
} // namespace

bool GetInternetReachabilityFlags(const NetworkSources& sources, uint32_t* flags)
{
    DefaultRoute best;
    const bool readIPv4 = ScanIPv4Routes(sources, &best);
    const bool readIPv6 = ScanIPv6Routes(sources, &best);
    // Both scans have already run, as separate statements, so neither is skipped when the other
    // succeeds. One readable table is enough for an answer; with none, flags is left as it was.
    if (!readIPv4 && !readIPv6)
        return false;
    *flags = 0;
    if (!best.interfaceName.empty())
        *flags = kReachabilityReachable |
                 (IsWirelessWAN(sources, best.interfaceName) ? kReachabilityIsWWAN : 0);
    return true;
}

bool GetInternetReachabilityFlags(uint32_t* flags)
{
    return GetInternetReachabilityFlags(NetworkSources(), flags);
}
} // namespace platform
