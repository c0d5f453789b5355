#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerGUID.h"
#include "Platform/NetKit/SystemAddress.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <thread>
#include <utility>
#include <vector>

// A NAT facilitator on 127.0.0.1 for tests and LAN play. A connected peer names the GUID of
// another connected peer (68); the facilitator answers 69 and the GUID when that peer is not
// connected to it, and otherwise sends both sides 70 with the other's address and GUID, on which
// they punch through to each other. When either side goes while the punch is under way, the
// other gets 71 and the GUID of the one that went. Requests that are cut short or come from
// peers it does not know are dropped with a log line. Its own thread serves the peer.
class FacilitatorService
{
public:
    struct Options
    {
        uint16_t port = 0;
    };

    explicit FacilitatorService(const Options& options);
    ~FacilitatorService();
    FacilitatorService(const FacilitatorService&) = delete;
    FacilitatorService& operator=(const FacilitatorService&) = delete;

    // Binds 127.0.0.1 and starts serving; false when the port cannot be bound.
    bool Start();
    void Stop();
    uint16_t Port() const { return m_Port; }
    int RefusedRequests() const { return m_Refused; }
    // Connections seen, for the tests.
    int Connections() const { return m_Connections; }

    // The GUID a 68 names, or false when the request is malformed.
    static bool ReadPunchRequest(const uint8_t* data, uint32_t length, NetKit::PeerGUID* target);

private:
    typedef std::pair<uint32_t, uint16_t> Key;
    struct PendingPunch
    {
        NetKit::SystemAddress initiator;
        NetKit::SystemAddress target;
        uint64_t until = 0;
    };

    void Serve();
    void Handle(const NetKit::Packet& packet);
    void Introduce(const NetKit::Packet& packet);
    void Forget(NetKit::SystemAddress address);
    void Refuse(const NetKit::Packet& packet, const char* why);
    void Send(const NetKit::BitStream& stream, NetKit::SystemAddress target);

    Options m_Options;
    NetKit::Peer m_Peer;
    uint16_t m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Quit{false};
    std::atomic<int> m_Refused{0};
    std::atomic<int> m_Connections{0};
    std::map<Key, NetKit::PeerGUID> m_Peers;
    std::vector<PendingPunch> m_Pending;
};
