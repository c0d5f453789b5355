#pragma once

#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>

// Seam of the connection tester: finds out, with the outside tester service, how reachable this
// device is. Status -2 is an error, -1 undetermined, 2 to 8 the reachability found. It lands
// with the tester service; until then no test runs and the status stays where it was set.
class ConnectionTester
{
public:
    explicit ConnectionTester(NetKit::SystemAddress& address);
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int RunTest(bool forceNATType);
    int Update();
    void FinishTest(int status);
    void ReportTestSucceeded() { FinishTest(2); }
    // Ends any test with status -1.
    void SetAddress(NetKit::SystemAddress address);

private:
    int32_t m_Status;
    int32_t m_TestType;
    NetKit::SystemAddress m_Address;
};
