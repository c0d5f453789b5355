#pragma once

#include "Platform/NetKit/NatTypeDetector.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>
#include <ctime>
#include <memory>

// Finds out, with the outside connection tester service, how reachable this device is: whether
// the tester can connect back to the server of a device with a public address, or which kind of
// NAT stands in front of a device without one. It runs on a kit peer of its own, so that the
// test leaves the network manager's peer alone. Status -2 is an error, -1 undetermined, 2 to 8
// the reachability found.
class ConnectionTester
{
public:
    enum TestType
    {
        kNoTest = 0,
        kNATTest = 1,
        kPublicAddressTest = 2,
    };
    static constexpr int kTestTimeoutSeconds = 60;
    static constexpr uint8_t kTestRequest = 253;
    static constexpr uint8_t kTestRefused = 254;

    // Resolves the address from the tester host when its IP is 0.
    explicit ConnectionTester(NetKit::SystemAddress& address);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int RunTest(bool forceNATType);
    int Update();
    void FinishTest(int status);
    void ReportTestSucceeded() { FinishTest(2); }
    // Ends any test with status -1.
    void SetAddress(NetKit::SystemAddress address);

    int GetTestType() const { return m_TestType; }
    bool IsPeerActive() const { return m_Peer->IsActive(); }

    typedef time_t (*WallClockFunction)();
    // Null restores the system clock.
    static void SetWallClockForTests(WallClockFunction clock);

private:
    void StartTest();
    int StartPublicAddressTest();
    int StartNATTest();
    void HandlePacket(const NetKit::Packet& packet);
    void HandleNATType(const NetKit::Packet& packet);

    int32_t m_Status;
    int32_t m_TestType;
    std::unique_ptr<NetKit::Peer> m_Peer;
    std::unique_ptr<NetKit::NatTypeDetector> m_NatTypeDetection;
    NetKit::SystemAddress m_Address;
    int32_t m_StartTime;
};
