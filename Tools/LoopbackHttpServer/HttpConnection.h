#pragma once

#include "Tools/LoopbackHttpServer/HttpRequest.h"

#include <atomic>
#include <cstddef>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// One accepted connection of the loopback server, over TCP or TLS: reads requests one after the
// other (keep-alive) and writes raw reply bytes. Every wait ends when the server stops (its
// stopping flag is raised and the socket shut down) or the peer goes away.
class HttpConnection
{
public:
    // Takes the accepted socket; with a TLS context the connection speaks TLS after Handshake.
    HttpConnection(int socket, SSL_CTX* tls, const std::atomic<bool>& stopping,
                   long long maxBodySize);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // False when the TLS handshake fails (a client that does not trust the certificate).
    bool Handshake();
    // The next request with its body. False at the end of the connection or on a request that
    // cannot be read (a malformed head, or a head or body beyond the limits); a body declared
    // longer than the limit also sets `bodyTooLarge` and leaves the request's head read.
    bool ReadRequest(HttpRequest* request, bool* bodyTooLarge);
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
    long long m_MaxBodySize;
    std::string m_Pending;
};
