/*
 * Sends a tester the NAT type request and filters the results that come back, with m_Asked and
 * m_Tester tying each result to a request.
 */
#include "Platform/NetKit/NatTypeDetector.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace NetKit
{
bool NatTypeDetector::DetectNATType(SystemAddress tester)
{
    if (m_Peer == nullptr)
        return false;
    const uint8_t request = kNatTypeRequest;
    if (!m_Peer->Send(&request, 1, kHighPriority, kReliable, 0, tester, false))
        return false;
    m_Tester = tester;
    m_Asked = true;
    return true;
}

bool NatTypeDetector::OnReceive(Peer& peer, Packet& packet)
{
    if (packet.length == 0 || packet.data[0] != kNatTypeResult)
        return false;
    const char* refusal = nullptr;
    if (packet.length < 2)
        refusal = "without its type";
    else if (!m_Asked || packet.systemAddress != m_Tester)
        refusal = "that was not asked for";
    if (refusal == nullptr)
    {
        // One request admits one result; a second is dropped as unasked.
        m_Asked = false;
        return false;
    }
    ErrorString(Format("Dropped a NAT type result %s from %s", refusal,
                       packet.systemAddress.ToString().c_str()));
    // Returning true tells the peer that the packet was taken, so it must be freed here.
    peer.DeallocatePacket(&packet);
    return true;
}
} // namespace NetKit
