#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>

namespace NetKit
{
inline constexpr uint8_t kNatTypeRequest = 107;
inline constexpr uint8_t kNatTypeResult = 108;

// The kit's NAT type detection: attached to a peer connected to a connection tester, it asks
// the tester which kind of NAT lies in front of this device. The answer reaches the peer's owner
// as 108 with the type (0 none, 1 full cone, 2 address-restricted, 3 port-restricted, 4
// symmetric) in its second byte; a 108 that is cut short, comes unasked or from another address
// is dropped here.
class NatTypeDetector : public Plugin
{
public:
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }
    bool OnReceive(Peer& peer, Packet& packet) override;

    // False when the plug-in is not attached or the request could not be sent.
    bool DetectNATType(SystemAddress tester);

private:
    Peer* m_Peer = nullptr;
    SystemAddress m_Tester;
    bool m_Asked = false;
};
} // namespace NetKit
