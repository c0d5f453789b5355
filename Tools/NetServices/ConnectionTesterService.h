#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <utility>

// A connection tester on 127.0.0.1 for tests and LAN play. Asked for the public address test
// (253 and a port), it connects back from its own socket to the asker's address on that port
// and closes that connection once it is accepted, or, told to refuse, answers 254. Asked for the
// NAT type (107), it answers 108 with the type it was given. Only connected peers are served;
// short requests are dropped with a log line. Its own thread serves the peer.
class ConnectionTesterService
{
public:
    struct Options
    {
        uint16_t port = 0;
        uint8_t natType = 0;
        bool refuses = false;
    };

    explicit ConnectionTesterService(const Options& options);
    ~ConnectionTesterService();
    ConnectionTesterService(const ConnectionTesterService&) = delete;
    ConnectionTesterService& operator=(const ConnectionTesterService&) = delete;

    // Binds 127.0.0.1 and starts serving; false when the port cannot be bound.
    bool Start();
    void Stop();
    uint16_t Port() const { return m_Port; }
    int RefusedRequests() const { return m_Refused; }

    // The port a public address test asks for, or false when the request is malformed.
    static bool ReadTestRequest(const uint8_t* data, uint32_t length, uint16_t* port);

private:
    void Serve();
    void Handle(const NetKit::Packet& packet);
    void ConnectBack(const NetKit::Packet& packet);
    void Refuse(const NetKit::Packet& packet, const char* why);

    Options m_Options;
    NetKit::Peer m_Peer;
    uint16_t m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Quit{false};
    std::atomic<int> m_Refused{0};
    // The connections made back to askers, closed once accepted.
    std::set<std::pair<uint32_t, uint16_t>> m_Testing;
};
