/*
 * Builds replies as HTTP/1.1 text and passes them to the connection. Send goes through SendHead
 * and SendBytes, which endpoints can also call on their own to shape a reply by hand; nothing is
 * buffered between the calls.
 */
#include "Tools/LoopbackHttpServer/HttpReply.h"

#include "Tools/LoopbackHttpServer/HttpConnection.h"

#include <limits>

void HttpReply::Send(int status, const std::string& body, const HttpHeaders& headers)
{
    HttpHeaders all = headers;
    all.emplace_back("Content-Length", std::to_string(body.size()));
    // A failed head means the connection is of no more use, so the body is not tried.
    if (SendHead(status, all))
        SendBytes(body);
}

bool HttpReply::SendHead(int status, const HttpHeaders& headers)
{
    std::string head =
        "HTTP/1.1 " + std::to_string(status) + " " + HttpReasonPhrase(status) + "\r\n";
    for (const std::pair<std::string, std::string>& header : headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "\r\n";
    return SendBytes(head);
}

bool HttpReply::SendBytes(const void* bytes, size_t length)
{
    return m_Connection.Write(bytes, length);
}

bool HttpReply::Pause(double seconds)
{
    return m_Connection.Pause(seconds);
}

void HttpReply::WaitUntilStopped()
{
    // Pause hands poll an int of milliseconds, so this is the longest wait that fits, about 24.8
    // days; a wait that runs out simply starts again.
    while (m_Connection.Pause(std::numeric_limits<int>::max() / 1000.0))
    {
    }
    m_Close = true;
}

const char* HttpReasonPhrase(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 503:
        return "Service Unavailable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
