#pragma once

#include <string>
#include <utility>
#include <vector>

class HttpConnection;

typedef std::vector<std::pair<std::string, std::string>> HttpHeaders;

// What an endpoint of the loopback server answers with. A well-formed reply goes out with Send;
// endpoints that misbehave on purpose write their status line, headers and body themselves, pause
// between writes and close the connection when they are done.
class HttpReply
{
public:
    explicit HttpReply(HttpConnection& connection)
        : m_Connection(connection)
    {
    }

    // A complete reply with "Content-Length" and the given headers.
    void Send(int status, const std::string& body, const HttpHeaders& headers = HttpHeaders());
    // The status line and exactly the given headers, then the blank line.
    bool SendHead(int status, const HttpHeaders& headers);
    // Raw bytes: body parts, or a whole hand-made reply.
    bool SendBytes(const void* bytes, size_t length);
    bool SendBytes(const std::string& bytes) { return SendBytes(bytes.data(), bytes.size()); }
    // False when the server stops or the peer goes away first.
    bool Pause(double seconds);
    // Holds the connection open, without a byte, until the server stops or the peer goes away.
    void WaitUntilStopped();
    // The connection ends after this reply instead of waiting for the next request.
    void CloseConnection() { m_Close = true; }
    bool ClosesConnection() const { return m_Close; }

private:
    HttpConnection& m_Connection;
    bool m_Close = false;
};

// "OK", "Not Found", ... for the statuses the endpoints use; "Status" for others.
const char* HttpReasonPhrase(int status);
