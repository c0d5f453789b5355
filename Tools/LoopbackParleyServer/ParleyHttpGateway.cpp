/*
 * Turns each HTTP request into one step of the server: a handshake adds a connection, and a
 * request with a pid hands its body over as a message and takes back one waiting reply. The role's
 * endpoint owns the connections, so they are looked up by GUID on each exchange. The server's
 * mutex is held for the whole step, including the flush and reap that end it.
 */
#include "Tools/LoopbackParleyServer/ParleyHttpGateway.h"

#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"
#include "Tools/LoopbackParleyServer/ParleyCodes.h"
#include "Tools/LoopbackParleyServer/ParleyHttpConnection.h"

// Static because the constructor calls it while initialising m_Http, before the gateway is
// complete. The callback keeps a reference to the server, which must outlive m_Http.
LoopbackHttpServerOptions ParleyHttpGateway::Options(LoopbackParleyServer& server,
                                                     const std::string& address, int port)
{
    LoopbackHttpServerOptions options;
    options.standardEndpoints = false;
    options.address = address;
    options.port = port;
    options.maxBodySize = ParleyHttpGateway::kMaxBodySize;
    options.recordRequests = false;
    options.onBodyTooLarge = [&server](const HttpRequest& request)
    {
        // This callback does not pass through Serve, so it takes the mutex itself.
        std::lock_guard<std::recursive_mutex> lock(server.m_Mutex);
        server.Drop("request", request.peerAddress, request.peerPort, "body over 1 MiB");
    };
    return options;
}

ParleyHttpGateway::ParleyHttpGateway(LoopbackParleyServer& server, const std::string& address,
                                     int port)
    : m_Server(server)
    , m_Http(Options(server, address, port))
{
    m_Http.Handle("/parley", [this](const HttpRequest& request, HttpReply& reply)
                  { Serve(ParleyRole::Game, request, reply); });
    m_Http.Handle("/parley/master", [this](const HttpRequest& request, HttpReply& reply)
                  { Serve(ParleyRole::Master, request, reply); });
}

void ParleyHttpGateway::Serve(ParleyRole role, const HttpRequest& request, HttpReply& reply)
{
    std::lock_guard<std::recursive_mutex> lock(m_Server.m_Mutex);
    // The path must match exactly and "init" must be the whole query, while a pid is recognised by
    // its prefix: rfind from position 0 can match only at the start.
    const bool known = request.path == "/parley" || request.path == "/parley/master";
    if (known && request.query == "init")
        Open(role, request, reply);
    else if (known && request.query.rfind("pid=", 0) == 0)
        Exchange(role, request, reply);
    else
    {
        m_Server.Drop("request", request.peerAddress, request.peerPort,
                      "no handshake and no pid: " + request.target);
        reply.Send(400, "");
    }
    // Runs after refused requests too. Exchange has finished with its connection pointer by now,
    // so Reap may remove that connection.
    m_Server.FlushAll();
    m_Server.Reap();
}

void ParleyHttpGateway::Open(ParleyRole role, const HttpRequest& request, HttpReply& reply)
{
    LoopbackParleyServer::Endpoint& endpoint = m_Server.EndpointOf(role);
    // Kept as a separate copy because the connection is moved away before the GUID is sent.
    const std::string guid = ParleyHttpConnection::NewGuid();
    auto connection = std::make_unique<ParleyHttpConnection>(m_Server.m_NextConnectionId++, role,
                                                             guid, request.peerAddress,
                                                             request.peerPort, m_Server.Now());
    if (!m_Server.AdmitConnection(endpoint, std::move(connection)))
    {
        m_Server.Drop("request", request.peerAddress, request.peerPort,
                      "the role serves 64 connections");
        reply.Send(503, "");
        return;
    }
    reply.Send(200, guid, {{"Content-Type", "text/plain"}});
}

void ParleyHttpGateway::Exchange(ParleyRole role, const HttpRequest& request, HttpReply& reply)
{
    // Skips the four characters of "pid=". All that follows is the GUID, so "pid=abc&x=1" looks
    // for "abc&x=1".
    const std::string guid = request.query.substr(4);
    ParleyHttpConnection* connection = nullptr;
    // Only this role's connections are searched, so a GUID from "/parley" gets 404 at
    // "/parley/master". An ended connection counts as unknown even before it is reaped.
    for (auto& [id, candidate] : m_Server.EndpointOf(role).connections)
    {
        auto* http = dynamic_cast<ParleyHttpConnection*>(candidate.get());
        if (http != nullptr && http->Guid() == guid && !http->HasEnded())
            connection = http;
    }
    if (connection == nullptr)
    {
        m_Server.Drop("request", request.peerAddress, request.peerPort, "unknown pid");
        reply.Send(404, "");
        return;
    }
    // An empty body counts as well, so a client can stay connected and collect events by polling.
    connection->Heard(m_Server.Now());
    if (!request.body.empty())
    {
        const ParleyBytes message(request.body.begin(), request.body.end());
        m_Server.OnMessage(*connection, message, ParleyRequestContext());
    }
    // Taken after OnMessage, so that an answer queued while handling the message goes back in the
    // same response.
    const ParleyBytes answer = connection->TakeReply();
    reply.Send(200, std::string(answer.begin(), answer.end()),
               {{"Content-Type", "application/octet-stream"}});
}
