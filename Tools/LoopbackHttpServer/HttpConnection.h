#pragma once

#include "Tools/LoopbackHttpServer/HttpRequest.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// What a connection may be made to hold. Zero for the header line and the idle time: no limit
// beyond the whole head's 64 KiB, and no end of a wait but the server's or the peer's.
struct HttpConnectionLimits
{
    long long maxBodySize = 256LL * 1024 * 1024;
    size_t maxHeaderLine = 0;
    int idleTimeoutMs = 0;
};

enum class HttpReadResult
{
    Read,
    // The peer went, the server stops, or the connection stayed idle beyond its limit.
    Ended,
    Malformed,
    HeadTooLarge,
    // The head was read and is in the request; the body was not.
    BodyTooLarge,
};

// One accepted connection of the loopback server, over TCP or TLS: reads requests one after the
// other (keep-alive) and writes raw reply bytes. Every wait ends when the server stops (its
// stopping flag is raised and the socket shut down) or the peer goes away.
class HttpConnection
{
public:
    // Takes the accepted socket; with a TLS context the connection speaks TLS after Handshake.
    HttpConnection(int socket, SSL_CTX* tls, const std::atomic<bool>& stopping,
                   const HttpConnectionLimits& limits);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // False when the TLS handshake fails (a client that does not trust the certificate).
    bool Handshake();
    // The next request with its body, or why there is none.
    HttpReadResult ReadRequest(HttpRequest* request);
    // False when the peer has gone.
    bool Write(const void* bytes, size_t length);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Waits for the time; false when the server stops or the peer closes first.
    bool Pause(double seconds);
    // Wakes every wait and read of this connection; any thread.
    void Shutdown();

private:
    bool Fill();
    long Receive(char* buffer, size_t size);

    int m_Socket;
    SSL* m_Tls = nullptr;
    const std::atomic<bool>& m_Stopping;
    HttpConnectionLimits m_Limits;
    std::string m_Pending;
};
