#include "Platform/System/Reachability.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using namespace platform;

const char kIPv4Header[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct Interface
{
    const char* name;
    const char* flags;
    const char* operstate;
    const char* uevent;
};

// A copy of /proc/net and /sys/class/net as the kernel lays them out.
class NetworkFixture
{
public:
    NetworkFixture()
    {
        sources.procNet = folder / "proc/net";
        sources.sysClassNet = folder / "sys/class/net";
        CreateDirectoryRecursive(sources.procNet);
        CreateDirectoryRecursive(sources.sysClassNet);
    }

    void AddInterface(const Interface& interface)
    {
        const std::string path = sources.sysClassNet + "/" + interface.name;
        CreateDirectoryRecursive(path);
        WriteTextFile(path + "/flags", std::string(interface.flags) + "\n");
        WriteTextFile(path + "/operstate", std::string(interface.operstate) + "\n");
        WriteTextFile(path + "/uevent", interface.uevent);
    }
    void SetIPv4Routes(const std::vector<std::string>& routes)
    {
        std::string table = kIPv4Header;
        for (const std::string& route : routes)
            table += route + "\n";
        WriteTextFile(sources.procNet + "/route", table);
    }
    void SetIPv6Routes(const std::vector<std::string>& routes)
    {
        std::string table;
        for (const std::string& route : routes)
            table += route + "\n";
        WriteTextFile(sources.procNet + "/ipv6_route", table);
    }
    uint32_t Flags()
    {
        uint32_t flags = 0xDEAD;
        EXPECT_TRUE(GetInternetReachabilityFlags(sources, &flags));
        return flags;
    }

    TemporaryFolder folder;
    NetworkSources sources;
};

const Interface kEthernet = {"eth0", "0x1003", "up", "INTERFACE=eth0\nIFINDEX=2\n"};
const Interface kEthernetCableOut = {"eth0", "0x1003", "down", "INTERFACE=eth0\n"};
const Interface kEthernetSwitchedOff = {"eth0", "0x1002", "down", "INTERFACE=eth0\n"};
const Interface kModem = {"wwp0s20u4i6", "0x1091", "unknown",
                          "DEVTYPE=wwan\nINTERFACE=wwp0s20u4i6\n"};
const Interface kWirelessLan = {"wlan0", "0x1003", "up", "DEVTYPE=wlan\nINTERFACE=wlan0\n"};
const Interface kLoopback = {"lo", "0x9", "unknown", "INTERFACE=lo\n"};

std::string IPv4Default(const char* name, const char* flags, int metric)
{
    return std::string(name) + "\t00000000\t010200C0\t" + flags + "\t0\t0\t" +
           std::to_string(metric) + "\t00000000\t0\t0\t0";
}
const char kIPv4Subnet[] = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0";
const char kIPv6Default[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 "
                            "00 fd000000000000000000000000000001 00000400 00000002 00000000 "
                            "00000003     eth0";
const char kIPv6LoopbackReject[] = "00000000000000000000000000000000 00 "
                                   "00000000000000000000000000000000 00 "
                                   "00000000000000000000000000000000 ffffffff 00000001 "
                                   "00000000 00200200       lo";

TEST(Reachability, DefaultRouteOverALocalNetworkIsReachable)
{
    NetworkFixture network;
    network.AddInterface(kEthernet);
    network.SetIPv4Routes({IPv4Default("eth0", "0003", 0), kIPv4Subnet});
    EXPECT_EQ(network.Flags(), uint32_t(kReachabilityReachable));
}

TEST(Reachability, DefaultRouteOverAModemIsTheCarriersNetwork)
{
    NetworkFixture network;
    network.AddInterface(kModem);
    network.SetIPv4Routes({IPv4Default("wwp0s20u4i6", "0003", 700)});
    EXPECT_EQ(network.Flags(), uint32_t(kReachabilityReachable | kReachabilityIsWWAN));
}

TEST(Reachability, NothingIsReachableWithoutAUsableDefaultRoute)
{
    struct Case
    {
        const char* name;
        Interface interface;
        std::vector<std::string> ipv4;
    };
    const Case cases[] = {
        {"only the local subnet", kEthernet, {kIPv4Subnet}},
        {"no routes at all", kEthernet, {}},
        {"cable pulled", kEthernetCableOut, {IPv4Default("eth0", "0003", 0)}},
        {"interface switched off", kEthernetSwitchedOff, {IPv4Default("eth0", "0003", 0)}},
        {"route not up", kEthernet, {IPv4Default("eth0", "0002", 0)}},
        {"reject route", kEthernet, {IPv4Default("eth0", "0201", 0)}},
        {"default over the loopback", kLoopback, {IPv4Default("lo", "0003", 0)}},
        {"interface that does not exist", kEthernet, {IPv4Default("eth9", "0003", 0)}},
        {"interface name that climbs out", kEthernet, {IPv4Default("../eth0", "0003", 0)}},
        {"damaged line", kEthernet, {"eth0\tzz\t00\t0003"}},
    };
    for (const Case& c : cases)
    {
        NetworkFixture network;
        network.AddInterface(c.interface);
        network.AddInterface(kLoopback);
        network.SetIPv4Routes(c.ipv4);
        network.SetIPv6Routes({kIPv6LoopbackReject});
        EXPECT_EQ(network.Flags(), 0u) << c.name;
    }
}

TEST(Reachability, TheLowestMetricChoosesTheRoute)
{
    NetworkFixture network;
    network.AddInterface(kWirelessLan);
    network.AddInterface(kModem);
    network.SetIPv4Routes(
        {IPv4Default("wwp0s20u4i6", "0003", 700), IPv4Default("wlan0", "0003", 600)});
    EXPECT_EQ(network.Flags(), uint32_t(kReachabilityReachable));

    network.SetIPv4Routes(
        {IPv4Default("wwp0s20u4i6", "0003", 50), IPv4Default("wlan0", "0003", 600)});
    EXPECT_EQ(network.Flags(), uint32_t(kReachabilityReachable | kReachabilityIsWWAN));
}

TEST(Reachability, AnIPv6DefaultRouteAloneIsEnough)
{
    NetworkFixture network;
    network.AddInterface(kEthernet);
    network.SetIPv4Routes({kIPv4Subnet});
    network.SetIPv6Routes({kIPv6LoopbackReject, kIPv6Default});
    EXPECT_EQ(network.Flags(), uint32_t(kReachabilityReachable));
}

TEST(Reachability, UnreadableTablesAreNoAnswer)
{
    NetworkFixture network;
    uint32_t flags = 0;
    EXPECT_FALSE(GetInternetReachabilityFlags(network.sources, &flags));
}
} // namespace
