#pragma once

#include "Tools/LoopbackParleyServer/ParleyConnection.h"
#include "Tools/LoopbackParleyServer/ParleyFaultyLink.h"
#include "Tools/LoopbackParleyServer/ParleyGameRole.h"
#include "Tools/LoopbackParleyServer/ParleyMasterRole.h"
#include "Tools/LoopbackParleyServer/ParleyRoleSettings.h"
#include "Tools/LoopbackParleyServer/ParleyServerLog.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ParleyUdpConnection;
class ParleyTcpConnection;
class ParleyHttpGateway;
struct ParleyDatagramHeader;
struct ParleyCommand;
struct sockaddr_in;

struct LoopbackParleyServerOptions
{
    // 127.0.0.1 unless LAN play asks for another address of this machine.
    std::string address = "127.0.0.1";
    // 0: a free port. Each role's TCP listener takes its UDP port's number.
    int masterPort = 0;
    int gamePort = 0;
    int httpPort = 0;
};

struct ParleyConnectionInfo
{
    int id = 0;
    ParleyRole role = ParleyRole::Game;
    ParleyTransport transport = ParleyTransport::Udp;
    std::string address;
    int port = 0;
    std::string room;
    int actorNumber = 0;
};

struct LoopbackParleyServerCounters
{
    // Connections accepted, all roles and transports.
    int connections = 0;
    // Rooms the game role made.
    int rooms = 0;
    int64_t eventsRaised = 0;
    int dropped = 0;
};

// The realtime server on loopback (or a LAN address): a master and a game role, each on a UDP
// port with a TCP listener of the same number, and both over HTTP at "/parley/master" and
// "/parley". One thread serves the sockets; the HTTP server's threads and the calls below take
// the same lock, so the roles see one client event at a time. Answers and relayed events leave
// while the event that caused them is handled. Stopping (or destroying) ends every connection
// and joins every thread.
class LoopbackParleyServer
{
public:
    explicit LoopbackParleyServer(const LoopbackParleyServerOptions& options = {});
    ~LoopbackParleyServer();
    LoopbackParleyServer(const LoopbackParleyServer&) = delete;
    LoopbackParleyServer& operator=(const LoopbackParleyServer&) = delete;

    // False when a socket could not be bound.
    bool IsRunning() const { return m_Running; }
    int GetPort(ParleyRole role) const;
    int GetHttpPort() const;
    // "address:port" of a role.
    std::string GetAddress(ParleyRole role) const;
    // "http://address:port/parley" (the game role; the master role adds "/master").
    std::string GetHttpURL() const;

    LoopbackParleyServerCounters GetCounters() const;
    std::vector<std::string> GetDropLines() const;
    std::vector<ParleyConnectionInfo> GetConnections(ParleyRole role) const;
    // The connection whose client sends from this port (UDP and TCP).
    std::optional<ParleyConnectionInfo> FindConnection(ParleyRole role, int clientPort) const;
    std::vector<std::string> GetRoomNames() const;

    // Faults of the datagrams the role sends, to its present and later connections.
    void SetFaults(ParleyRole role, const ParleyLinkFaults& faults);
    bool SetConnectionFaults(int connectionId, const ParleyLinkFaults& faults);
    // A disconnect with this reason (1, 3 or another), then the connection ends.
    bool Disconnect(int connectionId, uint8_t reason);
    // The connection stays but sends nothing more.
    bool Silence(int connectionId);
    bool SendRaw(int connectionId, const ParleyBytes& bytes);
    // A whole message (header and payload) as the roles send theirs, reliably on channel 0, for
    // tests of what a client makes of answers and events the roles would never send.
    bool SendMessage(int connectionId, const ParleyBytes& message);
    // Authentication answers with this queue position (0: none); SendQueueState sends event 228.
    void SetQueuePosition(int position);
    void SendQueueState(int position);
    void RefuseApplication(const std::string& applicationId);
    // Fragments of UDP messages no larger than this (0: as the MTU allows).
    void SetFragmentSizeLimit(int bytes);
    // Bytes as if a client at 127.0.0.1:clientPort sent them (one datagram over UDP, the next bytes
    // of its stream over TCP), handled on the caller's thread by the same path as the sockets'
    // input; for the fuzz targets.
    void Inject(ParleyRole role, ParleyTransport transport, int clientPort,
                const ParleyBytes& bytes);
    // Closes the role's sockets and ends its connections; the other role goes on.
    void StopRole(ParleyRole role);
    void Stop();

private:
    struct Endpoint
    {
        ParleyRole role = ParleyRole::Game;
        int udp = -1;
        int tcp = -1;
        int port = 0;
        bool stopped = false;
        ParleyLinkFaults faults;
        int16_t nextPeerId = 1;
        std::map<int, std::unique_ptr<ParleyConnection>> connections;
        std::map<std::pair<uint32_t, uint16_t>, ParleyUdpConnection*> udpByAddress;
    };

    bool Bind(Endpoint& endpoint, int port);
    void Loop();
    void ReadDatagrams(Endpoint& endpoint);
    void ReceiveDatagram(Endpoint& endpoint, const uint8_t* bytes, size_t length,
                         const sockaddr_in& from);
    ParleyUdpConnection* Connect(Endpoint& endpoint, const ParleyDatagramHeader& header,
                                 const ParleyCommand& connect, const sockaddr_in& from);
    void AcceptTcp(Endpoint& endpoint);
    ParleyTcpConnection* AddTcpConnection(Endpoint& endpoint, int socket,
                                          const std::string& address, int port);
    void ReadTcp(ParleyTcpConnection& connection);
    bool AdmitConnection(Endpoint& endpoint, std::unique_ptr<ParleyConnection> connection);
    void OnMessage(ParleyConnection& connection, const ParleyBytes& message,
                   const ParleyRequestContext& context);
    void ExchangeKeys(ParleyConnection& connection, const ParleyBytes& message);
    void Dispatch(ParleyConnection& connection, const ParleyOperationRequest& request,
                  const ParleyRequestContext& context);
    void Service();
    void Reap();
    void FlushAll();
    void CloseEndpoint(Endpoint& endpoint);
    ParleyConnection* FindById(int connectionId);
    Endpoint& EndpointOf(ParleyRole role)
    {
        return m_Endpoints[role == ParleyRole::Master ? 0 : 1];
    }
    const Endpoint& EndpointOf(ParleyRole role) const
    {
        return m_Endpoints[role == ParleyRole::Master ? 0 : 1];
    }
    int32_t Now() const;
    void Drop(const char* what, const std::string& address, int port, const std::string& reason);

    friend class ParleyHttpGateway;

    LoopbackParleyServerOptions m_Options;
    std::chrono::steady_clock::time_point m_Start;
    bool m_Running = false;
    std::atomic<bool> m_Stopping{false};
    int m_Wake[2] = {-1, -1};
    std::thread m_Thread;

    mutable std::recursive_mutex m_Mutex;
    Endpoint m_Endpoints[2];
    ParleyRoleSettings m_Settings;
    ParleyMasterRole m_Master;
    ParleyGameRole m_Game;
    ParleyServerLog m_Log;
    std::unique_ptr<ParleyHttpGateway> m_Http;
    int m_NextConnectionId = 1;
    int m_ConnectionsAccepted = 0;
    int m_FragmentSizeLimit = 0;
};
