#pragma once

#include "Tools/LoopbackHttpServer/HttpConnection.h"
#include "Tools/LoopbackHttpServer/HttpReply.h"
#include "Tools/LoopbackHttpServer/HttpRequest.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SelfSignedCertificate;

struct LoopbackHttpServerOptions
{
    // Serve HTTPS with a certificate made at start and trusted by no one.
    bool tls = false;
    // The folder that "/files/", "/nolength/" and "/drip/" serve from.
    std::string fixtureFolder;
    // The base URL that "/redirect/<rest>" sends clients to (another instance's GetBaseURL());
    // this instance's own when empty.
    std::string redirectBase;
    // The one credential "/auth" accepts.
    std::string user = "loopback";
    std::string password = "secret";
    // Whether the standard endpoints are there; without them only the added ones answer.
    bool standardEndpoints = true;
    // The address and port to listen on; 0 takes a free port.
    std::string address = "127.0.0.1";
    int port = 0;
    // A request declaring a longer body ends its connection unread; with `onBodyTooLarge` set
    // it is first told to that callback (on the connection's thread) and answered 413.
    long long maxBodySize = 256LL * 1024 * 1024;
    std::function<void(const HttpRequest&)> onBodyTooLarge;
    // Whether every request is kept for GetRequests (a long-lived server turns this off).
    bool recordRequests = true;
    // Bounds for servers that face any client on loopback; zero leaves each unbounded. Beyond
    // `maxConnections` open connections a new one is answered 503 and closed; a connection idle
    // beyond `idleTimeoutSeconds` is closed; a header line beyond `maxHeaderLine` bytes counts
    // as a head too large.
    int maxConnections = 0;
    double idleTimeoutSeconds = 0;
    size_t maxHeaderLine = 0;
    // Whether a malformed or too large request head is answered 400 with a one-line reason
    // before its connection ends (told first to `onRefused`, when set, with what was parsed).
    bool answerMalformedRequests = false;
    std::function<void(const HttpRequest&, int status)> onRefused;
};

// An HTTP/1.1 server for tests on 127.0.0.1 and an ephemeral port, in the test's own process:
// one thread accepts, one thread per connection serves its requests in turn (keep-alive). Each
// request goes to the endpoint whose path prefix matches it longest; the standard endpoints
// (StandardEndpoints.h) are there from the start and tests add their own with Handle. It counts
// and keeps every request it read. Stopping (or destroying) the server ends every connection,
// including the ones that stall on purpose, and joins every thread. SIGPIPE is ignored in the
// process, since a TLS write to a client that went away would raise it.
class LoopbackHttpServer
{
public:
    typedef std::function<void(const HttpRequest&, HttpReply&)> Handler;

    explicit LoopbackHttpServer(const LoopbackHttpServerOptions& options = {});
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // False when the socket could not be bound or the TLS context not made.
    bool IsRunning() const { return m_Port != 0; }
    int GetPort() const { return m_Port; }
    // "http://ADDRESS:PORT" or "https://...", without a trailing slash.
    std::string GetBaseURL() const;
    // The base URL joined with a path that begins with '/'.
    std::string URL(const std::string& path) const { return GetBaseURL() + path; }
    const LoopbackHttpServerOptions& GetOptions() const { return m_Options; }

    // Routes requests whose path is the prefix or continues it after a '/'; any thread.
    void Handle(const std::string& prefix, Handler handler);
    // How many requests for exactly this path (without the query) arrived so far.
    int GetRequestCount(const std::string& path) const;
    std::vector<HttpRequest> GetRequests() const;

    void Stop();

private:
    struct Session
    {
        std::thread thread;
        std::shared_ptr<HttpConnection> connection;
        std::string peerAddress;
        int peerPort = 0;
        std::atomic<bool> finished{false};
    };

    bool Listen();
    void AcceptLoop();
    void Serve(Session* session);
    void Dispatch(const HttpRequest& request, HttpReply& reply);
    void Record(const HttpRequest& request);
    void JoinFinishedSessions();
    bool RefuseBeyondConnectionLimit(int client);
    void RefuseUnread(HttpConnection& connection, const HttpRequest& request,
                      HttpReadResult result);

    LoopbackHttpServerOptions m_Options;
    std::unique_ptr<SelfSignedCertificate> m_Certificate;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::thread m_AcceptThread;

    mutable std::mutex m_Mutex;
    std::map<std::string, Handler> m_Handlers;
    std::map<std::string, int> m_RequestCounts;
    std::vector<HttpRequest> m_Requests;
    std::list<Session> m_Sessions;
};
