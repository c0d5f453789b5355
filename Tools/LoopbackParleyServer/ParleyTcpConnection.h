#pragma once

#include "Tools/LoopbackParleyServer/ParleyConnection.h"

#include <functional>
#include <string>

// One client over TCP: its frames as they arrive (pings answered at once, proxy requests answered
// as accepted, data frames handed on as messages) and its outgoing bytes, kept until the
// non-blocking socket takes them. A frame length outside [9, 1 MiB] or an unknown frame kind
// closes the connection before anything is allocated for it, since the stream cannot be read on.
class ParleyTcpConnection : public ParleyConnection
{
public:
    typedef std::function<void(ParleyConnection&, const ParleyBytes&, const ParleyRequestContext&)>
        MessageSink;
    typedef std::function<void(const std::string& reason)> DropSink;
    typedef std::function<int32_t()> Clock;

    ParleyTcpConnection(int id, ParleyRole role, std::string address, int port,
                        MessageSink messages, DropSink drops, Clock clock);
    ~ParleyTcpConnection() override;

    int Socket() const { return m_Socket; }
    // The accepted socket, owned from now on; -1 for a connection fed only through Consume.
    void AdoptSocket(int socket) { m_Socket = socket; }
    bool WantsToWrite() const { return !m_Outgoing.empty(); }
    // Reads what the socket has; ends the connection on a closed or failed socket.
    void ReadAvailable();
    // Bytes as the socket has them, handled frame by frame (the fuzz target's way in).
    void Consume(const uint8_t* bytes, size_t length);
    void WritePending();

    void SendRaw(const ParleyBytes& bytes) override;
    void Disconnect(uint8_t reason) override;

protected:
    void SendTransportMessage(const ParleyBytes& message, uint8_t channel, bool reliable) override;

private:
    // Handles one whole frame at the start of the buffer; false when more bytes are needed.
    bool HandleFrame();
    void Write(const ParleyBytes& bytes);

    int m_Socket = -1;
    MessageSink m_Messages;
    DropSink m_Drops;
    Clock m_Clock;
    ParleyBytes m_Incoming;
    ParleyBytes m_Outgoing;
};
