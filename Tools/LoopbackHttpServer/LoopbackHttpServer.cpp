/*
 * Accepts TCP connections on one IPv4 address and serves each on its own thread, in plain text or
 * under TLS. A connection's requests are read one after another, recorded, and routed to the
 * handler with the longest matching prefix; what could not be read may get a 400 or 413 before the
 * connection ends. m_Mutex guards the handlers, counts, kept requests and session list, while
 * m_Stopping tells the threads to finish. Stop ends the accept thread before the sessions, so that
 * no session can be added behind it.
 */
#include "Tools/LoopbackHttpServer/LoopbackHttpServer.h"

#include "Tools/LoopbackHttpServer/HttpConnection.h"
#include "Tools/LoopbackHttpServer/SelfSignedCertificate.h"
#include "Tools/LoopbackHttpServer/StandardEndpoints.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// "/files" matches "/files" and "/files/a" but not "/filesystem", since a '/' must follow where
// the prefix stops. A path shorter than the prefix already fails the compare, so the last index is
// in range. The prefix must not be empty.
bool PrefixMatches(const std::string& prefix, const std::string& path)
{
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    return path.size() == prefix.size() || prefix.back() == '/' || path[prefix.size()] == '/';
}

// HTTP/1.0 ends the connection whatever its header says; for other versions the whole header value
// must be "close", in upper or lower case.
bool AsksToClose(const HttpRequest& request)
{
    const std::string* connection = request.FindHeader("Connection");
    return request.version == "HTTP/1.0" ||
           (connection != nullptr && strcasecmp(connection->c_str(), "close") == 0);
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer(const LoopbackHttpServerOptions& options)
    : m_Options(options)
{
    signal(SIGPIPE, SIG_IGN);
    // Handlers go in before the socket listens, so the first client already finds them.
    if (m_Options.standardEndpoints)
        AddStandardEndpoints(*this);
    if (m_Options.tls)
    {
        m_Certificate = std::make_unique<SelfSignedCertificate>();
        // Without a context nothing listens, and m_Port stays 0.
        if (m_Certificate->GetContext() == nullptr)
            return;
    }
    if (Listen())
        m_AcceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    Stop();
}

bool LoopbackHttpServer::Listen()
{
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_Listener < 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_Options.port));
    socklen_t length = sizeof(address);
    // With port 0 the system picks the port at bind, and getsockname writes it back into address;
    // m_Port is set only after these steps worked.
    if (inet_pton(AF_INET, m_Options.address.c_str(), &address.sin_addr) != 1 ||
        bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_Listener, 64) != 0 ||
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(m_Listener);
        m_Listener = -1;
        return false;
    }
    m_Port = ntohs(address.sin_port);
    return true;
}

std::string LoopbackHttpServer::GetBaseURL() const
{
    return std::string(m_Options.tls ? "https" : "http") + "://" + m_Options.address + ":" +
           std::to_string(m_Port);
}

void LoopbackHttpServer::Handle(const std::string& prefix, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handlers[prefix] = std::move(handler);
}

int LoopbackHttpServer::GetRequestCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_RequestCounts.find(path);
    return found == m_RequestCounts.end() ? 0 : found->second;
}

std::vector<HttpRequest> LoopbackHttpServer::GetRequests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

void LoopbackHttpServer::AcceptLoop()
{
    while (!m_Stopping.load())
    {
        sockaddr_in peer = {};
        socklen_t peerLength = sizeof(peer);
        const int client =
            accept4(m_Listener, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
        if (client < 0)
        {
            // Stop shuts the listener down to make accept4 fail; other failures are tried again.
            if (m_Stopping.load())
                return;
            continue;
        }
        const int noDelay = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        JoinFinishedSessions();
        if (RefuseBeyondConnectionLimit(client))
            continue;
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A list keeps its elements in place when others are added or spliced out, so the thread
        // may hold this address until it is joined.
        Session& session = m_Sessions.emplace_back();
        char peerText[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof(peerText));
        session.peerAddress = peerText;
        session.peerPort = ntohs(peer.sin_port);
        HttpConnectionLimits limits;
        limits.maxBodySize = m_Options.maxBodySize;
        limits.maxHeaderLine = m_Options.maxHeaderLine;
        limits.idleTimeoutMs = static_cast<int>(m_Options.idleTimeoutSeconds * 1000);
        session.connection = std::make_shared<HttpConnection>(
            client, m_Certificate ? m_Certificate->GetContext() : nullptr, m_Stopping, limits);
        if (m_Stopping.load())
            session.connection->Shutdown();
        session.thread = std::thread([this, &session] { Serve(&session); });
    }
}

void LoopbackHttpServer::Serve(Session* session)
{
    HttpConnection& connection = *session->connection;
    HttpRequest request;
    if (connection.Handshake())
    {
        request.peerAddress = session->peerAddress;
        request.peerPort = session->peerPort;
        HttpReadResult result;
        while ((result = connection.ReadRequest(&request)) == HttpReadResult::Read)
        {
            // Recorded before the handler runs, so a handler that asks for the count finds the
            // current request included.
            Record(request);
            HttpReply reply(connection);
            Dispatch(request, reply);
            if (reply.ClosesConnection() || AsksToClose(request))
                break;
        }
        // A loop left by break still has the result Read, for which nothing is sent.
        RefuseUnread(connection, request, result);
    }
    connection.Shutdown();
    // Set last: from here the thread touches the session no more, and JoinFinishedSessions may
    // take and join it without a long wait.
    session->finished.store(true);
}

void LoopbackHttpServer::RefuseUnread(HttpConnection& connection, const HttpRequest& request,
                                      HttpReadResult result)
{
    const HttpHeaders closing = {{"Content-Type", "text/plain"}, {"Connection", "close"}};
    // Without the callback a too large body gets no answer, as the test for a malformed head below
    // does not cover it.
    if (result == HttpReadResult::BodyTooLarge && m_Options.onBodyTooLarge)
    {
        m_Options.onBodyTooLarge(request);
        HttpReply(connection).Send(413, "refused: request body over the limit", closing);
    }
    const bool malformed =
        result == HttpReadResult::Malformed || result == HttpReadResult::HeadTooLarge;
    if (!malformed || !m_Options.answerMalformedRequests)
        return;
    if (m_Options.onRefused)
        m_Options.onRefused(request, 400);
    HttpReply(connection)
        .Send(400,
              result == HttpReadResult::Malformed
                  ? "refused: malformed request head"
                  : "refused: request head or header line over the limit",
              closing);
}

// Runs before the client has a session, so the count holds only the others: with a limit of 2, one
// open session lets the client in and two refuse it.
bool LoopbackHttpServer::RefuseBeyondConnectionLimit(int client)
{
    size_t open = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const Session& session : m_Sessions)
            open += session.finished.load() ? 0 : 1;
    }
    if (m_Options.maxConnections <= 0 || open < static_cast<size_t>(m_Options.maxConnections))
        return false;
    static const char kBusy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 34\r\n"
                                "Connection: close\r\n\r\nrefused: too many open connections";
    // A TLS client expects a handshake and could not read plain text, so it is closed without a
    // reply. MSG_DONTWAIT keeps a full socket from holding up the accept thread.
    if (!m_Options.tls)
        send(client, kBusy, sizeof(kBusy) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(client);
    return true;
}

void LoopbackHttpServer::Record(const HttpRequest& request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_RequestCounts[request.path];
    if (m_Options.recordRequests)
        m_Requests.push_back(request);
}

void LoopbackHttpServer::Dispatch(const HttpRequest& request, HttpReply& reply)
{
    // The handler is copied out so that it runs without the lock: m_Mutex is not recursive, and a
    // handler may call GetRequestCount, which takes it.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        size_t longest = 0;
        // Starting from 0 leaves out an empty prefix, which PrefixMatches could not take.
        for (const auto& [prefix, candidate] : m_Handlers)
            if (prefix.size() > longest && PrefixMatches(prefix, request.path))
            {
                longest = prefix.size();
                handler = candidate;
            }
    }
    if (handler)
        handler(request, reply);
    else
        reply.Send(404, "no such page: " + request.path, {{"Content-Type", "text/plain"}});
}

void LoopbackHttpServer::JoinFinishedSessions()
{
    std::list<Session> finished;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto session = m_Sessions.begin(); session != m_Sessions.end();)
        {
            auto next = std::next(session);
            if (session->finished.load())
                finished.splice(finished.end(), m_Sessions, session);
            session = next;
        }
    }
    for (Session& session : finished)
        session.thread.join();
}

void LoopbackHttpServer::Stop()
{
    // Only the first call does the work, so the destructor may follow an explicit Stop.
    if (m_Stopping.exchange(true))
        return;
    // Wakes the accept thread; the descriptor is closed after the join, so its number cannot be
    // reused while accept4 still has it.
    if (m_Listener >= 0)
        shutdown(m_Listener, SHUT_RDWR);
    if (m_AcceptThread.joinable())
        m_AcceptThread.join();
    if (m_Listener >= 0)
        close(m_Listener);
    std::list<Session> sessions;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (Session& session : m_Sessions)
            session.connection->Shutdown();
        sessions.splice(sessions.end(), m_Sessions);
    }
    // Joined outside the lock, since a session thread may still need m_Mutex in Record or Dispatch
    // before it ends.
    for (Session& session : sessions)
        session.thread.join();
}
