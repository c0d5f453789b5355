#pragma once

#include "Tools/LoopbackParleyServer/ParleyConnection.h"

#include <deque>
#include <string>

// One client over HTTP, known by the GUID its handshake got. Nothing is pushed: answers and
// events wait here until the client's next request takes one (an answer first). More than 4096
// waiting events, or a minute without a request, end the connection.
class ParleyHttpConnection : public ParleyConnection
{
public:
    ParleyHttpConnection(int id, ParleyRole role, std::string guid, std::string address, int port,
                         int32_t now);

    const std::string& Guid() const { return m_Guid; }
    void Heard(int32_t now) { m_LastHeard = now; }
    bool IsIdle(int32_t now) const;
    // The oldest waiting answer, else the oldest waiting event; empty when nothing waits.
    ParleyBytes TakeReply();

    void SendRaw(const ParleyBytes& bytes) override;
    void Disconnect(uint8_t reason) override;

    // A new GUID text of 36 characters (8-4-4-4-12 hexadecimal digits) from OpenSSL's random.
    static std::string NewGuid();

protected:
    void SendTransportMessage(const ParleyBytes& message, uint8_t channel, bool reliable) override;

private:
    std::string m_Guid;
    int32_t m_LastHeard;
    std::deque<ParleyBytes> m_Answers;
    std::deque<ParleyBytes> m_Events;
};
