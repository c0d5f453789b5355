// The connection test against the loopback connection tester in this process: the public
// address test of a server it connects back to, the NAT test's types, and the time-outs, on the
// test's wall clock. Public or private comes from the addresses the test gives the device.
#include "Runtime/Network/ConnectionTester.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tools/NetServices/ConnectionTesterService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
time_t g_Now = 1000000;

time_t TestClock()
{
    return g_Now;
}

class ConnectionTesterTest : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        g_Now = 1000000;
        ConnectionTester::SetWallClockForTests(&TestClock);
    }
    void TearDown() override
    {
        NetworkManagerFixture::TearDown();
        ConnectionTester::SetWallClockForTests(nullptr);
    }

    void UseTester(const ConnectionTesterService::Options& options)
    {
        service = std::make_unique<ConnectionTesterService>(options);
        ASSERT_TRUE(service->Start());
        UseTesterPort(service->Port());
    }
    void UseTesterPort(uint16_t port)
    {
        manager->SetConnTesterAddress(NetKit::SystemAddress(0x0100007FU, port));
    }

    // Frames until the stored result leaves -1; the result then.
    int AwaitResult()
    {
        int result = -1;
        PumpUntil({manager},
                  [&] { return (result = manager->TestConnection(false, false)) != -1; });
        return result;
    }

    std::unique_ptr<ConnectionTesterService> service;
};

TEST_F(ConnectionTesterTest, APublicDeviceWithoutAServerGets4AtOnce)
{
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "8.8.4.4");
    UseTester(ConnectionTesterService::Options());
    EXPECT_EQ(4, manager->TestConnection(false, false));
    EXPECT_FALSE(manager->GetConnectionTester()->IsPeerActive());
    EXPECT_EQ(4, manager->TestConnection(false, false));
}

TEST_F(ConnectionTesterTest, APublicServerTheTesterReachesGets2AndOneItCannotGets3)
{
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "8.8.4.4");
    for (const bool refuses : {false, true})
    {
        manager->Disconnect(0, true);
        StartServer();
        ConnectionTesterService::Options options;
        options.refuses = refuses;
        UseTester(options);
        EXPECT_EQ(-1, manager->TestConnection(false, false));
        EXPECT_EQ(ConnectionTester::kPublicAddressTest,
                  manager->GetConnectionTester()->GetTestType());
        // A second test while one runs starts nothing.
        EXPECT_EQ(-1, manager->TestConnection(false, true));
        EXPECT_EQ(refuses ? 3 : 2, AwaitResult()) << (refuses ? "refused" : "reached");
        EXPECT_FALSE(manager->GetConnectionTester()->IsPeerActive());
        // The tester's connection back was no player's.
        EXPECT_EQ(0, manager->GetConnectionCount());
    }
}

TEST_F(ConnectionTesterTest, TheNATTestMapsTheTestersTypes)
{
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "192.168.1.7");
    const struct
    {
        uint8_t natType;
        int status;
    } cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {5, -2}, {254, -2}};
    for (const auto& c : cases)
    {
        ConnectionTesterService::Options options;
        options.natType = c.natType;
        UseTester(options);
        LogCapture log;
        EXPECT_EQ(-1, manager->TestConnection(false, true));
        EXPECT_EQ(ConnectionTester::kNATTest, manager->GetConnectionTester()->GetTestType());
        EXPECT_EQ(c.status, AwaitResult()) << int(c.natType);
        EXPECT_EQ(c.status == -2, log.Contains("Connection Tester returned invalid NAT type."))
            << int(c.natType);
        EXPECT_FALSE(manager->GetConnectionTester()->IsPeerActive());
    }
}

TEST_F(ConnectionTesterTest, ForcingTheNATTypeTestsAPublicDeviceBehindNATToo)
{
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "8.8.4.4");
    ConnectionTesterService::Options options;
    options.natType = 4;
    UseTester(options);
    EXPECT_EQ(-1, manager->TestConnection(true, false));
    EXPECT_EQ(6, AwaitResult());
}

TEST_F(ConnectionTesterTest, ATestWithoutAnAnswerEndsAfterAMinuteAndBlocksANewOneForAMinute)
{
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "192.168.1.7");
    // A peer that accepts the connection but never answers.
    RawPeer silent;
    UseTesterPort(silent.Port());
    EXPECT_EQ(-1, manager->TestConnection(false, false));
    ASSERT_TRUE(PumpUntil({manager}, [&] { return silent.peer().NumberOfConnections() == 1; }));
    g_Now += ConnectionTester::kTestTimeoutSeconds + 1;
    LogCapture log;
    manager->NetworkUpdate();
    EXPECT_TRUE(log.Contains("Timeout during connection test"));
    EXPECT_EQ(-2, manager->TestConnection(false, false));
    // The error stays, the peer is gone and no new test starts within the minute.
    manager->NetworkUpdate();
    EXPECT_EQ(-2, manager->TestConnection(false, false));
    EXPECT_FALSE(manager->GetConnectionTester()->IsPeerActive());
    EXPECT_EQ(-2, manager->TestConnection(false, true));
    EXPECT_EQ(ConnectionTester::kNoTest, manager->GetConnectionTester()->GetTestType());
    // The wait counts from the time-out: a minute after it, and not before, a test starts.
    g_Now += ConnectionTester::kTestTimeoutSeconds;
    EXPECT_EQ(-2, manager->TestConnection(false, true));
    g_Now += 1;
    EXPECT_EQ(-1, manager->TestConnection(false, true));
    EXPECT_EQ(ConnectionTester::kNATTest, manager->GetConnectionTester()->GetTestType());
}

TEST_F(ConnectionTesterTest, ANewTesterAddressEndsTheTestUndetermined)
{
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "192.168.1.7");
    RawPeer silent;
    UseTesterPort(silent.Port());
    EXPECT_EQ(-1, manager->TestConnection(false, false));
    UseTesterPort(static_cast<uint16_t>(silent.Port() + 1));
    EXPECT_EQ(ConnectionTester::kNoTest, manager->GetConnectionTester()->GetTestType());
    EXPECT_FALSE(manager->GetConnectionTester()->IsPeerActive());
}
} // namespace
