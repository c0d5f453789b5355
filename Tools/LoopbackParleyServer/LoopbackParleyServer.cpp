/*
 * Runs two server roles, master and game, each on a UDP and a TCP socket with the same port
 * number, plus an HTTP gateway. One thread polls the sockets and feeds the bytes to connection
 * objects, which hand messages back through OnMessage; operations then go to the object of the
 * connection's role. Connections, endpoints and settings are shared between threads under m_Mutex.
 * Ending a connection only marks it: Reap removes and destroys it later, so a reference to a
 * connection must not be used after a call that reaps.
 */
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include "Tools/LoopbackParleyServer/ParleyCodes.h"
#include "Tools/LoopbackParleyServer/ParleyCommand.h"
#include "Tools/LoopbackParleyServer/ParleyHttpConnection.h"
#include "Tools/LoopbackParleyServer/ParleyHttpGateway.h"
#include "Tools/LoopbackParleyServer/ParleyTcpConnection.h"
#include "Tools/LoopbackParleyServer/ParleyUdpConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Longest wait in poll, so resends and timeouts are looked at about every 5 ms even when no socket
// has anything.
const int kServiceMilliseconds = 5;
const int kDatagramsPerWake = 256;

std::string AddressText(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    return text;
}

const char* RoleName(ParleyRole role)
{
    return role == ParleyRole::Master ? "master" : "game";
}
} // namespace

// A step that fails returns with no thread started and m_Running not set; the destructor's Stop
// then closes the sockets that were opened.
LoopbackParleyServer::LoopbackParleyServer(const LoopbackParleyServerOptions& options)
    : m_Options(options)
    , m_Start(std::chrono::steady_clock::now())
    , m_Master(m_Settings)
    , m_Game(m_Settings)
{
    // A TCP client that goes away mid-write must not end the process.
    signal(SIGPIPE, SIG_IGN);
    m_Master.SetGameRole(&m_Game);
    m_Game.SetMasterRole(&m_Master);
    EndpointOf(ParleyRole::Master).role = ParleyRole::Master;
    EndpointOf(ParleyRole::Game).role = ParleyRole::Game;
    if (pipe2(m_Wake, O_CLOEXEC | O_NONBLOCK) != 0 ||
        !Bind(EndpointOf(ParleyRole::Master), options.masterPort) ||
        !Bind(EndpointOf(ParleyRole::Game), options.gamePort))
        return;
    // Read after Bind, because with port 0 the real number is known only then.
    m_Settings.gameAddress = GetAddress(ParleyRole::Game);
    m_Http = std::make_unique<ParleyHttpGateway>(*this, options.address, options.httpPort);
    if (!m_Http->IsRunning())
        return;
    m_Running = true;
    // Started last, since Loop uses the pipe, the endpoints and the roles from its first pass.
    m_Thread = std::thread([this] { Loop(); });
}

LoopbackParleyServer::~LoopbackParleyServer()
{
    // The pipe is closed after Stop, because Loop polls it until its thread is joined.
    Stop();
    for (int& end : m_Wake)
    {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

bool LoopbackParleyServer::Bind(Endpoint& endpoint, int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, m_Options.address.c_str(), &address.sin_addr) != 1)
        return false;
    // A free port for UDP whose number TCP can also take: a few tries when port 0 was asked.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        endpoint.udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        socklen_t length = sizeof(address);
        // A fresh copy for each attempt, so that with port 0 the system picks a number again. If
        // UDP gets 40001 and TCP cannot have it, both sockets are closed and the next try starts
        // from 0.
        sockaddr_in bound = address;
        if (endpoint.udp < 0 ||
            bind(endpoint.udp, reinterpret_cast<sockaddr*>(&bound), sizeof(bound)) != 0 ||
            getsockname(endpoint.udp, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        {
            CloseEndpoint(endpoint);
            return false;
        }
        endpoint.tcp = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const int reuse = 1;
        // Lets a fixed port be bound again while old TCP connections on it are still in TIME_WAIT.
        setsockopt(endpoint.tcp, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
        if (endpoint.tcp >= 0 &&
            bind(endpoint.tcp, reinterpret_cast<sockaddr*>(&bound), sizeof(bound)) == 0 &&
            listen(endpoint.tcp, 64) == 0)
        {
            endpoint.port = ntohs(bound.sin_port);
            // Marks the endpoint as usable: Loop and Inject pass over one that is stopped.
            endpoint.stopped = false;
            return true;
        }
        CloseEndpoint(endpoint);
        // Trying again helps when the system chooses the number; a fixed port is given up after
        // one attempt.
        if (port != 0)
            return false;
    }
    return false;
}

void LoopbackParleyServer::CloseEndpoint(Endpoint& endpoint)
{
    // Setting -1 makes a second call harmless and tells the UDP senders made in Connect that the
    // socket is gone.
    for (int* fd : {&endpoint.udp, &endpoint.tcp})
    {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

// Milliseconds since construction, on a clock that does not jump when the system time is changed.
// The value stamps outgoing datagrams and drives the timed work in Service.
int32_t LoopbackParleyServer::Now() const
{
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - m_Start)
                                    .count());
}

void LoopbackParleyServer::Drop(const char* what, const std::string& address, int port,
                                const std::string& reason)
{
    m_Log.Dropped(what, address, port, reason);
}

int LoopbackParleyServer::GetPort(ParleyRole role) const
{
    return EndpointOf(role).port;
}

int LoopbackParleyServer::GetHttpPort() const
{
    return m_Http ? m_Http->GetPort() : 0;
}

std::string LoopbackParleyServer::GetAddress(ParleyRole role) const
{
    return m_Options.address + ":" + std::to_string(GetPort(role));
}

std::string LoopbackParleyServer::GetHttpURL() const
{
    return m_Http ? m_Http->GetBaseURL() + "/parley" : "";
}

// Each pass lists the sockets under the lock, waits without it, then handles what is ready under
// the lock again. Other threads can therefore stop a role or end connections during the wait, so
// what was listed is checked afresh afterwards.
void LoopbackParleyServer::Loop()
{
    struct Polled
    {
        Endpoint* endpoint;
        bool listener;
        // TCP connections, by id: one may go while the lock is not held.
        int connectionId;
    };
    std::vector<pollfd> fds;
    std::vector<Polled> polled;
    while (!m_Stopping.load())
    {
        // Both vectors share their indexes. Entry 0 is the wake pipe and has no endpoint, which is
        // why the loop over the results starts at 1.
        fds.assign(1, pollfd{m_Wake[0], POLLIN, 0});
        polled.assign(1, Polled{nullptr, false, 0});
        {
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            for (Endpoint& endpoint : m_Endpoints)
            {
                if (endpoint.stopped)
                    continue;
                fds.push_back({endpoint.udp, POLLIN, 0});
                polled.push_back({&endpoint, false, 0});
                fds.push_back({endpoint.tcp, POLLIN, 0});
                polled.push_back({&endpoint, true, 0});
                for (auto& [id, connection] : endpoint.connections)
                {
                    // UDP connections share the endpoint's socket, so only TCP connections are
                    // listed on their own.
                    auto* tcp = dynamic_cast<ParleyTcpConnection*>(connection.get());
                    if (tcp == nullptr || tcp->HasEnded())
                        continue;
                    // POLLOUT is asked for only with bytes waiting; an idle socket is normally
                    // writable and would end the wait at once.
                    const short events =
                        static_cast<short>(POLLIN | (tcp->WantsToWrite() ? POLLOUT : 0));
                    fds.push_back({tcp->Socket(), events, 0});
                    polled.push_back({&endpoint, false, id});
                }
            }
        }
        poll(fds.data(), fds.size(), kServiceMilliseconds);
        if (m_Stopping.load())
            return;
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        char drained[64];
        // The read end is non-blocking, so this stops once the pipe is empty. A byte left in it
        // would make each later poll return at once.
        while (read(m_Wake[0], drained, sizeof(drained)) > 0)
        {
        }
        for (size_t i = 1; i < fds.size(); ++i)
        {
            Endpoint& endpoint = *polled[i].endpoint;
            // A role stopped during the wait has closed its sockets, so their results no longer
            // count.
            if (fds[i].revents == 0 || endpoint.stopped)
                continue;
            // Id 0 stands for the endpoint's own sockets, so no connection may have that id.
            if (polled[i].connectionId == 0)
            {
                if (polled[i].listener)
                    AcceptTcp(endpoint);
                else
                    ReadDatagrams(endpoint);
                continue;
            }
            // The connection may have gone during the wait or through an earlier entry of this
            // same pass.
            auto found = endpoint.connections.find(polled[i].connectionId);
            if (found == endpoint.connections.end() || found->second->HasEnded())
                continue;
            auto& tcp = static_cast<ParleyTcpConnection&>(*found->second);
            // Writing comes first because ReadTcp reaps, after which tcp may no longer exist.
            if (fds[i].revents & POLLOUT)
                tcp.WritePending();
            // Hang-ups and errors lead to a read too, so that the connection can find out its peer
            // is gone.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                ReadTcp(tcp);
        }
        // Runs after the sockets whether poll found something or timed out.
        Service();
    }
}

void LoopbackParleyServer::ReadDatagrams(Endpoint& endpoint)
{
    // Large enough for any UDP payload over IPv4, so recvfrom does not cut one short.
    uint8_t buffer[65536];
    // A bounded batch per wake-up, so that a flood of datagrams never holds off the resends and
    // timeouts of the service pass.
    for (int read = 0; read < kDatagramsPerWake; ++read)
    {
        sockaddr_in from = {};
        socklen_t length = sizeof(from);
        const ssize_t received = recvfrom(endpoint.udp, buffer, sizeof(buffer), MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr*>(&from), &length);
        if (received < 0)
            return;
        ReceiveDatagram(endpoint, buffer, static_cast<size_t>(received), from);
        // Done per datagram, so answers need not wait for the batch, and a connection ended by one
        // datagram is gone before the next is matched to its address.
        FlushAll();
        Reap();
    }
}

// A connection is known by the sender's address and port together with the challenge in the
// header. If the address is known with challenge 7, a datagram with 9 is dropped unless it holds a
// connect command; with one, the old connection ends and a new one takes its place. From an
// unknown address only a datagram with a connect is accepted.
void LoopbackParleyServer::ReceiveDatagram(Endpoint& endpoint, const uint8_t* bytes, size_t length,
                                           const sockaddr_in& from)
{
    // The sender's text is formatted for a drop only, not for every datagram.
    const auto drop = [&](const std::string& reason)
    { Drop("datagram", AddressText(from), ntohs(from.sin_port), reason); };
    ParleyDatagramHeader header;
    std::vector<ParleyCommand> commands;
    std::string error;
    if (!ParleyCommandCodec::ReadDatagram(bytes, length, &header, &commands, &error))
    {
        drop(error);
        return;
    }
    const ParleyCommand* connect = nullptr;
    for (const ParleyCommand& command : commands)
    {
        // Points into commands; if there are several connects, the last one counts.
        if (command.type == kParleyCommandConnect)
            connect = &command;
    }
    // Address and port stay in network byte order; Connect builds its key the same way, and the
    // two must agree.
    const auto key = std::make_pair(from.sin_addr.s_addr, from.sin_port);
    auto found = endpoint.udpByAddress.find(key);
    ParleyUdpConnection* connection =
        found == endpoint.udpByAddress.end() ? nullptr : found->second;
    if (connection != nullptr && connection->Challenge() != header.challenge)
    {
        if (connect == nullptr)
        {
            drop("wrong challenge");
            return;
        }
        // The same address with a new challenge is a new connection of a restarted client.
        connection->End("the client connected again");
        // Reap destroys the old object and its entry in udpByAddress, so the pointer must be
        // cleared.
        Reap();
        connection = nullptr;
    }
    if (connection == nullptr)
    {
        if (connect == nullptr)
        {
            drop("no connection");
            return;
        }
        connection = Connect(endpoint, header, *connect, from);
        if (connection == nullptr)
            return;
    }
    // A repeated connect with the known challenge also arrives here, so a resent one does not open
    // a second connection.
    connection->Receive(header, commands, Now());
}

// Makes a UDP connection from a connect command and enters it under its sender's address. The
// pointer returned is owned by endpoint.connections; null means that the connect was refused and
// logged.
ParleyUdpConnection* LoopbackParleyServer::Connect(Endpoint& endpoint,
                                                   const ParleyDatagramHeader& header,
                                                   const ParleyCommand& connect,
                                                   const sockaddr_in& from)
{
    const std::string address = AddressText(from);
    const int port = ntohs(from.sin_port);
    if (connect.payload.size() != kParleyConnectPayloadSize)
    {
        Drop("datagram", address, port, "connect body not 32 bytes");
        return nullptr;
    }
    Endpoint* owner = &endpoint;
    // Copied because the sender outlives the caller's address.
    const sockaddr_in to = from;
    ParleyUdpConnection::Setup setup;
    setup.id = m_NextConnectionId;
    setup.role = endpoint.role;
    setup.address = address;
    setup.port = port;
    setup.peerId = endpoint.nextPeerId;
    setup.challenge = header.challenge;
    setup.connectPayload = connect.payload;
    setup.fragmentSizeLimit = m_FragmentSizeLimit;
    setup.sender = [owner, to](const ParleyBytes& datagram)
    {
        // The socket may have been closed by then. MSG_DONTWAIT keeps the calling thread from
        // blocking; a datagram that finds the buffer full is lost, as it could be on a network.
        if (owner->udp >= 0)
            sendto(owner->udp, datagram.data(), datagram.size(), MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    };
    setup.messages = [this](ParleyConnection& connection, const ParleyBytes& message,
                            const ParleyRequestContext& context)
    { OnMessage(connection, message, context); };
    setup.drops = [this, address, port](const std::string& reason)
    { Drop("datagram", address, port, reason); };
    auto connection = std::make_unique<ParleyUdpConnection>(setup, Now());
    ParleyUdpConnection* udp = connection.get();
    // On refusal the object is already destroyed, so udp must not be used; the answer goes out
    // through the sender still held in setup.
    if (!AdmitConnection(endpoint, std::move(connection)))
    {
        ParleyCommand refusal;
        refusal.type = kParleyCommandDisconnect;
        refusal.channel = kParleyControlChannel;
        refusal.reserved = kParleyDisconnectUserLimit;
        ParleyDatagramHeader answer;
        answer.sentTime = Now();
        // The client's own challenge goes back, which ties the refusal to its attempt.
        answer.challenge = header.challenge;
        setup.sender(ParleyCommandCodec::BuildDatagram(answer, {refusal}));
        Drop("datagram", address, port, "the role serves 64 connections");
        return nullptr;
    }
    // Ids are used up only by admitted connections. The peer id goes up to 32767 and then returns
    // to 1, so it does not turn negative in its 16 bits.
    ++m_NextConnectionId;
    endpoint.nextPeerId =
        static_cast<int16_t>(endpoint.nextPeerId == 32767 ? 1 : endpoint.nextPeerId + 1);
    endpoint.udpByAddress[std::make_pair(from.sin_addr.s_addr, from.sin_port)] = udp;
    // Gives a new connection the faults set earlier for the whole role.
    udp->Link().SetFaults(endpoint.faults);
    return udp;
}

// Takes ownership in both cases: a refused connection is destroyed on return. Ended connections
// that Reap has not removed yet do not use up a place.
bool LoopbackParleyServer::AdmitConnection(Endpoint& endpoint,
                                           std::unique_ptr<ParleyConnection> connection)
{
    size_t live = 0;
    for (const auto& [id, existing] : endpoint.connections)
        live += existing->HasEnded() ? 0 : 1;
    if (endpoint.stopped || live >= static_cast<size_t>(kParleyMaxConnectionsPerRole))
        return false;
    ParleyConnection& admitted = *connection;
    endpoint.connections[connection->Id()] = std::move(connection);
    ++m_ConnectionsAccepted;
    // The role is told once the connection is in the map, and again through Removed when Reap
    // takes it out.
    if (endpoint.role == ParleyRole::Master)
        m_Master.Added(admitted);
    else
        m_Game.Added(admitted);
    return true;
}

void LoopbackParleyServer::AcceptTcp(Endpoint& endpoint)
{
    // Takes clients until accept4 fails; the listener is non-blocking, so an empty queue ends the
    // loop instead of stalling the thread.
    for (;;)
    {
        sockaddr_in from = {};
        socklen_t length = sizeof(from);
        const int client = accept4(endpoint.tcp, reinterpret_cast<sockaddr*>(&from), &length,
                                   SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        const int noDelay = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        if (AddTcpConnection(endpoint, client, AddressText(from), ntohs(from.sin_port)) == nullptr)
            close(client);
    }
}

ParleyTcpConnection* LoopbackParleyServer::AddTcpConnection(Endpoint& endpoint, int socket,
                                                            const std::string& address, int port)
{
    auto connection = std::make_unique<ParleyTcpConnection>(
        m_NextConnectionId, endpoint.role, address, port,
        [this](ParleyConnection& c, const ParleyBytes& message, const ParleyRequestContext& context)
        { OnMessage(c, message, context); },
        [this, address, port](const std::string& reason) { Drop("frame", address, port, reason); },
        [this] { return Now(); });
    ParleyTcpConnection* tcp = connection.get();
    if (!AdmitConnection(endpoint, std::move(connection)))
    {
        Drop("frame", address, port, "the role serves 64 connections");
        return nullptr;
    }
    // Handed over only after admission, so a refused socket still belongs to the caller, and
    // AcceptTcp closes it.
    tcp->AdoptSocket(socket);
    ++m_NextConnectionId;
    return tcp;
}

void LoopbackParleyServer::Inject(ParleyRole role, ParleyTransport transport, int clientPort,
                                  const ParleyBytes& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Endpoint& endpoint = EndpointOf(role);
    if (endpoint.stopped)
        return;
    if (transport == ParleyTransport::Udp)
    {
        sockaddr_in from = {};
        from.sin_family = AF_INET;
        from.sin_port = htons(static_cast<uint16_t>(clientPort));
        // Network byte order, as recvfrom gives it, so that a real datagram from this port meets
        // the same connection.
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ReceiveDatagram(endpoint, bytes.data(), bytes.size(), from);
    }
    else if (transport == ParleyTransport::Tcp)
    {
        ParleyTcpConnection* tcp = nullptr;
        for (auto& [id, connection] : endpoint.connections)
        {
            auto* candidate = dynamic_cast<ParleyTcpConnection*>(connection.get());
            if (candidate != nullptr && !candidate->HasEnded() && candidate->Port() == clientPort)
                tcp = candidate;
        }
        if (tcp == nullptr)
            tcp = AddTcpConnection(endpoint, -1, "127.0.0.1", clientPort);
        if (tcp != nullptr)
            tcp->Consume(bytes.data(), bytes.size());
    }
    FlushAll();
    Reap();
}

void LoopbackParleyServer::ReadTcp(ParleyTcpConnection& connection)
{
    connection.ReadAvailable();
    FlushAll();
    // May destroy the connection, so callers must not touch it afterwards.
    Reap();
}

// Connections call this with a message they received. Init and key exchange are answered here; an
// operation is decrypted if needed, parsed and passed to the role. A message that fails a check is
// logged as dropped, and nothing here ends the connection for it.
void LoopbackParleyServer::OnMessage(ParleyConnection& connection, const ParleyBytes& message,
                                     const ParleyRequestContext& arrival)
{
    ParleyMessageHeader header;
    std::string error;
    if (!ParleyMessageCodec::ReadHeader(message, &header, &error))
    {
        Drop("message", connection.Address(), connection.Port(), error);
        return;
    }
    switch (header.type)
    {
    case kParleyMessageInit:
        if (message.size() != kParleyInitMessageSize)
        {
            Drop("message", connection.Address(), connection.Port(), "init message not 45 bytes");
            return;
        }
        connection.SendMessage(ParleyBytes{kParleyMessagePrefix, kParleyMessageInitResponse},
                               arrival.channel, true);
        return;
    case kParleyMessageInternalOperation:
        ExchangeKeys(connection, message);
        return;
    case kParleyMessageOperation:
        break;
    default:
        Drop("message", connection.Address(), connection.Port(),
             "message type " + std::to_string(header.type) + " is the server's");
        return;
    }
    ParleyBytes plain;
    // Skips the prefix and type bytes, the same two that make up the init response above.
    const uint8_t* payload = message.data() + 2;
    size_t length = message.size() - 2;
    if (header.encrypted)
    {
        // No key exists until ExchangeKeys has stored one, so an encrypted operation that comes
        // earlier is dropped.
        if (!connection.keyExchange || !connection.keyExchange->IsReady())
        {
            Drop("message", connection.Address(), connection.Port(),
                 "encrypted before the key exchange");
            return;
        }
        if (!connection.keyExchange->Decrypt(payload, length, &plain))
        {
            Drop("message", connection.Address(), connection.Port(), "payload does not decrypt");
            return;
        }
        // From here payload points into plain, which is declared outside this block so that it
        // lives until ReadRequest is done.
        payload = plain.data();
        length = plain.size();
    }
    ParleyOperationRequest request;
    if (!ParleyMessageCodec::ReadRequest(payload, length, &request, &error))
    {
        Drop("message", connection.Address(), connection.Port(), error);
        return;
    }
    // A copy, because arrival is const; the encrypted flag comes from the message header, which
    // was read above.
    ParleyRequestContext context = arrival;
    context.encrypted = header.encrypted;
    Dispatch(connection, request, context);
}

// Once the request parses, an answer goes out in any case, with a return code when the exchange
// fails. A newly derived key replaces an earlier one; after a failure the connection keeps what it
// had.
void LoopbackParleyServer::ExchangeKeys(ParleyConnection& connection, const ParleyBytes& message)
{
    ParleyOperationRequest request;
    std::string error;
    if (!ParleyMessageCodec::ReadRequest(message.data() + 2, message.size() - 2, &request, &error))
    {
        Drop("message", connection.Address(), connection.Port(), error);
        return;
    }
    ParleyOperationResponse response;
    response.code = request.code;
    const ParleyValue* clientKey = request.parameters.Find(ParleyParameter::ClientKey);
    if (request.code != ParleyOperation::KeyExchange || clientKey == nullptr ||
        clientKey->code != 'x')
    {
        Drop("message", connection.Address(), connection.Port(),
             "internal operation without a client key");
        response.returnCode = ParleyReturnCode::InvalidParameters;
    }
    else
    {
        auto exchange = std::make_unique<ParleyKeyExchange>();
        if (exchange->DeriveSharedKey(clientKey->bytes, &error))
        {
            // The public key is read before the exchange is moved into the connection.
            response.parameters.Set(ParleyParameter::ClientKey,
                                    ParleyValue::ByteArray(exchange->PublicKey()));
            connection.keyExchange = std::move(exchange);
        }
        else
        {
            // Refused with a return code too, so that the client does not wait for an answer.
            Drop("message", connection.Address(), connection.Port(), error);
            response.returnCode = ParleyReturnCode::InvalidClientKey;
            response.debugMessage = error;
        }
    }
    ParleyWriter writer;
    ParleyMessageCodec::WriteResponse(writer, response, &error);
    connection.SendMessage(
        ParleyMessageCodec::Build(kParleyMessageInternalResponse, false, writer.Bytes()), 0, true);
}

void LoopbackParleyServer::Dispatch(ParleyConnection& connection,
                                    const ParleyOperationRequest& request,
                                    const ParleyRequestContext& context)
{
    if (connection.Role() == ParleyRole::Master)
        m_Master.Handle(connection, request, context, Now());
    else
        m_Game.Handle(connection, request, context, Now());
}

// UDP connections get their timed work, and HTTP ones are ended after too long without a request.
// The loop itself erases nothing, which would upset the iteration; Reap removes the ended ones
// afterwards.
void LoopbackParleyServer::Service()
{
    const int32_t now = Now();
    for (Endpoint& endpoint : m_Endpoints)
    {
        for (auto& [id, connection] : endpoint.connections)
        {
            if (auto* udp = dynamic_cast<ParleyUdpConnection*>(connection.get()))
                udp->Service(now);
            else if (auto* http = dynamic_cast<ParleyHttpConnection*>(connection.get());
                     http != nullptr && http->IsIdle(now))
                http->End("no request for 60 s");
        }
    }
    FlushAll();
    Reap();
}

// Lets UDP connections send what they have queued; other transports are passed over.
void LoopbackParleyServer::FlushAll()
{
    const int32_t now = Now();
    for (Endpoint& endpoint : m_Endpoints)
    {
        for (auto& [id, connection] : endpoint.connections)
        {
            if (auto* udp = dynamic_cast<ParleyUdpConnection*>(connection.get()))
                udp->Flush(now);
        }
    }
}

void LoopbackParleyServer::Reap()
{
    // Leaving a room may end nobody else, but each pass runs until no ended connection is left.
    bool reaped = true;
    while (reaped)
    {
        reaped = false;
        for (Endpoint& endpoint : m_Endpoints)
        {
            // At most one connection per role goes in each pass, because erase makes the iterator
            // unusable. Three ended in one role take three passes, and a fourth finds nothing and
            // ends the loop.
            for (auto it = endpoint.connections.begin(); it != endpoint.connections.end(); ++it)
            {
                ParleyConnection& connection = *it->second;
                if (!connection.HasEnded())
                    continue;
                // The role hears of it while the object still exists, so it can still read the
                // connection.
                if (endpoint.role == ParleyRole::Master)
                    m_Master.Removed(connection);
                else
                    m_Game.Removed(connection);
                fprintf(stderr, "vektu-parley-server: %s connection %d from %s:%d ended: %s\n",
                        RoleName(endpoint.role), connection.Id(), connection.Address().c_str(),
                        connection.Port(), connection.EndReason().c_str());
                // The address index holds plain pointers, so entries for this connection go before
                // the object is destroyed. erase returns the next position, which keeps this loop
                // valid.
                for (auto udp = endpoint.udpByAddress.begin(); udp != endpoint.udpByAddress.end();)
                    udp = udp->second == &connection ? endpoint.udpByAddress.erase(udp)
                                                     : std::next(udp);
                endpoint.connections.erase(it);
                reaped = true;
                break;
            }
        }
        // Sends whatever the removals queued for the connections that remain.
        FlushAll();
    }
}

// Looks through both roles, so callers need only the id, and treats an ended connection as absent.
// The pointer is good only while m_Mutex is held and until the next Reap.
ParleyConnection* LoopbackParleyServer::FindById(int connectionId)
{
    for (Endpoint& endpoint : m_Endpoints)
    {
        auto found = endpoint.connections.find(connectionId);
        if (found != endpoint.connections.end() && !found->second->HasEnded())
            return found->second.get();
    }
    return nullptr;
}

LoopbackParleyServerCounters LoopbackParleyServer::GetCounters() const
{
    // One lock for the whole set, so that the connections, rooms and events belong to the same
    // moment.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    LoopbackParleyServerCounters counters;
    // Counts those admitted so far, including the ones that have ended since.
    counters.connections = m_ConnectionsAccepted;
    counters.rooms = m_Settings.roomsCreated;
    counters.eventsRaised = m_Settings.eventsRaised;
    counters.dropped = m_Log.DroppedCount();
    return counters;
}

std::vector<std::string> LoopbackParleyServer::GetDropLines() const
{
    return m_Log.Lines();
}

// Returns copies, so the caller can use the list after the lock is gone, though it may be out of
// date by then. Ended connections waiting for Reap are left out.
std::vector<ParleyConnectionInfo> LoopbackParleyServer::GetConnections(ParleyRole role) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    std::vector<ParleyConnectionInfo> infos;
    for (const auto& [id, connection] : EndpointOf(role).connections)
    {
        if (connection->HasEnded())
            continue;
        ParleyConnectionInfo info;
        info.id = id;
        info.role = role;
        info.transport = connection->Transport();
        info.address = connection->Address();
        info.port = connection->Port();
        info.room = connection->roomName;
        info.actorNumber = connection->actorNumber;
        infos.push_back(info);
    }
    return infos;
}

std::optional<ParleyConnectionInfo> LoopbackParleyServer::FindConnection(ParleyRole role,
                                                                         int clientPort) const
{
    // If a UDP and a TCP client have the same port number, the first in the list is returned.
    for (const ParleyConnectionInfo& info : GetConnections(role))
    {
        if (info.port == clientPort)
            return info;
    }
    return std::nullopt;
}

std::vector<std::string> LoopbackParleyServer::GetRoomNames() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    std::vector<std::string> names;
    for (const auto& [name, room] : m_Game.Rooms())
        names.push_back(name);
    return names;
}

void LoopbackParleyServer::SetFaults(ParleyRole role, const ParleyLinkFaults& faults)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Endpoint& endpoint = EndpointOf(role);
    // Kept for connections made later, which get it in Connect; the loop covers those already
    // open.
    endpoint.faults = faults;
    for (auto& [id, connection] : endpoint.connections)
    {
        if (auto* udp = dynamic_cast<ParleyUdpConnection*>(connection.get()))
            udp->Link().SetFaults(faults);
    }
}

bool LoopbackParleyServer::SetConnectionFaults(int connectionId, const ParleyLinkFaults& faults)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // dynamic_cast of null gives null, so an unknown id and a connection that is not UDP both end
    // in false.
    auto* udp = dynamic_cast<ParleyUdpConnection*>(FindById(connectionId));
    if (udp == nullptr)
        return false;
    udp->Link().SetFaults(faults);
    return true;
}

bool LoopbackParleyServer::Disconnect(int connectionId, uint8_t reason)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ParleyConnection* connection = FindById(connectionId);
    if (connection == nullptr)
        return false;
    connection->Disconnect(reason);
    // Removes an ended connection now instead of at the next service pass, so the pointer must not
    // be used after this.
    Reap();
    return true;
}

bool LoopbackParleyServer::Silence(int connectionId)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ParleyConnection* connection = FindById(connectionId);
    if (connection == nullptr)
        return false;
    connection->Silence();
    return true;
}

bool LoopbackParleyServer::SendRaw(int connectionId, const ParleyBytes& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ParleyConnection* connection = FindById(connectionId);
    if (connection == nullptr)
        return false;
    connection->SendRaw(bytes);
    return true;
}

bool LoopbackParleyServer::SendMessage(int connectionId, const ParleyBytes& message)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ParleyConnection* connection = FindById(connectionId);
    if (connection == nullptr)
        return false;
    connection->SendMessage(message, 0, true);
    // Lets a UDP connection send it now rather than at the next service pass.
    FlushAll();
    return true;
}

void LoopbackParleyServer::SetQueuePosition(int position)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Stored only; nothing is sent from here, unlike SendQueueState.
    m_Settings.queuePosition = position;
}

void LoopbackParleyServer::SendQueueState(int position)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Master.SendQueueState(position);
    FlushAll();
}

void LoopbackParleyServer::RefuseApplication(const std::string& applicationId)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Settings.refusedApplications.insert(applicationId);
}

void LoopbackParleyServer::SetFragmentSizeLimit(int bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // New UDP connections take this value in Connect; the loop changes the ones already open.
    m_FragmentSizeLimit = bytes;
    for (Endpoint& endpoint : m_Endpoints)
    {
        for (auto& [id, connection] : endpoint.connections)
        {
            if (auto* udp = dynamic_cast<ParleyUdpConnection*>(connection.get()))
                udp->SetFragmentSizeLimit(bytes);
        }
    }
}

// Ends one role while the thread goes on serving the other. The flag is set first, so that no
// connection is admitted and Loop passes over the endpoint; the sockets close last, after the
// connections are gone.
void LoopbackParleyServer::StopRole(ParleyRole role)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Endpoint& endpoint = EndpointOf(role);
    endpoint.stopped = true;
    for (auto& [id, connection] : endpoint.connections)
        connection->End("the role stopped");
    Reap();
    CloseEndpoint(endpoint);
}

// Only the first call acts; a later one returns at once, even while the first is still at work.
// The thread and the gateway are stopped before the connections are ended and the sockets closed.
void LoopbackParleyServer::Stop()
{
    if (m_Stopping.exchange(true))
        return;
    if (m_Wake[1] >= 0)
    {
        // Wakes Loop from poll; the value of the byte is not looked at.
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = write(m_Wake[1], &wake, 1);
    }
    // Joined without m_Mutex, since Loop needs it for its passes and could not finish otherwise.
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Http)
        m_Http->Stop();
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (Endpoint& endpoint : m_Endpoints)
    {
        for (auto& [id, connection] : endpoint.connections)
            connection->End("the server stopped");
        // Reaped here because no service pass will run any more; the role still hears of each
        // removal.
        Reap();
        CloseEndpoint(endpoint);
        endpoint.stopped = true;
    }
}
