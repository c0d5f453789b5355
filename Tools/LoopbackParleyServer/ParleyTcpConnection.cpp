/*
 * Turns a TCP byte stream into frames and queues the bytes going back. ReadAvailable drains the
 * socket into Consume, which appends to m_Incoming and lets HandleFrame take whole frames off its
 * front; an incomplete frame stays there for the next read. Outgoing data passes through Write
 * into m_Outgoing, and WritePending sends as much as the socket accepts. Neither direction blocks,
 * so whoever owns the connection has to call ReadAvailable and, while WantsToWrite is true,
 * WritePending again.
 */
#include "Tools/LoopbackParleyServer/ParleyTcpConnection.h"

#include "Tools/LoopbackParleyServer/ParleyFrame.h"

#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// A client that reads nothing while the server writes this much is given up.
const size_t kMaxOutgoingBytes = 16 * 1024 * 1024;
} // namespace

ParleyTcpConnection::ParleyTcpConnection(int id, ParleyRole role, std::string address, int port,
                                         MessageSink messages, DropSink drops, Clock clock)
    : ParleyConnection(id, role, ParleyTransport::Tcp, std::move(address), port)
    , m_Messages(std::move(messages))
    , m_Drops(std::move(drops))
    , m_Clock(std::move(clock))
{
}

ParleyTcpConnection::~ParleyTcpConnection()
{
    // -1 means that no socket was adopted.
    if (m_Socket >= 0)
        close(m_Socket);
}

void ParleyTcpConnection::ReadAvailable()
{
    uint8_t buffer[65536];
    // Checked on each pass because Consume can end the connection on a bad frame.
    while (!HasEnded())
    {
        const ssize_t received = recv(m_Socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (received > 0)
        {
            Consume(buffer, static_cast<size_t>(received));
            continue;
        }
        // Nothing more to read for now, or a signal came in between; neither is a failure, and the
        // next call goes on from here.
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        End(received == 0 ? "the client closed the connection" : "the socket failed");
    }
}

void ParleyTcpConnection::Consume(const uint8_t* bytes, size_t length)
{
    m_Incoming.insert(m_Incoming.end(), bytes, bytes + length);
    while (!HasEnded() && HandleFrame())
    {
    }
}

bool ParleyTcpConnection::HandleFrame()
{
    if (m_Incoming.empty())
        return false;
    const uint8_t kind = m_Incoming[0];
    size_t used = 0;
    if (kind == kParleyFramePing)
    {
        // The kind byte and a four-byte time, which goes back to the client beside the server's
        // own clock.
        if (m_Incoming.size() < 5)
            return false;
        ParleyReader reader(m_Incoming.data() + 1, 4);
        Write(ParleyFrameCodec::BuildPingReply(m_Clock(), reader.Int32()));
        used = 5;
    }
    else if (kind == kParleyFrameProxy)
    {
        if (m_Incoming.size() < 2)
            return false;
        // Accepted, though this server is its own node and forwards nothing.
        Write(ParleyBytes{kParleyFrameProxy, 0});
        used = 2;
    }
    else if (kind == kParleyFrameData)
    {
        // Five bytes are enough to read the length, so a bad one is refused before the rest of the
        // frame is awaited.
        if (m_Incoming.size() < 5)
            return false;
        int32_t length = 0;
        std::string error;
        if (!ParleyFrameCodec::ReadLength(m_Incoming.data(), &length, &error))
        {
            m_Drops(error);
            End(error);
            return false;
        }
        // The length covers the whole frame, header included. Its lower bound of 9 guarantees that
        // bytes 5 and 6, read next, are present.
        if (m_Incoming.size() < static_cast<size_t>(length))
            return false;
        ParleyRequestContext context;
        context.channel = m_Incoming[5];
        context.reliable = m_Incoming[6] != 0;
        const ParleyBytes message(m_Incoming.begin() + kParleyFrameHeaderSize,
                                  m_Incoming.begin() + length);
        used = static_cast<size_t>(length);
        // The message has been copied out, and the frame leaves the buffer before the sink runs,
        // so the buffer already starts at the next frame when the handler is called.
        m_Incoming.erase(m_Incoming.begin(), m_Incoming.begin() + used);
        m_Messages(*this, message, context);
        return true;
    }
    else
    {
        char reason[48];
        snprintf(reason, sizeof(reason), "unknown frame kind 0x%02X", kind);
        m_Drops(reason);
        End(reason);
        return false;
    }
    m_Incoming.erase(m_Incoming.begin(), m_Incoming.begin() + used);
    return true;
}

void ParleyTcpConnection::SendTransportMessage(const ParleyBytes& message, uint8_t channel,
                                               bool reliable)
{
    Write(ParleyFrameCodec::BuildData(message, channel, reliable));
}

void ParleyTcpConnection::SendRaw(const ParleyBytes& bytes)
{
    Write(bytes);
}

void ParleyTcpConnection::Write(const ParleyBytes& bytes)
{
    // Bytes for an ended or silenced connection are discarded, not kept for later.
    if (HasEnded() || IsSilenced())
        return;
    // The limit is on bytes still waiting, not on the total sent, so a client that keeps reading
    // does not reach it through volume alone.
    if (m_Outgoing.size() + bytes.size() > kMaxOutgoingBytes)
    {
        End("the client read nothing of 16 MiB");
        return;
    }
    m_Outgoing.insert(m_Outgoing.end(), bytes.begin(), bytes.end());
    WritePending();
}

void ParleyTcpConnection::WritePending()
{
    // Without a socket the bytes simply stay in m_Outgoing.
    while (!m_Outgoing.empty() && m_Socket >= 0)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // could end the whole process.
        const ssize_t sent =
            send(m_Socket, m_Outgoing.data(), m_Outgoing.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        // The socket may take just a part, so that part is removed and the rest tried again.
        if (sent > 0)
        {
            m_Outgoing.erase(m_Outgoing.begin(), m_Outgoing.begin() + sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        End("the socket failed");
        return;
    }
}

// What is pending gets one last try that does not block. The reason goes unused.
void ParleyTcpConnection::Disconnect(uint8_t)
{
    // TCP has no disconnect message: closing the socket tells the client.
    WritePending();
    End("disconnected by the server");
}
