/*
 * Turns a connected socket, plain or TLS, into a sequence of requests and carries the reply bytes
 * back. ReadRequest has Fill append received bytes to m_Pending until a head and then its body are
 * complete, and cuts off just what it used, so bytes of a following request wait there for the
 * next call. Fill, Write and Pause check the shared stopping flag, and Shutdown wakes a call that
 * is already blocked.
 */
#include "Tools/LoopbackHttpServer/HttpConnection.h"

#include <openssl/ssl.h>

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
const size_t kMaxHeadSize = 64 * 1024;
const size_t kReadSize = 64 * 1024;

// A missing header means length 0, while a present one must be digits only: "+5", "-1" and an
// empty value fail, so the length is never negative.
bool ParseContentLength(const HttpRequest& request, long long* length)
{
    // Fifteen digits stay far below the range of the number.
    *length = 0;
    const std::string* value = request.FindHeader("Content-Length");
    if (value == nullptr)
        return true;
    if (value->empty() || value->size() > 15 ||
        value->find_first_not_of("0123456789") != std::string::npos)
        return false;
    *length = std::atoll(value->c_str());
    return true;
}
// Line ends are not counted: with a limit of 8192, a line of 8192 characters passes and one of
// 8193 does not.
bool HasLongLine(const std::string& head, size_t limit)
{
    if (limit == 0)
        return false;
    size_t start = 0;
    for (size_t end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2)
        if (end - start > limit)
            return true;
    return head.size() - start > limit;
}
} // namespace

HttpConnection::HttpConnection(int socket, SSL_CTX* tls, const std::atomic<bool>& stopping,
                               const HttpConnectionLimits& limits)
    : m_Socket(socket)
    , m_Stopping(stopping)
    , m_Limits(limits)
{
    if (tls != nullptr)
    {
        m_Tls = SSL_new(tls);
        SSL_set_fd(m_Tls, m_Socket);
    }
}

HttpConnection::~HttpConnection()
{
    if (m_Tls != nullptr)
        SSL_free(m_Tls);
    // Needed with TLS too, because SSL_free does not close a socket given through SSL_set_fd.
    close(m_Socket);
}

bool HttpConnection::Handshake()
{
    return m_Tls == nullptr || SSL_accept(m_Tls) == 1;
}

long HttpConnection::Receive(char* buffer, size_t size)
{
    if (m_Tls != nullptr)
        return SSL_read(m_Tls, buffer, static_cast<int>(size));
    return recv(m_Socket, buffer, size, 0);
}

bool HttpConnection::Fill()
{
    if (m_Stopping.load())
        return false;
    // Bytes OpenSSL has already decrypted no longer show on the socket, so polling for them could
    // time out with data at hand. The limit applies to each wait, not to a whole request.
    if (m_Limits.idleTimeoutMs > 0 && (m_Tls == nullptr || SSL_pending(m_Tls) == 0))
    {
        pollfd watch = {m_Socket, POLLIN, 0};
        if (poll(&watch, 1, m_Limits.idleTimeoutMs) <= 0)
            return false;
    }
    char buffer[kReadSize];
    const long received = Receive(buffer, sizeof(buffer));
    if (received <= 0)
        return false;
    m_Pending.append(buffer, static_cast<size_t>(received));
    return true;
}

HttpReadResult HttpConnection::ReadRequest(HttpRequest* request)
{
    // Only the peer carries over from the connection's previous request.
    HttpRequest fresh;
    fresh.peerAddress = request->peerAddress;
    fresh.peerPort = request->peerPort;
    *request = std::move(fresh);
    size_t headEnd;
    while ((headEnd = m_Pending.find("\r\n\r\n")) == std::string::npos)
    {
        if (m_Pending.size() > kMaxHeadSize)
            return HttpReadResult::HeadTooLarge;
        if (!Fill())
            return HttpReadResult::Ended;
    }
    // Keeps the last header's line end and drops the blank line. For "GET / HTTP/1.1" and "A: b"
    // headEnd is 20, so the head is 22 bytes and 24 are erased.
    const std::string head = m_Pending.substr(0, headEnd + 2);
    m_Pending.erase(0, headEnd + 4);
    if (HasLongLine(head, m_Limits.maxHeaderLine))
        return HttpReadResult::HeadTooLarge;
    long long length;
    if (!ParseHttpRequestHead(head, request) || !ParseContentLength(*request, &length))
        return HttpReadResult::Malformed;
    // Checked before any waiting for the body, so a huge announced length costs no memory.
    if (length > m_Limits.maxBodySize)
        return HttpReadResult::BodyTooLarge;
    while (m_Pending.size() < static_cast<size_t>(length))
        if (!Fill())
            return HttpReadResult::Ended;
    request->body = m_Pending.substr(0, static_cast<size_t>(length));
    m_Pending.erase(0, static_cast<size_t>(length));
    return HttpReadResult::Read;
}

bool HttpConnection::Write(const void* bytes, size_t length)
{
    const char* at = static_cast<const char*>(bytes);
    while (length > 0)
    {
        if (m_Stopping.load())
            return false;
        long written;
        // Either call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a
        // vanished peer an error here instead of a SIGPIPE that would end the process.
        if (m_Tls != nullptr)
            written = SSL_write(m_Tls, at, static_cast<int>(length));
        else
            written = send(m_Socket, at, length, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        at += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool HttpConnection::Pause(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_Stopping.load())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        // POLLIN is not asked for, so a client sending more data does not cut the pause short.
        pollfd watch = {m_Socket, POLLRDHUP, 0};
        if (poll(&watch, 1, static_cast<int>(left.count())) > 0 &&
            (watch.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0)
            return false;
    }
    return false;
}

void HttpConnection::Shutdown()
{
    // The descriptor stays open until the destructor, so its number cannot be reused while another
    // thread still works with it.
    shutdown(m_Socket, SHUT_RDWR);
}
