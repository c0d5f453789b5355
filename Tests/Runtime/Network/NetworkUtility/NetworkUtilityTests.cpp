/*
 * Checks the helpers that find this machine's addresses, tell public from private ones, resolve
 * the service hosts, compute a checksum and run a ping on its own thread. Most inputs come through
 * environment variables, set for one scope at a time, so a case does not depend on the machine's
 * network unless it means to. Name lookup goes through a resolver that is shared by the whole
 * process, and a test that replaces it must put the normal one back. The ping tests share a
 * counted record between the caller and the thread, and each side gives up its own reference.
 */
#include "Runtime/Network/NetworkUtility.h"

#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
uint32_t AddressOf(const char* dotted)
{
    in_addr address{};
    inet_pton(AF_INET, dotted, &address);
    return address.s_addr;
}

bool IsDotted(const std::string& text)
{
    in_addr address;
    // inet_pton returns 1 only for a complete four-part address with each part in range; the
    // parsed value itself is not needed.
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

TEST(NetworkUtilityTest, GetIPsTakesTheInjectedListAsGiven)
{
    const struct
    {
        const char* list;
        std::vector<std::string> addresses;
    } cases[] = {
        {"192.168.1.20,81.2.3.4", {"192.168.1.20", "81.2.3.4"}},
        {"127.0.0.1", {"127.0.0.1"}},
        {"", {}},
        {"10.0.0.1,,not-an-address,300.1.1.1,10.0.0.2", {"10.0.0.1", "10.0.0.2"}},
        {"1.1.1.1,1.1.1.2,1.1.1.3,1.1.1.4,1.1.1.5,1.1.1.6,1.1.1.7,1.1.1.8,1.1.1.9,1.1.1.10,1.1.1."
         "11",
         {"1.1.1.1", "1.1.1.2", "1.1.1.3", "1.1.1.4", "1.1.1.5", "1.1.1.6", "1.1.1.7", "1.1.1.8",
          "1.1.1.9", "1.1.1.10"}},
    };
    LogCapture log;
    for (const auto& c : cases)
    {
        ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", c.list);
        // Ten rows of 16 characters: the longest dotted address has 15, and one is left for the
        // terminator.
        char out[10][16];
        const int count = GetIPs(out);
        // Stops the test on a wrong count, because the loop below indexes the expected list by it.
        ASSERT_EQ(c.addresses.size(), static_cast<size_t>(count)) << c.list;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(c.addresses[i], out[i]) << c.list;
    }
    EXPECT_TRUE(log.Contains("not-an-address"));
}

TEST(NetworkUtilityTest, GetIPsOfTheInterfacesLeavesLoopbackOut)
{
    // A null value takes the variable away, so GetIPs asks the real interfaces. What it finds
    // depends on the machine, and no address at all is a valid result.
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", nullptr);
    char out[10][16];
    const int count = GetIPs(out);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 10);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_TRUE(IsDotted(out[i])) << out[i];
        EXPECT_STRNE("127.0.0.1", out[i]);
    }
}

TEST(NetworkUtilityTest, PrivateRangesAreNotPublic)
{
    const struct
    {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"10.0.0.1", false},       {"10.255.255.254", false}, {"10.0.0.0", true},
        {"169.254.0.1", false},    {"169.255.0.1", true},     {"172.16.0.1", false},
        {"172.31.255.254", false}, {"172.32.0.1", true},      {"192.168.0.1", false},
        {"192.168.255.255", true}, {"127.0.0.1", false},      {"127.0.0.2", true},
        {"81.2.3.4", true},
    };
    // CompareToPrivateRange returns true for an address outside the private ranges, the reverse of
    // what its name may suggest.
    for (const auto& c : cases)
        EXPECT_EQ(c.isPublic, CompareToPrivateRange(AddressOf(c.address))) << c.address;
}

// Any public address makes the device public, whichever interface comes last.
TEST(NetworkUtilityTest, CheckForPublicAddressDoesNotDependOnInterfaceOrder)
{
    // The first two lists hold the same addresses in both orders and must give the same answer. A
    // list without addresses is not public.
    const struct
    {
        const char* list;
        bool isPublic;
    } cases[] = {
        {"192.168.1.20,81.2.3.4", true},
        {"81.2.3.4,192.168.1.20", true},
        {"192.168.1.20,10.0.0.3", false},
        {"127.0.0.1", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", c.list);
        EXPECT_EQ(c.isPublic, CheckForPublicAddress()) << c.list;
    }
}

TEST(NetworkUtilityTest, GetLocalIPGivesADottedAddress)
{
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "10.9.8.7");
    // Which address comes back is left open; it only has to be well formed and a real one.
    const std::string local = GetLocalIP();
    EXPECT_TRUE(IsDotted(local)) << local;
    EXPECT_NE("0.0.0.0", local);
}

// With standard input closed the probe socket gets descriptor 0, which is as good as any.
TEST(NetworkUtilityTest, GetLocalIPTakesASocketOnDescriptorZero)
{
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "10.9.8.7");
    // Standard input is kept under a second descriptor so that it can be restored. With 0 closed,
    // the next socket gets 0, as the system hands out the lowest free number, and a check for a
    // handle above 0 would reject it.
    const int savedInput = dup(0);
    ASSERT_GE(savedInput, 0);
    close(0);
    const std::string local = GetLocalIP();
    // Standard input is put back before the checks, so it is restored whatever they find.
    dup2(savedInput, 0);
    close(savedInput);
    EXPECT_TRUE(IsDotted(local)) << local;
    EXPECT_NE("0.0.0.0", local);
}

// Answers every lookup with an empty string, which makes a failed resolution certain whatever the
// network can do.
std::string RefuseEveryHost(const char*)
{
    return std::string();
}

TEST(NetworkUtilityTest, DNSLookupTakesDottedAddressesAndNames)
{
    EXPECT_STREQ("127.0.0.1", DNSLookup("127.0.0.1"));
    EXPECT_STREQ("127.0.0.1", DNSLookup("localhost"));
    EXPECT_EQ(nullptr, DNSLookup(""));
    EXPECT_EQ(nullptr, DNSLookup(nullptr));
    // Even localhost must now fail, which shows that names go through the replaceable resolver.
    SetHostResolverForTests(&RefuseEveryHost);
    EXPECT_EQ(nullptr, DNSLookup("localhost"));
    // Null brings the normal lookup back; without it, later tests that resolve localhost would
    // fail.
    SetHostResolverForTests(nullptr);
}

TEST(NetworkUtilityTest, TheServiceHostsComeFromTheEnvironmentOrLoopback)
{
    const struct
    {
        const char* variable;
        std::string (*host)();
    } cases[] = {
        {"VEKTU_MASTER_SERVER_HOST", &GetMasterServerHost},
        {"VEKTU_NAT_FACILITATOR_HOST", &GetFacilitatorHost},
        {"VEKTU_PROXY_HOST", &GetProxyHost},
        {"VEKTU_CONNECTION_TESTER_HOST", &GetConnectionTesterHost},
    };
    for (const auto& c : cases)
    {
        {
            // Each setting has its own block, so it is undone before the next one is made.
            ScopedEnvironment unset(c.variable, nullptr);
            EXPECT_EQ("127.0.0.1", c.host()) << c.variable;
        }
        {
            // A variable that is set but empty counts as not set and also gives loopback.
            ScopedEnvironment empty(c.variable, "");
            EXPECT_EQ("127.0.0.1", c.host()) << c.variable;
        }
        ScopedEnvironment set(c.variable, "services.example");
        EXPECT_EQ("services.example", c.host()) << c.variable;
    }
}

TEST(NetworkUtilityTest, ResolveAddressFillsOnlyAnUnsetIPAndReportsFailures)
{
    ScopedEnvironment facilitator("VEKTU_NAT_FACILITATOR_HOST", nullptr);
    // An IP of 0 means the address is still to be resolved; the port is already final and must
    // survive.
    NetKit::SystemAddress address(0, 50005);
    ResolveAddress(address, GetFacilitatorHost().c_str(), nullptr, kFacilitatorResolveError);
    EXPECT_EQ("127.0.0.1:50005", address.ToString());

    // This IP is already set, so localhost must not replace it with 127.0.0.1.
    NetKit::SystemAddress set(AddressOf("10.1.1.1"), 10737);
    ResolveAddress(set, "localhost", nullptr, kConnectionTesterResolveError);
    EXPECT_EQ("10.1.1.1:10737", set.ToString());

    LogCapture log;
    SetHostResolverForTests(&RefuseEveryHost);
    NetKit::SystemAddress unresolved(0, 10746);
    ResolveAddress(unresolved, GetProxyHost().c_str(), "127.0.0.1", kProxyResolveError);
    SetHostResolverForTests(nullptr);
    // After a failed lookup the IP stays 0, so the address still counts as unset and can be
    // resolved by a later call.
    EXPECT_EQ(0U, unresolved.binaryAddress);
    EXPECT_EQ(10746, unresolved.port);
    EXPECT_TRUE(log.Contains("Cannot resolve proxy address, make sure you are connected to the "
                             "internet before connecting to a server."));
}

TEST(NetworkUtilityTest, MakeChecksumIsTheInternetChecksum)
{
    // The example of RFC 1071: the sum of 0001 f203 f4f5 f6f7 is ddf2, its complement 220d.
    uint16_t words[4];
    const uint8_t bytes[8] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    // Copied as bytes so that the words lie in memory in network order whatever the machine's own
    // order. The checksum is read back in the same way.
    memcpy(words, bytes, sizeof(bytes));
    // The plain sum is 2ddf0; the carry of 2 is added back to ddf0 to give ddf2, which is then
    // complemented.
    const uint16_t checksum = makeChecksum(words, 8);
    uint8_t stored[2];
    memcpy(stored, &checksum, 2);
    EXPECT_EQ(0x22, stored[0]);
    EXPECT_EQ(0x0d, stored[1]);

    // A checksummed block sums to nothing; an odd last byte counts as the low address byte.
    uint16_t withChecksum[5];
    memcpy(withChecksum, bytes, sizeof(bytes));
    withChecksum[4] = checksum;
    // Adding the checksum makes the sum ddf2 + 220d = ffff, whose complement is 0. A receiver
    // checks a block in this way.
    EXPECT_EQ(0, makeChecksum(withChecksum, 10));
    uint16_t odd[2] = {0, 0};
    // One byte on its own must give the same checksum as that byte followed by a zero.
    memcpy(odd, "\x01", 1);
    uint16_t even[1];
    memcpy(even, "\x01\x00", 2);
    EXPECT_EQ(makeChecksum(even, 2), makeChecksum(odd, 1));
}

bool CanOpenICMPSocket()
{
    // Systems differ in what they allow: a datagram ICMP socket may be open to ordinary users,
    // while a raw one usually needs privileges. Either is enough for a ping.
    for (int type : {SOCK_DGRAM, SOCK_RAW})
    {
        const int handle = socket(AF_INET, type, IPPROTO_ICMP);
        if (handle >= 0)
        {
            close(handle);
            return true;
        }
    }
    return false;
}

// Runs the ping thread's work as the network manager does: retained for the thread, released by
// it.
void RunPing(Ping* ping)
{
    // Taken before the thread exists, because PingImpl gives up one reference at its end. The
    // caller's own reference keeps the record readable after the join.
    ping->Retain();
    std::thread thread(&PingImpl, ping);
    thread.join();
}

TEST(PingTest, PingOfLoopbackEndsDoneWithATimeOrAFailure)
{
    Ping* ping = new Ping("127.0.0.1");
    // Before the ping has run the time is -1 and the record is not done. The same -1 with done set
    // means that the ping failed.
    EXPECT_EQ(-1, ping->GetTime());
    EXPECT_FALSE(ping->GetIsDone());
    RunPing(ping);
    EXPECT_TRUE(ping->GetIsDone());
    // Whether a time can be measured depends on the rights of the process, so the expected result
    // is chosen by trying a socket here.
    if (CanOpenICMPSocket())
    {
        EXPECT_GE(ping->GetTime(), 0);
        EXPECT_LT(ping->GetTime(), 1000);
    }
    else
        EXPECT_EQ(-1, ping->GetTime());
    EXPECT_EQ("127.0.0.1", ping->GetIP());
    ping->Release();
}

TEST(PingTest, AnEmptyOrBadAddressEndsDoneWithoutATime)
{
    LogCapture log;
    for (const char* ip : {"", "not an address", "1.2.3"})
    {
        Ping* ping = new Ping(ip);
        RunPing(ping);
        // A failed ping must still end as done, or a caller polling for the end would wait
        // forever.
        EXPECT_TRUE(ping->GetIsDone()) << ip;
        EXPECT_EQ(-1, ping->GetTime()) << ip;
        ping->Release();
    }
    EXPECT_TRUE(log.Contains("No IP present in PingTime structure."));
}

TEST(PingTest, ARecordTheScriptReleasedFirstIsFreedByTheThread)
{
    Ping* ping = new Ping("127.0.0.1");
    ping->Retain();
    std::thread thread(&PingImpl, ping);
    // May run before, during or after the ping. Whichever side releases last frees the record, so
    // the pointer must not be used from here on, and the test has no expectation to check.
    ping->Release();
    thread.join();
}
} // namespace
