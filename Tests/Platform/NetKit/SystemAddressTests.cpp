/*
 * Tests of the text forms of addresses and peer identities, of host name lookup and of the
 * millisecond clock. The parsers for addresses and identities report success as a bool and leave
 * the object alone on bad text, so the tables start each case from a known value and compare it
 * afterwards. The lookup reports failure as an empty string instead.
 */
#include "Platform/NetKit/HostResolver.h"
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerGUID.h"
#include "Platform/NetKit/SystemAddress.h"

#include <gtest/gtest.h>

namespace NetKit
{
namespace
{
TEST(SystemAddressTest, TextShowsTheDottedAddressWithOrWithoutThePort)
{
    // Read from the lowest byte up: 0xC0 = 192, 0xA8 = 168, 0x02 = 2 and 0x0A = 10.
    const SystemAddress address(0x0A02A8C0, 7777);
    EXPECT_EQ("192.168.2.10:7777", address.ToString());
    EXPECT_EQ("192.168.2.10", address.ToString(false));
    EXPECT_EQ(SystemAddress(0xFFFFFFFFU, 0xFFFF), SystemAddress());
    EXPECT_EQ(kUnassignedSystemAddress, SystemAddress());
    EXPECT_NE(SystemAddress(0x0A02A8C0, 7778), address);
}

TEST(SystemAddressTest, SetBinaryAddressTakesAddressesAndNamesAndChangesNothingOnBadText)
{
    const struct
    {
        const char* text;
        bool taken;
        const char* result;
    } cases[] = {
        {"10.0.0.2", true, "10.0.0.2:4000"},      {"10.0.0.2:7777", true, "10.0.0.2:7777"},
        {"localhost:80", true, "127.0.0.1:80"},   {"localhost", true, "127.0.0.1:4000"},
        {"1.2.3.4:65535", true, "1.2.3.4:65535"}, {"1.2.3.4:65536", false, "5.6.7.8:4000"},
        {"1.2.3.4:", false, "5.6.7.8:4000"},      {"1.2.3.4:80x", false, "5.6.7.8:4000"},
        {"1.2.3.4:-1", false, "5.6.7.8:4000"},    {"", false, "5.6.7.8:4000"},
        {":80", false, "5.6.7.8:4000"},
    };
    for (const auto& c : cases)
    {
        // A new address for every row, so a result cannot be left over from the row before.
        SystemAddress address;
        ASSERT_TRUE(address.SetBinaryAddress("5.6.7.8:4000"));
        EXPECT_EQ(c.taken, address.SetBinaryAddress(c.text)) << c.text;
        EXPECT_EQ(c.result, address.ToString()) << c.text;
    }
    SystemAddress address;
    EXPECT_FALSE(address.SetBinaryAddress(nullptr));
    EXPECT_EQ(kUnassignedSystemAddress, address);
}

TEST(SystemAddressTest, HostNamesResolveToTheirIPv4Address)
{
    EXPECT_EQ("127.0.0.1", DomainNameToIP("localhost"));
    EXPECT_EQ("127.0.0.1", DomainNameToIP("127.0.0.1"));
    // Empty and null names both give the empty string, so a caller needs only one check for
    // failure.
    EXPECT_EQ("", DomainNameToIP(""));
    EXPECT_EQ("", DomainNameToIP(nullptr));
}

TEST(SystemAddressTest, TheClockRunsForwardInMillisecondsAcrossASleep)
{
    const uint64_t before = GetTime();
    Sleep(20);
    // Only a lower bound is checked, since a sleep may last longer than asked on a busy machine.
    EXPECT_GE(GetTime() - before, 20U);
}

TEST(PeerGUIDTest, TheIdentityIsItsDecimalNumber)
{
    // The unassigned identity has all 64 bits set, which is the decimal number
    // 18446744073709551615 shown below.
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFULL, PeerGUID().g);
    EXPECT_EQ(kUnassignedPeerGUID, PeerGUID());
    EXPECT_EQ("18446744073709551615", PeerGUID().ToString());
    EXPECT_EQ("42", PeerGUID(42).ToString());

    // The largest 64-bit number is taken and the next one refused instead of wrapping to 0. Signs,
    // spaces and trailing letters are refused too, although common library parsers accept some of
    // them. Rows that fail expect the starting value 7.
    const struct
    {
        const char* text;
        bool taken;
        uint64_t value;
    } cases[] = {
        {"0", true, 0},
        {"1234567890123", true, 1234567890123ULL},
        {"18446744073709551615", true, 0xFFFFFFFFFFFFFFFFULL},
        {"18446744073709551616", false, 7},
        {"", false, 7},
        {"-1", false, 7},
        {"+1", false, 7},
        {" 1", false, 7},
        {"12a", false, 7},
    };
    for (const auto& c : cases)
    {
        PeerGUID guid(7);
        EXPECT_EQ(c.taken, guid.FromString(c.text)) << c.text;
        EXPECT_EQ(c.value, guid.g) << c.text;
    }
    PeerGUID guid(7);
    EXPECT_FALSE(guid.FromString(nullptr));
}
} // namespace
} // namespace NetKit
