/*
 * Keeps what the server sends to an HTTP client in two queues, answers and events, until TakeReply
 * hands out one message for the client's current request. Sending therefore only stores a message
 * or ends the connection. The caller passes in the time, in milliseconds; nothing here reads a
 * clock.
 */
#include "Tools/LoopbackParleyServer/ParleyHttpConnection.h"

#include "Tools/LoopbackParleyServer/ParleyCodes.h"

#include <cstdio>
#include <openssl/rand.h>

ParleyHttpConnection::ParleyHttpConnection(int id, ParleyRole role, std::string guid,
                                           std::string address, int port, int32_t now)
    : ParleyConnection(id, role, ParleyTransport::Http, std::move(address), port)
    , m_Guid(std::move(guid))
    , m_LastHeard(now)
{
}

bool ParleyHttpConnection::IsIdle(int32_t now) const
{
    return now - m_LastHeard > kParleyHttpIdleMilliseconds;
}

ParleyBytes ParleyHttpConnection::TakeReply()
{
    // A reference, so that pop_front shortens the chosen queue itself. With one answer and two
    // events waiting, the client needs three requests to get them all.
    std::deque<ParleyBytes>& queue = m_Answers.empty() ? m_Events : m_Answers;
    if (queue.empty())
        return {};
    ParleyBytes reply = std::move(queue.front());
    queue.pop_front();
    return reply;
}

void ParleyHttpConnection::SendTransportMessage(const ParleyBytes& message, uint8_t, bool)
{
    // The low seven bits of the second byte are the type; the top bit is masked off before
    // comparing. Messages shorter than two bytes count as type 0.
    const uint8_t type = message.size() > 1 ? (message[1] & 0x7F) : 0;
    if (type != kParleyMessageEvent)
    {
        m_Answers.push_back(message);
        return;
    }
    // Only events count towards the limit, and the one that would exceed it is not stored.
    if (m_Events.size() >= static_cast<size_t>(kParleyMaxWaitingHttpEvents))
    {
        End("more than 4096 events waiting for the client");
        return;
    }
    m_Events.push_back(message);
}

void ParleyHttpConnection::SendRaw(const ParleyBytes& bytes)
{
    if (!HasEnded())
        m_Answers.push_back(bytes);
}

void ParleyHttpConnection::Disconnect(uint8_t)
{
    // HTTP has no disconnect: the client's next request finds its GUID unknown.
    End("disconnected by the server");
}

std::string ParleyHttpConnection::NewGuid()
{
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof(bytes));
    // Sets the version 4 and variant bits of a random UUID: 0xAB in byte 6 becomes 0x4B, 0xFF in
    // byte 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 digits, 4 hyphens and the terminating null.
    char text[37];
    snprintf(text, sizeof(text),
             "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
             bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
             bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}
