#include "Runtime/Network/ConnectionTester.h"

ConnectionTester::ConnectionTester(NetKit::SystemAddress& address)
    : m_Status(-1)
    , m_TestType(0)
    , m_Address(address)
{
}

int ConnectionTester::RunTest(bool)
{
    return m_Status;
}

int ConnectionTester::Update()
{
    return m_Status;
}

void ConnectionTester::FinishTest(int status)
{
    m_Status = status;
    m_TestType = 0;
}

void ConnectionTester::SetAddress(NetKit::SystemAddress address)
{
    m_Address = address;
    FinishTest(-1);
}
