#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>

// A relay proxy on 127.0.0.1 for tests and LAN play. A server registers (136) and gets 136 with
// the proxy's version and a relay port of its own (or 0 when told to have none). A client asks
// to be connected to a registered server (132): the server then gets 135 with the client's
// address and a connection request (131) followed by the password the client gave, if any
// (1 bit, then its length and bytes), and a client that names no registered server is
// disconnected; what the client sends (133) reaches its server as 135
// with its address, what the server sends a client (134 and its address) reaches that client
// without the envelope, and a client's leaving reaches the server as 135 with 19. It forwards
// only between a registered server and its own clients; whatever else comes, cut short or from
// peers that did not register, is dropped with a log line. Its own thread serves the peer.
class ProxyService
{
public:
    struct Options
    {
        uint16_t port = 0;
        // Answer a registration with relay port 0.
        bool noRelayPort = false;
        // Off: no thread of its own; the owner calls Poll.
        bool ownThread = true;
    };
    static constexpr int32_t kVersion = 1;

    explicit ProxyService(const Options& options);
    ~ProxyService();
    ProxyService(const ProxyService&) = delete;
    ProxyService& operator=(const ProxyService&) = delete;

    // Binds 127.0.0.1 and starts serving; false when the port cannot be bound.
    bool Start();
    void Stop();
    uint16_t Port() const { return m_Port; }
    int RefusedRequests() const { return m_Refused; }
    // Handles every waiting packet, for a proxy without a thread of its own.
    void Poll();

    // The server a 132 names and the password it carries, or false when it is malformed.
    static bool ReadConnectRequest(const uint8_t* data, uint32_t length,
                                   NetKit::SystemAddress* server, std::string* password);
    // The client a 134 names and where its inner message starts, or false when it is malformed.
    static bool ReadServerEnvelope(const uint8_t* data, uint32_t length,
                                   NetKit::SystemAddress* client, uint32_t* innerOffset);

private:
    typedef std::pair<uint32_t, uint16_t> Key;

    void Serve();
    void Handle(const NetKit::Packet& packet);
    void Register(const NetKit::Packet& packet);
    void ConnectClient(const NetKit::Packet& packet);
    void ForwardToServer(const NetKit::Packet& packet);
    void ForwardToClient(const NetKit::Packet& packet);
    void Leave(NetKit::SystemAddress address);
    // 135 with the client's address and the inner bytes, to the client's server.
    void Deliver(NetKit::SystemAddress client, NetKit::SystemAddress server, const uint8_t* inner,
                 uint32_t innerLength);
    void Refuse(const NetKit::Packet& packet, const char* why);

    Options m_Options;
    NetKit::Peer m_Peer;
    uint16_t m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Quit{false};
    std::atomic<int> m_Refused{0};
    std::map<Key, bool> m_Servers;
    // Each client's server.
    std::map<Key, NetKit::SystemAddress> m_Clients;
};
